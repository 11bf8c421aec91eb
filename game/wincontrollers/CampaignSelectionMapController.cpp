/*
 * Drives a map split into regions, where campaigns sharing a short name form one region. The
 * constructor finds the widgets, registers two commands and reads the hit masks; a one-frame timer
 * then runs setUpRegions, which adds a tinted overlay per region. A finished touch is matched
 * against the masks, and the campaigns of the region found go into m_regionCampaigns, which the
 * popup, chooseSide and campaignInfo all read. A campaign's index there is also the number of its
 * side button and text widgets, so the vector must keep the order of the campaign list.
 */
#include "wincontrollers/CampaignSelectionMapController.h"

#include "art/Frames.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/WindowNames.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"
#include "utils/Strings.h"
#include "wincontrollers/CampaignProgress.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "platform/FileUtils.h"
#include "renderer/backend/ProgramState.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace wincontrollers {

namespace selectionmap {

constexpr const char* kSheet = "campaign-selection-alpha/campaign-selection-alpha.plist";
constexpr float kPopupRise = 260.0f;

// The inner container's position that centres it on each axis where it is larger than the view.
ax::Vec2 centred(const ax::ui::ScrollView& view)
{
    const ax::Size outer = view.getContentSize();
    const ax::Size inner = view.getInnerContainerSize();
    ax::Vec2 position = view.getInnerContainerPosition();
    // The inner container's offset runs from outer minus inner up to 0, so the middle is half the
    // excess, negated: 3000 wide in a 1000 wide view gives -1000. An axis that fits keeps its
    // present position.
    if (inner.width > outer.width)
        position.x = -(inner.width - outer.width) / 2.0f;
    if (inner.height > outer.height)
        position.y = -(inner.height - outer.height) / 2.0f;
    return position;
}

} // namespace selectionmap

// The order of the arguments matters when just one campaign is complete: the first alone gives
// blue, the other alone gives a dull grey. A region with a single campaign passes false for the
// other, so it can only be blue or light grey.
ax::Color3B regionTint(bool firstComplete, bool otherComplete)
{
    if (firstComplete)
        return otherComplete ? ax::Color3B(227, 199, 25) : ax::Color3B(0, 63, 204);
    return otherComplete ? ax::Color3B(102, 127, 127) : ax::Color3B(217, 217, 217);
}

CampaignSelectionMapController::CampaignSelectionMapController(ax::Node* root,
    const staticmodel::CampaignList& campaigns, scripting::CommandManager& commands, menuui::WindowManager& windows,
    const scores::LocalPlayerSource& players, const art::Frames& frames, vdl::utils::ShaderManager& shaders,
    scripting::Timer& timer)
    : m_root(root)
    , m_campaigns(campaigns)
    , m_windows(windows)
    , m_players(players)
    , m_frames(frames)
    , m_shaders(shaders)
    , m_timer(timer)
{
    m_name = menuui::findChildText(root, "campaignNameText");
    m_map = menuui::findChildImageView(root, "mapImage");
    m_popup = menuui::findChildImageView(root, "popupImage");
    m_scrollView = menuui::findChildScrollView(root, "mainScrollView");
    for (int i = 0; i < 2; ++i) {
        m_progress[i] = menuui::findChildText(root, "textProgress" + std::to_string(i));
        m_score[i] = menuui::findChildText(root, "textScore" + std::to_string(i));
    }
    // The panel "mapPanel" is required too, although no pointer to it is kept. The flag guards the
    // later methods that use these pointers without checking them one by one.
    m_uiComplete = m_name != nullptr && m_map != nullptr && m_popup != nullptr &&
                   menuui::findChildLayout(root, "mapPanel") != nullptr && m_scrollView != nullptr &&
                   m_progress[0] != nullptr && m_progress[1] != nullptr && m_score[0] != nullptr &&
                   m_score[1] != nullptr;
    if (!m_uiComplete) {
        logger_log(LOGGER_WARNING, "CampaignSelectionMap: Do not have all the necessary UI elements.");
    } else {
        m_scrollView->setInnerContainerPosition(selectionmap::centred(*m_scrollView));
        m_popup->setVisible(false);
        commands.registerCommand("chooseSide", [this](uint32_t index) { chooseSide(index); }, "", this);
        commands.registerCommand("campaignInfo", [this] { campaignInfo(); }, "", this);
        menuui::listenToTouches(m_mapTouch, m_map,
            [this](ax::Object* sender, ax::ui::Widget::TouchEventType type) { onMapTouched(sender, static_cast<int>(type)); });
        readMasks();
    }
    // Started even when widgets are missing, which is why setUpRegions checks m_map itself. The id
    // goes back to -1 before the work, so the destructor does not cancel a timer that has already
    // fired.
    m_setUpTimer = m_timer.addFrameTimer(1, [this] {
        m_setUpTimer = -1;
        setUpRegions();
    });
}

