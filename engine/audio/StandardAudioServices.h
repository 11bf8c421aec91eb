// ax::StandardAudioServices: the engine audio module's side of the director's services (its
// teardown when the director resets). The program installs them with `install`.
#pragma once

#include "base/DirectorServices.h"

namespace ax {

class StandardAudioServices final : public AudioServices {
public:
    // Makes these the director's audio services, for the rest of the process.
    static void install();

    void endAudio() override;
};

}  // namespace ax
