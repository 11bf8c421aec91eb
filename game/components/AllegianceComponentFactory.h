// Reads and writes Allegiance components: an object, or the bare side number, or the bare text
// "none" for no side.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/KeyedFactory.h"
#include "staticmodel/Forward.h"

#include <string>
#include <string_view>

namespace components {

class AllegianceComponentFactory final : public keyed::KeyedFactory<AllegianceComponent> {
public:
    // `sideSpecs` may be null (tools, tests): then no nation name resolves.
    explicit AllegianceComponentFactory(const staticmodel::SideSpecList* sideSpecs);

    // The side specification with that display name, or null.
    const staticmodel::SideSpec* findByDisplayName(std::string_view displayName) const;
    // Sets the side from a text: "none" is no side (true); anything else is reported (false).
    static bool readSideText(keyed::ReadContext& context, AllegianceComponent& allegiance, std::string_view text);

    // ---- The bare forms ----
    bool onUint(uint32_t value) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;

private:
    const staticmodel::SideSpecList* m_sideSpecs;
};

} // namespace components
