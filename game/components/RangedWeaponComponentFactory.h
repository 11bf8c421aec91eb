// Reads, checks and writes a RangedWeapon component.
//
// The value is one object. Link keys ("w", "masm", ...) given directly in it describe a single
// weapon mount (the compact form); several mounts are given as objects in the array "l" (the list
// form). Every link key is read into a scratch link: the end of a link object appends a copy of
// it to the component, and the end of the component's object, when no link object came, makes it
// the only link. Link keys next to "l" thus become the defaults of the first link object after
// them. Each link without muzzle indices gets [0].
#pragma once

#include "components/KeyedFactory.h"
#include "components/RangedWeaponComponent.h"
#include "staticmodel/Forward.h"

#include <string>

namespace components {

class RangedWeaponComponentFactory final : public keyed::KeyedFactory<RangedWeaponComponent> {
public:
    // Either may be null: weapons then read as missing, and the era checks are skipped.
    RangedWeaponComponentFactory(staticmodel::WeaponSpecManager* weaponSpecs, const staticmodel::Mod* mod);

    staticmodel::WeaponSpecManager* weaponSpecs() const { return m_weaponSpecs; }

    // A component needs at least one link, and a weapon in every link; warns with `context`.
    bool validateOne(const Component& component, const DraftEntity& draft, const std::string& context) const override;
    // The same over every holder after a state load; in the Modern era also warns about post-move
    // rates of fire that are not whole numbers (without failing).
    bool validateAll(const EntityAccess& entities) const override;

    void startValue() override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onBool(bool value) override;
    bool onInt(int32_t value) override { return inObject() ? onNumber(value) : ComponentFactory::onInt(value); }
    bool onUint(uint32_t value) override { return inObject() ? onNumber(value) : ComponentFactory::onUint(value); }
    bool onDouble(double value) override { return inObject() ? onNumber(value) : ComponentFactory::onDouble(value); }

protected:
    bool finish(RangedWeaponComponent& weapons) override;

private:
    using Base = keyed::KeyedFactory<RangedWeaponComponent>;

    // Where the reader stands in the value.
    enum class Level {
        Component,   // in the component's object
        Links,       // in the "l" array (and in its link objects)
        LinkMuzzles, // in an "m" array of a link object
        At,          // in the "at" array
        Muzzles,     // in an "m" array of the component's object
    };

    // A number inside the component's object (integers count as doubles).
    bool onNumber(double value);
    void resetScratch();
    // How messages name an entity.
    static std::string entityName(const EntityAccess& entities, uint32_t id);

    staticmodel::WeaponSpecManager* m_weaponSpecs;
    const staticmodel::Mod* m_mod;
    RangedWeaponLink m_scratch;
    keyed::KeyedReader<RangedWeaponLink> m_linkReader{RangedWeaponLink::keys()};
    Level m_level = Level::Component;
    bool m_inLink = false;
};

} // namespace components
