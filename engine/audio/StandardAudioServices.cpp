#include "audio/StandardAudioServices.h"

#include "audio/AudioEngine.h"
#include "base/Director.h"

namespace ax {

void StandardAudioServices::install() {
    // Never deleted: the director may reset after static objects are gone.
    static auto* services = new StandardAudioServices();
    DirectorServices installed = Director::getServices();
    installed.audio = services;
    Director::setServices(installed);
}

void StandardAudioServices::endAudio() { AudioEngine::end(); }

}  // namespace ax