CampaignSelectionMapController::~CampaignSelectionMapController()
{
    // The callback holds a plain pointer to this object, so it must not fire after destruction.
    if (m_setUpTimer >= 0)
        m_timer.cancel(m_setUpTimer);
    // Gives back the reference that came with the new in setUpRegions.
    if (m_overlayState != nullptr)
        m_overlayState->release();
}

void CampaignSelectionMapController::readMasks()
{
    const std::string folder = vdl::utils::getExecutableDirectory() + kMaskFolder;
    for (const vdl::utils::DirectoryEntry& entry : vdl::utils::listDirectory(folder)) {
        const std::string& name = entry.name;
        // Eight is the length of "map-" plus ".dat", so in a name that passes, the prefix and the
        // suffix cannot overlap and the subtraction below cannot wrap.
        if (entry.isFolder || name.size() < 8 || !vdl::utils::startsWith(name, "map-") ||
            !vdl::utils::endsWith(name, ".dat"))
            continue;
        // Keeps what stands between prefix and suffix: "map-west.dat" has 12 characters, so 4 are
        // taken from position 4, giving "west". This key must equal a campaign's short name for a
        // touch to find its campaigns.
        m_masks[name.substr(4, name.size() - 8)] =
            std::make_unique<staticmodel::CampaignSelectionMask>(folder + name);
    }
}

void CampaignSelectionMapController::windowClosing()
{
    // With the masks gone, a later touch matches nothing and selects the empty region, which hides
    // the popup.
    m_masks.clear();
}

ax::Sprite* CampaignSelectionMapController::overlay(const std::string& region) const
{
    const auto found = m_overlays.find(region);
    return found != m_overlays.end() ? found->second : nullptr;
}

ax::Color3B CampaignSelectionMapController::tintOf(const staticmodel::Campaign& first) const
{
    const std::string region = first.shortName();
    std::vector<const staticmodel::Campaign*> all;
    m_campaigns.allCampaigns(all);
    // Stays null when no other campaign shares the short name, which counts as not complete. If
    // several do, the last one in the list decides.
    const staticmodel::Campaign* other = nullptr;
    for (const staticmodel::Campaign* campaign : all) {
        if (campaign->shortName() == region &&
            campaign->getUniqueId() != first.getUniqueId())
            other = campaign;
    }
    return regionTint(campaignComplete(first, m_players), other != nullptr && campaignComplete(*other, m_players));
}

