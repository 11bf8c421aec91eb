#include "wincontrollers/MapOverlayController.h"

namespace wincontrollers {

MapOverlayController::MapOverlayController(ax::Node* root, vdl::utils::KeyDescriptions* keyBindings, bool variant,
    bool mobile, MapOverlayInput& inGameUI)
    : m_root(root)
    , m_keyBindings(keyBindings)
    , m_inGameUI(inGameUI)
    , m_variant(variant)
    , m_mobile(mobile)
{
}

MapOverlayController::~MapOverlayController() = default;

} // namespace wincontrollers
