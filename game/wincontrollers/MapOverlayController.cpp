/*
 * Builds the overlay's controller by storing the root, the key bindings, two layout flags and the
 * parts its inline overrides forward to.
 */
#include "wincontrollers/MapOverlayController.h"

namespace wincontrollers {

MapOverlayController::MapOverlayController(ax::Node* root, vdl::utils::KeyDescriptions* keyBindings, bool variant,
    bool mobile, const MapOverlayParts& parts)
    : m_root(root)
    , m_keyBindings(keyBindings)
    , m_parts(parts)
    , m_variant(variant)
    , m_mobile(mobile)
{
}

MapOverlayController::~MapOverlayController() = default;

} // namespace wincontrollers
