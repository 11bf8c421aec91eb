// Reads and writes the Sound component: an object of four name lists ("move", "lturn", "dest",
// "t-hit"), two flags and the movement sound's end delay.
#pragma once

#include "components/KeyedFactory.h"
#include "components/SoundComponent.h"

namespace components {

class SoundComponentFactory final : public keyed::KeyedFactory<SoundComponent> {
public:
    void startValue() override;
    // A list key's array: its strings are interned and appended to the list.
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;

private:
    SoundComponent::SoundList SoundComponent::*m_list = nullptr;
};

} // namespace components
