// The engine test programs run with the director's services installed, as the program has them
// (AppController installs the same three at launch).
#pragma once

#include "audio/StandardAudioServices.h"
#include "platform/StandardPlatformServices.h"
#include "renderer/StandardRenderServices.h"

namespace enginetest {

inline bool installEngineServices() {
    ax::StandardRenderServices::install();
    ax::StandardPlatformServices::install();
    ax::StandardAudioServices::install();
    return true;
}

}  // namespace enginetest
