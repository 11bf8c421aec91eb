#include "studio/LocalizationManager.h"

namespace studio {

namespace localization_manager {
ILocalizationManager* current = nullptr;
}

ILocalizationManager* ILocalizationManager::getCurrent() {
    if (!localization_manager::current) {
        static BinLocalizationManager fallback;
        localization_manager::current = &fallback;
    }
    return localization_manager::current;
}

void ILocalizationManager::setCurrent(ILocalizationManager* manager) { localization_manager::current = manager; }

}  // namespace studio
