/*
 * Shows the selected unit's picture, armour, movement, flag and terrain in a panel whose height
 * follows the unit name's label. The constructor finds the controls, and m_complete becomes true
 * once none of the required ones is missing; the later public calls depend on that flag. setEntity
 * reads the unit's components afresh at each call and leaves the flag and the terrain to showFlag
 * and showTerrain. Pictures replace each other on the same two sprites, so the layout's scales are
 * kept and put back before each new frame is sized.
 */
#include "gameui/panels/ModernUnitPanel.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gameui/panels/HelpUnitImages.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticview/WorldRepresentation.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "utils/Log.h"

#include <algorithm>
#include <cfloat>
#include <fmt/format.h>

namespace gameui {

ModernUnitPanel::ModernUnitPanel(ax::Node* root, const art::Frames& frames, const state::EntityManager& entities,
    const staticmodel::Mod& mod, logic::PositionInfo& positions, const staticview::WorldRepresentation& map,
    const HelpUnitImages& helpImages)
    : m_mod(mod), m_frames(frames), m_entities(entities), m_positions(positions), m_map(map), m_helpImages(helpImages)
{
    m_panel = menuui::findChildImageView(root, "panelUnitModern");
    m_nameText = menuui::findChildText(root, "selectedEntityName");
    m_tipBackground = menuui::findChildImageView(root, "tipPanelBackground");
    // The tip background is left out of this test because it is optional; fitToName checks it
    // before use.
    if (m_panel == nullptr || m_nameText == nullptr)
        return;
    // Hidden before the other controls are checked, so a panel that lacks one of them is not shown
    // by this class.
    m_panel->setVisible(false);
    m_unitImage = menuui::findChildSprite(m_panel, "selectedUnitImage");
    m_terrainSprite = menuui::findChildSprite(m_panel, "terrainSprite");
    m_unitImageBack = menuui::findChildImageView(m_panel, "selectedUnitImageBack");
    const char* armourNames[3] = {"armourFront", "armourFlank", "armourRear"};
    const char* iconNames[3] = {"iconArmourFront", "iconArmourFlank", "iconArmourRear"};
    for (int i = 0; i < 3; ++i) {
        m_armour[i] = menuui::findChildText(m_panel, armourNames[i]);
        m_armourIcons[i] = menuui::findChildImageView(m_panel, iconNames[i]);
    }
    m_moveText = menuui::findChildText(m_panel, "textMoveAllowance");
    m_moveIcon = menuui::findChildImageView(m_panel, "iconMoveAllowance");
    m_sideIcon = menuui::findChildImageView(m_panel, "iconSide");
    const ax::Node* needed[] = {m_unitImage, m_terrainSprite, m_unitImageBack, m_armour[0], m_armour[1], m_armour[2],
        m_armourIcons[0], m_armourIcons[1], m_armourIcons[2], m_moveText, m_moveIcon, m_sideIcon};
    if (std::find(std::begin(needed), std::end(needed), nullptr) != std::end(needed))
        return;
    // Has to be set before the fitToName call below, which does nothing while the panel is
    // incomplete.
    m_complete = true;
    // Read before any picture is set, while the sprites still have the layout's scale.
    m_unitImageScale = m_unitImage->getScale();
    m_terrainScale = m_terrainSprite->getScale();
    m_panel->setIgnoreSize(false);
    fitToName(m_nameText, m_nameText->getContentSize().height);
}

void ModernUnitPanel::fitToName(ax::ui::Text* label, float labelHeight)
{
    // Other labels may be passed in; comparing the pointer keeps their heights from resizing this
    // panel.
    if (!m_complete || label != m_nameText)
        return;
    const float parentHeight = label->getParent() != nullptr ? label->getParent()->getContentSize().height : 0.0f;
    // The gap above the name is counted twice, once above and once below it: a label 20 high with
    // its top at 95 in a parent of 100 gives 20 + 5 * 2 = 30. With the picture's back ending at
    // 150, the panel becomes 180 high.
    const float extra = labelHeight + (parentHeight - m_nameText->getTopBoundary()) * 2.0f;
    m_panel->setContentSize({m_panel->getContentSize().width, m_unitImageBack->getTopBoundary() + extra});
    if (m_tipBackground != nullptr)
        m_tipBackground->setContentSize({m_tipBackground->getContentSize().width, extra});
}

float ModernUnitPanel::bottom() const
{
    return m_complete ? m_panel->getBottomBoundary() : 0.0f;
}

void ModernUnitPanel::setEntity(uint32_t entity)
{
    if (!m_complete)
        return;
    if (entity == 0xFFFFFFFFu) {
        m_panel->setVisible(false);
        return;
    }
    m_panel->setVisible(true);

    const components::Blueprint* blueprint = m_entities.getBlueprint(entity);
    ax::SpriteFrame* picture = blueprint != nullptr ? m_helpImages.findForBlueprint(*blueprint) : nullptr;
    m_unitImage->setVisible(picture != nullptr);
    if (picture != nullptr) {
        m_unitImage->setSpriteFrame(picture);
        // Starting from the layout's scale keeps the sizing of one picture from carrying over to
        // the next.
        m_unitImage->setScale(m_unitImageScale);
        m_frames.scaleNodeSize(*m_unitImage);
    }

    if (const auto* defence = m_entities.getComponent<components::SpaceDefenceComponent>(entity)) {
        const float values[3] = {defence->fr, defence->fl, defence->re};
        for (int i = 0; i < 3; ++i) {
            // Six significant digits without trailing zeros: 2.5 shows as "2.5" and 3 as "3".
            m_armour[i]->setString(defence->a ? fmt::format("{:.6g}", values[i]) : std::string());
            m_armourIcons[i]->setVisible(defence->a);
        }
    }

    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    const float allowance = mobility != nullptr ? mobility->movement : 0.0f;
    const float second = mobility != nullptr ? mobility->secondMovement : 0.0f;
    // Values up to FLT_EPSILON count as zero, so a unit that cannot move shows neither number nor
    // icon.
    const bool moves = mobility != nullptr && (allowance > FLT_EPSILON || second > FLT_EPSILON);
    // Allowances of 6 and 2 read "6 + 2", while 6 and 0 read "6"; a first value of 0 is still
    // written when the second counts, as "0 + 2".
    if (moves)
        m_moveText->setString(second > FLT_EPSILON ? fmt::format("{:.6g} + {:.6g}", allowance, second)
                                                    : fmt::format("{:.6g}", allowance));
    m_moveText->setVisible(moves);
    m_moveIcon->setVisible(moves);

    showFlag(entity);
    showTerrain(entity);
}

void ModernUnitPanel::showFlag(uint32_t entity)
{
    const staticmodel::SideSpec* spec = nullptr;
    if (const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity)) {
        // The spec in the unit's own allegiance comes first; the one of its side's entity serves
        // when that is null.
        spec = allegiance->sideSpec;
        if (spec == nullptr)
            if (const auto* side = m_entities.getComponent<components::SideComponent>(allegiance->side))
                spec = side->sideSpec;
    }
    const std::string code = spec != nullptr ? spec->code : std::string();
    const std::string fallback = spec != nullptr ? spec->fallbackCode : std::string();
    const std::string folder = m_mod.getSideFlagsTexture() + "/flag-";
    std::string name = folder + code + ".png";
    // The fallback code is tried when the first flag has no frame, and the result is looked up
    // again below because the fallback may be missing too.
    if (m_frames.findFrame(name) == nullptr && !fallback.empty())
        name = folder + fallback + ".png";
    if (m_frames.findFrame(name) != nullptr)
        m_sideIcon->loadImage(name, ax::ui::Widget::TextureResType::PLIST);
    else
        logger_log(LOGGER_WARNING, "Missing frame '%s'", name.c_str());
}

void ModernUnitPanel::showTerrain(uint32_t entity)
{
    const int32_t hex = m_positions.getHexIndex(entity);
    // A negative index means the unit has no hex to look up, so the map's default sample stands
    // in.
    const staticview::TerrainSample* sample = hex < 0 ? &m_map.defaultTerrainSample() : m_map.terrainSample(hex);
    // The null tests come before the frame name is read; a mod that does not ask for terrain also
    // ends with null and a hidden sprite.
    ax::SpriteFrame* frame = sample != nullptr && sample->frame != nullptr && m_mod.showModernUnitTerrain()
        ? m_frames.findFrame(*sample->frame->text)
        : nullptr;
    m_terrainSprite->setVisible(frame != nullptr);
    if (frame != nullptr) {
        m_terrainSprite->setSpriteFrame(frame);
        m_terrainSprite->setScale(m_terrainScale);
        m_frames.scaleNodeSize(*m_terrainSprite);
    }
}

} // namespace gameui
