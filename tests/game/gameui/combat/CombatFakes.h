// Close-combat evaluations, modifiers and troop lists made up for the panels' tests.
#pragma once

#include "combat/CloseCombat.h"
#include "staticmodel/CloseModifier.h"
#include "staticmodel/TroopType.h"

#include <memory>
#include <string>
#include <vector>

namespace gameui_test {

// Carries three values fixed at construction. The text getters return references to its own
// strings, so a caller must not keep them longer than the modifier itself.
class FakeModifier final : public staticmodel::CloseModifier {
public:
    FakeModifier(float amount, std::string description, std::string icon)
        : m_amount(amount), m_description(std::move(description)), m_icon(std::move(icon))
    {
    }
    float amount() const override { return m_amount; }
    const std::string& description() const override { return m_description; }
    const char* typeName() const override { return "Fake"; }
    const std::string& icon() const override { return m_icon; }

private:
    float m_amount;
    std::string m_description;
    std::string m_icon;
};

// Answers each query straight from a public field that a test may overwrite, and calculates
// nothing. The modifier totals are therefore not summed from the modifier lists: a test that adds
// a modifier of 2 still reads a total of 0 until it sets that field too.
struct FakeClose final : combat::CloseCombat {
    int32_t getAttackerTroopType() const override { return attackerType; }
    int32_t getDefenderTroopType() const override { return defenderType; }
    int32_t getBaseFactor() const override { return baseFactor; }
    Modifiers getAttackerModifiers() const override { return list(attackerModifiers); }
    Modifiers getDefenderModifiers() const override { return list(defenderModifiers); }
    int32_t getAttackerModifierTotal() const override { return attackerTotal; }
    int32_t getDefenderModifierTotal() const override { return defenderTotal; }
    float getDefenderHitChance() const override { return defenderChance; }
    float getAttackerHitChance() const override { return attackerChance; }
    int32_t getAttackerDice() const override { return attackerDice; }
    int32_t getDefenderDice() const override { return defenderDice; }
    int32_t getAttackerToHit() const override { return toHit; }

    // Collects pointers to the vector's own elements. The loop variable has to stay a reference,
    // since the address of a copy would dangle after each pass. Adding to or clearing the source
    // vector, or destroying the fake, can invalidate a list handed out earlier. An empty vector
    // gives an empty list.
    static Modifiers list(const std::vector<FakeModifier>& modifiers)
    {
        Modifiers out;
        for (const FakeModifier& m : modifiers)
            out.push_back(&m);
        return out;
    }

    // The default types 0 and 1 are both valid indices in FakeTroops, so an untouched evaluation
    // sets "LI" against "HC".
    int32_t attackerType = 0;
    int32_t defenderType = 1;
    int32_t baseFactor = 0;
    std::vector<FakeModifier> attackerModifiers;
    std::vector<FakeModifier> defenderModifiers;
    int32_t attackerTotal = 0;
    int32_t defenderTotal = 0;
    float attackerChance = 0.5f;
    float defenderChance = 0.5f;
    int32_t attackerDice = 3;
    int32_t defenderDice = 2;
    int32_t toHit = 7;
};

class FakeTroop final : public staticmodel::TroopType {
public:
    // Must not become explicit, because FakeTroops builds its elements from plain braced lists.
    FakeTroop(int index, std::string abbreviation, std::string description)
        : m_index(index), m_abbreviation(std::move(abbreviation)), m_description(std::move(description))
    {
    }
    int modifierAgainst(std::size_t) const override { return 0; }
    const std::string& abbreviation() const override { return m_abbreviation; }
    const std::string& description() const override { return m_description; }
    int index() const override { return m_index; }

private:
    int m_index;
    std::string m_abbreviation;
    std::string m_description;
};

// Two types: 0 "LI" light infantry, 1 "HC" heavy cavalry.
class FakeTroops final : public staticmodel::TroopList {
public:
    // Looks up by position in the vector, not by the troop's own index(). Negative values are
    // rejected before the cast to an unsigned type, so -1 and 2 both give null. The pointer stays
    // owned by this list.
    const staticmodel::TroopType* troopType(int index) const override
    {
        return index >= 0 && index < static_cast<int>(m_types.size()) ? &m_types[static_cast<size_t>(index)] : nullptr;
    }

private:
    // Keep each entry's first value equal to its position, or troopType(i)->index() would no
    // longer return i.
    std::vector<FakeTroop> m_types{{0, "LI", "light infantry"}, {1, "HC", "heavy cavalry"}};
};

} // namespace gameui_test
