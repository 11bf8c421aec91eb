#include "components/SoundComponent.h"

#include <cfloat>
#include <cmath>

namespace components {

std::unique_ptr<Component> SoundComponent::clone() const
{
    return std::make_unique<SoundComponent>(*this);
}

bool SoundComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const SoundComponent&>(other);
    return moveSounds == o.moveSounds && lturnSounds == o.lturnSounds && destroyedSounds == o.destroyedSounds
        && hitSounds == o.hitSounds && variableMoveSound == o.variableMoveSound && mt == o.mt
        && std::fabs(moveSoundEndDelay - o.moveSoundEndDelay) <= FLT_EPSILON;
}

} // namespace components
