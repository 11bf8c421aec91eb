// Reads and writes ChildLinks: the carrier's settings through the component's keys, and the "l"
// array of slot objects through the slot's keys.
#pragma once

#include "components/ChildLinksComponent.h"
#include "components/KeyedFactory.h"
#include "staticmodel/Forward.h"

namespace components {

class ChildLinksComponentFactory final : public keyed::KeyedFactory<ChildLinksComponent> {
public:
    // Either manager may be null: its names then read as none.
    ChildLinksComponentFactory(staticmodel::FormationLayoutManager* formationLayouts,
        const staticmodel::TransporterSpecManager* transporterSpecs);

    staticmodel::FormationLayoutManager* formationLayouts() const { return m_formationLayouts; }
    const staticmodel::TransporterSpecManager* transporterSpecs() const { return m_transporterSpecs; }

    void startValue() override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onBool(bool value) override;
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;
    bool onDouble(double value) override;

private:
    using Base = keyed::KeyedFactory<ChildLinksComponent>;

    ChildLink& slot() { return component().links.back(); }

    staticmodel::FormationLayoutManager* m_formationLayouts;
    const staticmodel::TransporterSpecManager* m_transporterSpecs;
    keyed::KeyedReader<ChildLink> m_slotReader{ChildLink::keys()};
    bool m_inLinks = false;
    bool m_inSlot = false;
};

} // namespace components