void CampaignSelectionMapController::setUpRegions()
{
    // One program state serves all the overlays and is made only once. Without the mask program it
    // stays null, and the sprites keep the program they were created with.
    if (m_overlayState == nullptr) {
        if (ax::backend::Program* program = m_shaders.getProgram(vdl::utils::ShaderManager::MASK)) {
            m_overlayState = new ax::backend::ProgramState(program);
            const float opacity = 1.0f;
            m_overlayState->setUniform(m_overlayState->getUniformLocation("u_opacity"), &opacity, sizeof(opacity));
        }
    }
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    if (ax::FileUtils::getInstance()->isFileExist(selectionmap::kSheet))
        cache->addSpriteFramesWithFile(selectionmap::kSheet);
    std::vector<const staticmodel::Campaign*> all;
    m_campaigns.allCampaigns(all);
    std::vector<std::string> handled;
    for (const staticmodel::Campaign* campaign : all) {
        const std::string region = campaign->shortName();
        // The first campaign of a region that is not a tutorial stands for it, and later ones with
        // the same short name add no second overlay. They still count for the tint, because tintOf
        // searches the whole list.
        if (campaign->isTutorial() || std::find(handled.begin(), handled.end(), region) != handled.end())
            continue;
        handled.push_back(region);
        if (ax::ui::ImageView* icon = menuui::findChildImageView(m_root, "campaignIcon" + region)) {
            // Recorded before the overlay frame is looked up, so a region without an overlay can
            // still place its popup by the icon.
            m_icons[region] = icon;
            menuui::setImageViewImage(icon, "core-start-4444/map-icon-unlocked.png");
        }
        ax::SpriteFrame* frame = cache->findFrame("campaign-selection-alpha/" + region);
        if (frame == nullptr || m_map == nullptr)
            continue;
        ax::Sprite* sprite = m_frames.createSpriteFromFrame(frame);
        if (sprite == nullptr)
            continue;
        // With the anchor and position at zero, the overlay's lower left corner lies on that of
        // the map.
        sprite->setAnchorPoint(ax::Vec2::ZERO);
        sprite->setPosition(ax::Vec2::ZERO);
        // The map keeps the sprite alive as its child; m_overlays only stores a plain pointer to
        // it.
        m_map->addChild(sprite);
        if (m_overlayState != nullptr)
            sprite->setProgramState(m_overlayState);
        sprite->setColor(tintOf(*campaign));
        m_overlays[region] = sprite;
    }
}

void CampaignSelectionMapController::onMapTouched(ax::Object*, int touchType)
{
    if (!m_uiComplete || touchType != static_cast<int>(ax::ui::Widget::TouchEventType::ENDED))
        return;
    ax::Vec2 point = m_map->convertToNodeSpace(m_map->getTouchBeganPosition());
    point.x = std::round(point.x);
    // Node space counts y upwards while the masks are asked with y counted from the top. On a map
    // 1000 high, a y of 249.6 rounds to 250 and becomes 750.
    point.y = m_map->getContentSize().height - std::round(point.y);
    std::string region;
    // The masks are visited in the order of their names, so where two overlap the first name wins.
    for (const auto& [key, mask] : m_masks) {
        if (mask->contains(point.x, point.y)) {
            region = key;
            break;
        }
    }
    // A point outside every mask passes an empty name, which clears the selection.
    selectRegion(region);
}

void CampaignSelectionMapController::selectRegion(const std::string& region)
{
    // Another touch in the same region changes nothing and does not refresh the popup. The current
    // region starts empty, so a first touch outside the masks also ends here.
    if (region == m_currentRegion)
        return;
    m_currentRegion = region;
    m_regionCampaigns.clear();
    if (!region.empty()) {
        std::vector<const staticmodel::Campaign*> all;
        m_campaigns.allCampaigns(all);
        for (const staticmodel::Campaign* campaign : all) {
            if (campaign->shortName() == region)
                m_regionCampaigns.push_back(campaign);
        }
    }
    showRegion();
}

