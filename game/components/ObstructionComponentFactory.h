// Reads the Obstruction component from a bare interpenetration type name or an object of short
// keys, and writes the object. Type names resolve through the mod's interpenetration types.
#pragma once

#include "components/KeyedFactory.h"
#include "components/ObstructionComponent.h"
#include "staticmodel/Forward.h"

#include <string>
#include <string_view>

namespace components {

class ObstructionComponentFactory final : public keyed::KeyedFactory<ObstructionComponent> {
public:
    // `types` may be null (tools, tests): every non-empty type name then reads as unknown.
    explicit ObstructionComponentFactory(const staticmodel::InterpenetrationTypeList* types);

    // Sets `target`'s interpenetration type from `name` (none for an empty name); false, after
    // reporting "Unrecognised InterpenetrationType", when no type has that name.
    bool readInterpenetration(ObstructionComponent& target, std::string_view name);

    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;
    // A string before any object is the whole value: the interpenetration type.
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;

private:
    const staticmodel::InterpenetrationTypeList* m_types;
};

} // namespace components
