// ax::StandardPlatformServices: the platform's side of the director's services — the
// application's display link and the file utilities. The program installs them with `install`
// before it runs frames.
#pragma once

#include "base/DirectorServices.h"

namespace ax {

class StandardPlatformServices final : public PlatformServices {
public:
    // Makes these the director's platform services, for the rest of the process.
    static void install();

    // Nothing while there is no application object.
    void setAnimationInterval(float interval) override;
    void destroyFileUtilities() override;
};

}  // namespace ax