void CampaignSelectionMapController::showRegion()
{
    if (!m_uiComplete)
        return;
    m_popup->setVisible(!m_regionCampaigns.empty());
    if (m_regionCampaigns.empty())
        return;
    // The popup takes its title from the last campaign of the region.
    m_name->setString(m_regionCampaigns.back()->getTitle());
    // The popup sits 260 above the icon, so an icon at y 400 puts it at 660. Without an icon it is
    // still shown, at its previous position.
    if (const auto icon = m_icons.find(m_currentRegion); icon != m_icons.end())
        m_popup->setPosition(icon->second->getPosition() + ax::Vec2(0.0f, selectionmap::kPopupRise));
    else
        logger_log(LOGGER_WARNING, "Did not find a region icon '%s'", m_currentRegion.c_str());
    for (size_t i = 0; i < 2; ++i) {
        ax::ui::Button* button = menuui::findChildButton(m_root, "buttonSide" + std::to_string(i));
        if (button == nullptr)
            continue;
        // Only the second button is hidden or shown here, depending on whether the region has a
        // second campaign.
        if (i == 1)
            button->setVisible(m_regionCampaigns.size() >= 2);
        const staticmodel::SideSpec* side =
            i < m_regionCampaigns.size() ? m_regionCampaigns[i]->getPrimaryHumanSide() : nullptr;
        if (side == nullptr)
            continue;
        const std::string frame = "core-start-4444/button-play-as-" + side->code + ".png";
        if (ax::SpriteFrameCache::getInstance()->findFrame(frame) != nullptr)
            button->loadNormalImage(frame, ax::ui::Widget::TextureResType::PLIST);
        else
            logger_log(LOGGER_WARNING, "Missing side button image: '%s'", frame.c_str());
    }
    // There are two sets of text widgets, so a third campaign in a region would get no progress or
    // score.
    for (size_t i = 0; i < 2 && i < m_regionCampaigns.size(); ++i) {
        const staticmodel::Campaign& campaign = *m_regionCampaigns[i];
        const CampaignProgress progress = campaignProgress(campaign, m_players);
        // The furthest scenario is an index from 0, so 2 in a campaign of 8 scenarios reads "3/8".
        m_progress[i]->setString(std::to_string(progress.furthest + 1) + "/" + std::to_string(campaign.scenarioCount()));
        m_score[i]->setString(fmt::format("{:.0f}", progress.total));
    }
}

bool CampaignSelectionMapController::mouseScrolled(const ax::Vec2&, const ax::Vec2& scroll)
{
    if (!m_uiComplete)
        return false;
    const ax::Size outer = m_scrollView->getContentSize();
    const ax::Size inner = m_scrollView->getInnerContainerSize();
    ax::Vec2 position = m_scrollView->getInnerContainerPosition();
    const ax::Vec2 wanted = position + scroll;
    bool moved = false;
    // The test also keeps the clamp valid, since its lower bound must not exceed 0. A view 1000
    // wide over content 3000 wide allows -2000 to 0. The result is true even when the map already
    // rests at its edge.
    if (inner.width > outer.width) {
        position.x = std::clamp(wanted.x, outer.width - inner.width, 0.0f);
        moved = true;
    }
    if (inner.height > outer.height) {
        position.y = std::clamp(wanted.y, outer.height - inner.height, 0.0f);
        moved = true;
    }
    if (moved)
        m_scrollView->setInnerContainerPosition(position);
    return moved;
}

void CampaignSelectionMapController::chooseSide(uint32_t index)
{
    // With no region selected the vector is empty, so every index is refused and the warning gives
    // -1 as the maximum.
    if (index >= m_regionCampaigns.size()) {
        logger_log(LOGGER_WARNING, "Tried to choose campaign index %d, but current max is %d", static_cast<int>(index),
            static_cast<int>(m_regionCampaigns.size()) - 1);
        return;
    }
    const std::string& window = m_regionCampaigns[index]->getWindow();
    if (m_windows.windowExists(window))
        m_windows.showWindowClosingOthers(window);
    else
        logger_log(LOGGER_WARNING, "Missing campaign window '%s'", window.c_str());
}

void CampaignSelectionMapController::campaignInfo()
{
    // All campaigns of the region share the short name, so the first one is enough to name the
    // window.
    if (!m_regionCampaigns.empty())
        m_windows.showWindow(staticmodel::window::kCampaignInfoPrefix + m_regionCampaigns.front()->shortName());
}

} // namespace wincontrollers
