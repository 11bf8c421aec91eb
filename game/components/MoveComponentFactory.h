// Reads and writes a Move component: an object of "a" and "v" (arrays of three numbers) and "ms"
// and "ma" (in ground units; the component holds them divided by the mod's physics ground scale).
#pragma once

#include "components/KeyedFactory.h"
#include "components/MoveComponent.h"
#include "staticmodel/Forward.h"

namespace components {

class MoveComponentFactory final : public keyed::KeyedFactory<MoveComponent> {
public:
    // `mod` gives the ground scale; without a mod the scale is 1.
    explicit MoveComponentFactory(const staticmodel::Mod* mod) : m_mod(mod) {}

    // The mod's physics ground scale (1 without a mod).
    float groundScale() const;

    // A number read in ground units as a map-unit float.
    float toMapUnits(double groundUnits) const;
    // The ground-unit number written for a map-unit float; `toMapUnits` gives the float back.
    double toGroundUnits(float mapUnits) const;

    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;
    bool onStartObject() override;
    bool onString(const char* chars, uint32_t length, bool copy) override;

private:
    const staticmodel::Mod* m_mod;
};

} // namespace components
