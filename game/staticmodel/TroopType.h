// Troop types of the Napoleonic and Ancient rules families, and the lists that hold them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace staticmodel {

// A troop type carries a modifier against every troop type of its family.
class TroopType {
public:
    // This type's modifier against the type of index `other` (a type of the same family),
    // converted toward zero; 10000 where no modifier applies.
    virtual int modifierAgainst(std::size_t other) const = 0;
    virtual const std::string& abbreviation() const = 0;
    virtual const std::string& description() const = 0;
    // Position in its list.
    virtual int index() const = 0;

protected:
    ~TroopType() = default; // troop types live as long as their list
};

// The modifier value that marks a pairing to which no modifier applies (the text "n").
inline constexpr float NoTroopModifier = 10000.0f;

// A list of troop types.
class TroopList {
public:
    // The type at `index`, or null past the last type (or for a negative index).
    virtual const TroopType* troopType(int index) const = 0;

protected:
    ~TroopList() = default;
};

// The combat result table of both families, indexed 0 to 30.
inline constexpr std::array<int, 31> combatResultTable{
    1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 5, 6, 7, 8, 8, 8, 9, 10, 10, 10, 10, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13};

} // namespace staticmodel
