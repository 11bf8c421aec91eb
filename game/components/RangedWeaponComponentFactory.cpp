/*
 * Reads a ranged weapon value by routing each event to one of two keyed readers, one filling the
 * component and one filling the scratch link, then checks the finished components. The current
 * level says which array is open, and a separate flag says whether a link object is open inside
 * "l". A string is either the value of a waiting key or a new key, so the pending state of both
 * readers decides where it goes. Both readers are cleared whenever an array consumes a key.
 */
#include "components/RangedWeaponComponentFactory.h"

#include "components/EntityAccess.h"
#include "components/KeyedValue.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace components {

namespace {

// A null name means that no key is waiting, and it matches nothing.
bool is(const char* name, const char* key)
{
    return name != nullptr && std::strcmp(name, key) == 0;
}

} // namespace

RangedWeaponComponentFactory::RangedWeaponComponentFactory(staticmodel::WeaponSpecManager* weaponSpecs,
    const staticmodel::Mod* mod)
    : m_weaponSpecs(weaponSpecs)
    , m_mod(mod)
{
}

// The link and its reader are reset together, so that neither values nor a waiting key carry over
// into the next link.
void RangedWeaponComponentFactory::resetScratch()
{
    m_scratch = RangedWeaponLink();
    m_linkReader.begin();
}

void RangedWeaponComponentFactory::startValue()
{
    Base::startValue();
    resetScratch();
    m_level = Level::Component;
    m_inLink = false;
}

bool RangedWeaponComponentFactory::onStartObject()
{
    // The first object is the component itself, so all nesting state starts afresh here as well as
    // in startValue.
    if (!inObject()) {
        resetScratch();
        m_level = Level::Component;
        m_inLink = false;
        return Base::onStartObject();
    }
    // A link object may open only directly in "l"; objects at other places go to the base handler.
    if (m_level == Level::Links && !m_inLink) {
        m_inLink = true;
        return true;
    }
    return ComponentFactory::onStartObject();
}

bool RangedWeaponComponentFactory::onEndObject(uint32_t memberCount)
{
    if (m_level == Level::Links && m_inLink) {
        // The link is copied before the scratch is cleared. With "masm" set to 2 ahead of two link
        // objects that don't give it, the first gets 2 and the second the default.
        component().links.push_back(m_scratch);
        resetScratch();
        reader().begin();
        m_inLink = false;
        return true;
    }
    if (m_level == Level::Component)
        return Base::onEndObject(memberCount);
    return ComponentFactory::onEndObject(memberCount);
}

// Leaves at least one link, and at least one muzzle in every link. An empty object thus yields one
// link with muzzle 0 and no weapon, which validateOne then rejects for the missing weapon.
bool RangedWeaponComponentFactory::finish(RangedWeaponComponent& weapons)
{
    if (weapons.links.empty())
        weapons.links.push_back(m_scratch);
    for (RangedWeaponLink& link : weapons.links)
        if (link.muzzles.empty())
            link.muzzles.push_back(0);
    return true;
}

bool RangedWeaponComponentFactory::onStartArray()
{
    if (!inObject())
        return ComponentFactory::onStartArray();
    // Both readers are asked because the key before the array may sit in either: "l" and "at" wait
    // in the component's reader, "m" in the link's.
    const char* componentKey = reader().pendingName();
    const char* linkKey = m_linkReader.pendingName();
    if (m_level == Level::Component && is(componentKey, "l"))
        m_level = Level::Links;
    else if (m_level == Level::Component && is(componentKey, "at"))
        m_level = Level::At;
    else if (m_level == Level::Component && is(linkKey, "m"))
        m_level = Level::Muzzles;
    else if (m_level == Level::Links && m_inLink && is(linkKey, "m"))
        m_level = Level::LinkMuzzles;
    else
        return false;
    // The array is the value of the waiting key, so neither reader may keep one. A key left
    // waiting would take the next string as its value instead of as a new key.
    reader().begin();
    m_linkReader.begin();
    return true;
}

bool RangedWeaponComponentFactory::onEndArray(uint32_t elementCount)
{
    switch (m_level) {
    case Level::Component:
        return false;
    // Returns to the "l" level with the link object still open, so that its remaining keys go on
    // filling the same scratch link.
    case Level::LinkMuzzles:
        m_level = Level::Links;
        return true;
    case Level::Links:
        // The list cannot end while one of its link objects is open. Otherwise it closes like the
        // other arrays of the component's object.
        if (m_inLink)
            return false;
        [[fallthrough]];
    case Level::At:
    case Level::Muzzles:
        m_level = Level::Component;
        return true;
    }
    return false;
}

