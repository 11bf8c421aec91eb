// One model specification of the mod ("data/models/<name>.json"): what the art of an animated
// model is called and the few facts the rules read from it. The presentation reads further keys
// as it needs them.
#pragma once

#include "base/Vec3.h"

#include <string>
#include <vector>

namespace staticmodel {

struct ModelSpec {
    std::string name;                      // the file name without folder and extension
    float destructionTime = 0.0f;          // "destruction-time" / 1000: seconds a wreck shows
    bool lockedToParent = false;           // "locked-to-parent": sits on its parent, never walks
    bool offsetOnlyAffectsZOrder = false;  // "formation-member-offset-only-affects-z-order"
    std::vector<ax::Vec3> muzzles;         // "muzzles": offsets from the figure's origin
    std::vector<ax::Vec3> attachmentPoints; // "attachment-points": where linked members sit, from the origin
    bool delayMultiMuzzleFirings = false;  // "delay-multi-muzzle-firings"
    // The frame (counted from 1) of the shoot or melee animation at which the blow lands; 0: none
    // given. Release and melee times scale the animation by it.
    float shootAttackTime = 0.0f;          // "shoot-attack-time"
    float meleeAttackTime = 0.0f;          // "melee-attack-time"
};

} // namespace staticmodel
