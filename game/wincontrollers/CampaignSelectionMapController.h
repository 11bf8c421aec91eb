// The campaign selection map ("campaign-selection-map"): a scrolling map divided into regions, one
// per campaign folder, each tinted by the player's progress. A tap on a region opens a popup with
// one "play as" button per campaign of the region and their progress and scores.
#pragma once

#include "base/Color3B.h"
#include "menuui/ScopedTouch.h"
#include "menuui/WindowController.h"
#include "staticmodel/CampaignSelectionMask.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

// The tint of a region: its first campaign's and its other campaign's completion.
ax::Color3B regionTint(bool firstComplete, bool otherComplete);

class CampaignSelectionMapController final : public WindowController {
public:
    // Where the region masks "map-<region>.dat" are read, below the application's folder.
    static constexpr const char* kMaskFolder = "art/hd/campaign-selection-alpha/";

    CampaignSelectionMapController(ax::Node* root, const staticmodel::CampaignList& campaigns,
        scripting::CommandManager& commands, menuui::WindowManager& windows, const scores::LocalPlayerSource& players,
        const art::Frames& frames, vdl::utils::ShaderManager& shaders, scripting::Timer& timer);
    ~CampaignSelectionMapController() override;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override;
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // The region set-up, run one frame after construction.
    void setUpRegions();
    // A touch of the map; acts when it ends, at the point where it began.
    void onMapTouched(ax::Object* sender, int touchType);
    void chooseSide(uint32_t index);
    void campaignInfo();

    bool uiComplete() const { return m_uiComplete; }
    const std::string& currentRegion() const { return m_currentRegion; }
    const std::vector<const staticmodel::Campaign*>& regionCampaigns() const { return m_regionCampaigns; }
    // The region's overlay, or null.
    ax::Sprite* overlay(const std::string& region) const;
    size_t maskCount() const { return m_masks.size(); }

private:
    void readMasks();
    void selectRegion(const std::string& region);
    void showRegion();
    ax::Color3B tintOf(const staticmodel::Campaign& first) const;

    ax::Node* m_root;
    const staticmodel::CampaignList& m_campaigns;
    menuui::WindowManager& m_windows;
    const scores::LocalPlayerSource& m_players;
    const art::Frames& m_frames;
    vdl::utils::ShaderManager& m_shaders;
    scripting::Timer& m_timer;
    int32_t m_setUpTimer = -1;
    std::map<std::string, std::unique_ptr<staticmodel::CampaignSelectionMask>> m_masks;
    std::map<std::string, ax::ui::ImageView*> m_icons;
    std::map<std::string, ax::Sprite*> m_overlays;
    bool m_uiComplete = false;
    std::string m_currentRegion;
    std::vector<const staticmodel::Campaign*> m_regionCampaigns;
    ax::ui::Text* m_name = nullptr;
    ax::ui::ImageView* m_map = nullptr;
    ax::ui::ImageView* m_popup = nullptr;
    ax::ui::ScrollView* m_scrollView = nullptr;
    ax::ui::Text* m_progress[2] = {nullptr, nullptr};
    ax::ui::Text* m_score[2] = {nullptr, nullptr};
    ax::backend::ProgramState* m_overlayState = nullptr;
    // The map's callback.
    menuui::ScopedTouch m_mapTouch;
};

} // namespace wincontrollers
