#include "gameui/hud/SideFlags.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "art/Frames.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "ui/ImageView.h"
#include "utils/Log.h"

namespace gameui {

SideFlags::SideFlags(const state::EntityManager& entities, const art::Frames& frames, const staticmodel::Mod& mod)
    : m_mod(mod), m_entities(entities), m_frames(frames)
{
}

void SideFlags::addRequiredResources(std::set<std::string>& resources) const
{
    const std::string& sheet = m_mod.getSideFlagsTexture();
    resources.insert(sheet + "/" + sheet + ".plist");
}

void SideFlags::bindControls(ax::Node* root)
{
    m_controls.iconSprite = menuui::findChildSprite(root, "phasingPlayerIcon");
    m_controls.iconImage = menuui::findChildImageView(root, "phasingPlayerIcon");
    refresh();
}

void SideFlags::setPossibleOrders(HudOrders* orders)
{
    m_orders = orders;
    refresh();
}

void SideFlags::clear()
{
    m_controls = {};
    m_orders = nullptr;
}

void SideFlags::refresh()
{
    const auto* turn = m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(components::ComponentType::TurnCounter));
    if (turn == nullptr)
        return;
    // A finished battle keeps the flag of the side whose turn it ended in.
    const bool kept = m_finished.keeps(m_entities, *turn) && m_lastSide;
    const uint32_t shownSide = kept ? *m_lastSide : turn->phasingSide;
    if (turn->stage != components::TurnCounterStage::Over)
        m_lastSide = turn->phasingSide;
    const auto* side = m_entities.getComponent<components::SideComponent>(shownSide);
    if (side == nullptr)
        return;
    const std::string name =
        m_mod.getSideFlagsTexture() + "/flag-" + (side->sideSpec != nullptr ? side->sideSpec->code : std::string()) + ".png";
    ax::SpriteFrame* frame = ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) {
        logger_log(LOGGER_WARNING, "Missing frame '%s'", name.c_str());
        return;
    }
    if (m_controls.iconSprite != nullptr) {
        // Drawn at the art's scale through its size, not a scale: the layout hangs the flag from the
        // top by its size, and once the window changes size a scaled flag would hang by too little.
        ax::Sprite& icon = *m_controls.iconSprite;
        icon.setSpriteFrame(frame);
        const float scale = m_frames.getScale();
        const ax::Size picture = icon.getContentSize();
        icon.setScale(1.0f);
        icon.setContentSize({picture.width * scale, picture.height * scale});
    } else if (m_controls.iconImage != nullptr) {
        m_controls.iconImage->loadImage(name, ax::ui::Widget::TextureResType::PLIST);
    }
}

} // namespace gameui
