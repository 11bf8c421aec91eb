// Reading orders back from multiplayer steps. A step comes from another player (a network game
// or a saved replay), so nothing in it is trusted: the buffer is verified before it is read, an
// unknown union type is refused, and a weapon travels by name, which must be a plain definition
// name before the weapon manager may look it up (it loads "data/weapons/<name>.json").
#pragma once

#include "orders/Order.h"
#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orders {

// Where a step's weapon names are looked up; the weapon manager answers in the game, a table in tests.
class WeaponLookup {
public:
    // The ranged weapon named `name`, or null.
    virtual const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string& name) = 0;

protected:
    ~WeaponLookup() = default;
};

// The weapon manager as a step's weapon lookup.
class WeaponManagerLookup final : public WeaponLookup {
public:
    explicit WeaponManagerLookup(staticmodel::WeaponSpecManager& weapons) : m_weapons(weapons) {}
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string& name) override;

private:
    staticmodel::WeaponSpecManager& m_weapons;
};

// Whether `name` may be looked up at all: not empty, no path separator, no "..", no control
// character. The weapon manager builds a file path from it.
bool isSafeWeaponName(std::string_view name);

// The order of union type `unionType` (order kind + 1) read from `table`, a table of that kind
// inside an already verified buffer. Null, with a warning, for a union type outside 1 to 19
// ("Unhandled order type %d") and for a weapon that is unsafe or unknown ("Missing ranged weapon '%s'").
std::shared_ptr<Order> decodeStepOrder(uint8_t unionType, const void* table, WeaponLookup& weapons);

// Verifies the step buffer (`size` bytes: the root table with the union type in field 0 and the
// order in field 1) and decodes its order; null, with a warning, when the buffer is malformed or
// the order is refused.
std::shared_ptr<Order> decodeStepBuffer(const uint8_t* data, size_t size, WeaponLookup& weapons);

// Writes `order` as a finished step buffer (the root table, no file identifier) into `builder`,
// which is cleared first.
void writeStepBuffer(const Order& order, flatbuffers::FlatBufferBuilder& builder);

} // namespace orders
