/*
 * Connects the director to the application object and the file utilities through one service
 * object, created on the first install and reused after that.
 */
#include "platform/StandardPlatformServices.h"

#include "base/Director.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"

namespace ax {

void StandardPlatformServices::install() {
    // Never deleted: the director may reset after static objects are gone.
    static auto* services = new StandardPlatformServices();
    // Read, change one member, write back: the director's other services stay as they were.
    DirectorServices installed = Director::getServices();
    installed.platform = services;
    Director::setServices(installed);
}

void StandardPlatformServices::setAnimationInterval(float interval) {
    if (Application* application = Application::getInstance()) {
        application->setAnimationInterval(interval);
    }
}

void StandardPlatformServices::destroyFileUtilities() { FileUtils::destroyInstance(); }

}  // namespace ax
