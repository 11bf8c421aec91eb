// Reads and writes the Buff component: an array of entries {"t": type, "v": value}, appended as
// read (a repeated type reads back as written).
#pragma once

#include "components/BuffComponent.h"
#include "components/EntryListFactory.h"

namespace components {

class BuffComponentFactory final
    : public keyed::EntryListFactory<BuffComponent, BuffComponent::Buff, &BuffComponent::buffs> {
public:
    BuffComponentFactory();
};

} // namespace components