bool RangedWeaponComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    if (!inObject())
        return ComponentFactory::onString(chars, length, copy);
    const std::string_view text(chars, length);
    keyed::ReadContext context(*this);
    // Strings are accepted only directly in the component's object or in a link object. Inside
    // "at" or "m", or between the links of "l", they stop the read.
    if (m_level != Level::Component && !(m_level == Level::Links && m_inLink)) {
        reportError("Did not expect string at this point " + std::string(text));
        return false;
    }
    // Values come before keys: a waiting key of either reader takes the string first, even if the
    // text is also the name of a key. Only when nothing is waiting is it looked up as a key.
    if (reader().keyPending())
        return reader().onString(context, component(), text);
    if (m_linkReader.keyPending())
        return m_linkReader.onString(context, m_scratch, text);
    // A key: the component's own, else a link key (whose table reports unknown keys).
    if (RangedWeaponComponent::keys().find(text) >= 0)
        return reader().onString(context, component(), text);
    return m_linkReader.onString(context, m_scratch, text);
}

bool RangedWeaponComponentFactory::onBool(bool value)
{
    if (!inObject())
        return ComponentFactory::onBool(value);
    keyed::ReadContext context(*this);
    // Without a waiting link key the component's reader gets the value, and its table decides what
    // a misplaced boolean does.
    if (m_linkReader.keyPending())
        return m_linkReader.onBool(context, m_scratch, value);
    return reader().onBool(context, component(), value);
}

// Integers and fractions all arrive here as doubles, which hold every 32-bit integer exactly.
// Inside an array the number is an element; elsewhere it belongs to the waiting key.
bool RangedWeaponComponentFactory::onNumber(double value)
{
    switch (m_level) {
    case Level::LinkMuzzles:
    case Level::Muzzles:
        m_scratch.muzzles.push_back(keyed::toInteger<int32_t>(value, keyed::Round::HalfEven));
        return true;
    case Level::At:
        // A repeated value changes nothing, as the container is a set.
        component().at.insert(keyed::toInteger<uint32_t>(value, keyed::Round::HalfEven));
        return true;
    case Level::Component:
    case Level::Links:
        break;
    }
    keyed::ReadContext context(*this);
    if (m_linkReader.keyPending())
        return m_linkReader.onDouble(context, m_scratch, value);
    return reader().onDouble(context, component(), value);
}

bool RangedWeaponComponentFactory::validateOne(const Component& component, const DraftEntity&,
    const std::string& context) const
{
    const auto& weapons = static_cast<const RangedWeaponComponent&>(component);
    if (weapons.links.empty()) {
        logger_log(LOGGER_WARNING, "ranged weapon component with no links %s", context.c_str());
        return false;
    }
    bool valid = true;
    // Goes on after the first failure, so that each link without a weapon gets its own warning.
    for (const RangedWeaponLink& link : weapons.links) {
        if (link.weapon == nullptr) {
            logger_log(LOGGER_WARNING, "ranged weapon component with missing weapon %s", context.c_str());
            valid = false;
        }
    }
    return valid;
}

bool RangedWeaponComponentFactory::validateAll(const EntityAccess& entities) const
{
    // Entities in identifier order, so the warnings come out the same on every run.
    const std::vector<uint32_t> ids = entities.holdersInIdOrder(RangedWeaponComponent::kType);

    // Without a mod the era counts as not Modern, which skips the rate check below.
    const bool modern = m_mod != nullptr && m_mod->getEra() == staticmodel::Era::Modern;
    bool valid = true;
    for (uint32_t id : ids) {
        const auto* weapons = entities.getComponent<RangedWeaponComponent>(id);
        if (weapons->links.empty()) {
            logger_log(LOGGER_WARNING, "ranged weapon component with no links for entity %u", id);
            valid = false;
            continue;
        }
        for (const RangedWeaponLink& link : weapons->links) {
            if (link.weapon == nullptr) {
                logger_log(LOGGER_WARNING, "ranged weapon component with missing weapon for entity %u", id);
                valid = false;
                // Moves on before the rate check, which reads the weapon.
                continue;
            }
            if (!modern)
                continue;
            const float rate = static_cast<float>(link.weapon->rateOfFire);
            const float product = link.moveRateMultiplier * rate;
            // Measures the distance to the nearest whole number, with a small tolerance for float
            // error. A rate of 3 times 0.5 gives 1.5, which is 0.5 away and warns; 4 times 0.5
            // gives 2 and does not. The result stays valid either way.
            if (std::fabs(product - std::nearbyint(product)) > 1.1920929e-7f) {
                logger_log(LOGGER_WARNING,
                    "Post-move rate of fire (%d * %f = %f) is not a round number for entity '%s', weapon '%s'. (Will be "
                    "rounded up.)",
                    link.weapon->rateOfFire, static_cast<double>(link.moveRateMultiplier), static_cast<double>(product),
                    entityName(entities, id).c_str(), link.weapon->name.c_str());
            }
        }
    }
    return valid;
}

std::string RangedWeaponComponentFactory::entityName(const EntityAccess&, uint32_t id)
{
    return std::to_string(id);
}

} // namespace components
