// A unit's training grade and whether it is a leader.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/NameTable.h"

#include <cstdint>

namespace components {

enum class TroopQuality : int32_t { Levy, Raw, Average, Veteran, Elite };
inline constexpr staticmodel::NameTable<TroopQuality, 5> troopQualityNames{
    "[Unknown TroopQuality]", {"Levy", "Raw", "Average", "Veteran", "Elite"}};

class QualityComponent final : public keyed::KeyedComponent<QualityComponent, ComponentType::Quality> {
public:
    // The keys "q", "l", "cv"; every one is compared, cv included, so that a save keeps it.
    static const keyed::Table<QualityComponent>& keys();

    TroopQuality q = TroopQuality::Average; // training grade
    bool l = false; // leader: survives the destruction of the entity it is attached to
    int32_t cv = 0; // per-unit integer, meaningful when positive
};

} // namespace components
