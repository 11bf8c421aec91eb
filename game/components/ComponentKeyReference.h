// The modder's reference of the components: each component's name (the key that names it in a
// blueprint, a state's entity or a spawnable template) and the keys of its value, written from
// the tables the factories read with (components/KeyedValue.h). A test compares it with
// docs/formats/component-keys.md.
#pragma once

#include <string>

namespace components {

class ComponentFactorySet;

// The page docs/formats/component-keys.md, from the factories of `factories`.
std::string componentKeyReferencePage(const ComponentFactorySet& factories);

} // namespace components
