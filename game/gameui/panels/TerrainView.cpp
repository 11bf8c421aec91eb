// The terrain panel fills its pictures from the world's representation (or, for a prerendered
// map, from the sampleFrame sheet), then its four facts: the base terrain and its secondary terrain,
// replaced by a hex-terrain side type (a stream, a ditch) on an open hex, then by the help name
// and values of a non-selectable object on the hex (latest id wins). The side section shows the
// first other hex-side terrain on any side, with its edge tiles placed where the map draws them.
#include "gameui/panels/TerrainView.h"

#include "gameui/common/HudSupport.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "art/Frames.h"
#include "components/Blueprint.h"
#include "components/BridgeComponent.h"
#include "components/CoverComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SelectableComponent.h"
#include "components/StaticDrawComponent.h"
#include "core/Config.h"
#include "gamerules/HexGeometry.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentation.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "utils/Strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <set>

namespace gameui {

namespace {

using staticmodel::HexSideTerrainDrawMode;
using staticmodel::HexSideTerrainEffectType;
using staticmodel::HexSideTerrainType;
using staticmodel::HexTerrainType;
using staticmodel::SecondaryHexTerrainType;

// Serves both as the folder in the frame names and as the folder and file name of the sheet that
// update loads.
constexpr std::string_view kSampleSheet = "prerendered-terrain-samples";
// The hex height in map units. placeEdgeImage divides by it, so a distance of 1.3333334 spans the
// full height of the side section's base picture.
constexpr float kTerrainHexHeight = 1.3333334f;
// One image for each hex side. showEdgeTiles indexes the images by side and relies on this exact
// number.
constexpr size_t kEdgeImages = 6;
// The corner masks that have a tile, in the order in which the tiles are loaded: the position of a
// mask here is the index of its tile. Values below 64 belong to corner 3, and the same twelve
// values plus 64 belong to corner 0. Mask 9, for instance, is at index 5, and its counterpart 73
// at index 17. See showJoiningTiles for the bits.
constexpr std::array<int, 24> kJoiningMasks{
    1, 2, 4, 6, 8, 9, 16, 18, 24, 32, 33, 36, 65, 66, 68, 70, 72, 73, 80, 82, 88, 96, 97, 100};

// True for the three modes drawn with separate edge tiles, EdgeNonJoining included. Terrain in
// another mode is shown as one whole picture in the side section.
bool isJoiningMode(HexSideTerrainDrawMode mode)
{
    return mode == HexSideTerrainDrawMode::EdgeNonJoining || mode == HexSideTerrainDrawMode::EdgeJoiningNonDirected
        || mode == HexSideTerrainDrawMode::EdgeJoiningDirected;
}

bool isPathTerrain(HexSideTerrainType type)
{
    return type == HexSideTerrainType::Road || type == HexSideTerrainType::PavedRoad || type == HexSideTerrainType::Trail
        || type == HexSideTerrainType::Motorway;
}

// The first hex-side terrain on any side of the hex (in type order) whose effect is (or, with
// `other`, is not) HexTerrain.
const staticmodel::HexSideTerrain* firstSideTerrain(const staticmodel::Hex& hex, const staticmodel::Mod& mod, bool other)
{
    for (int t = 0; t < staticmodel::HexSideTerrainTypeCount; ++t) {
        const auto type = static_cast<HexSideTerrainType>(t);
        const bool hexTerrain = staticmodel::hexSideTerrainEffectOf(type) == HexSideTerrainEffectType::HexTerrain;
        // Skips the wrong group: with `other` false a type must have the HexTerrain effect to
        // pass, with `other` true it must not have it.
        if (hexTerrain == other || !hex.hasHexSideTerrainAnySide(type))
            continue;
        // A type without an entry in the mod does not end the search; the next type on the hex
        // gets its turn.
        if (const staticmodel::HexSideTerrain* terrain = mod.hexSideTerrains().get(type))
            return terrain;
    }
    return nullptr;
}

// Picks the woods sample by density; dense woods have a second drawing for variant 1. The result
// is empty for a hex without woods, and sampleNames tests for that.
std::string treesSample(const staticmodel::Hex& hex)
{
    switch (hex.secondaryType()) {
    case SecondaryHexTerrainType::LightWoods:
        return "trees-b";
    case SecondaryHexTerrainType::MediumWoods:
        return "trees-d";
    case SecondaryHexTerrainType::DenseWoods:
        return hex.secondaryVariant() == 1 ? "trees-c" : "trees-a";
    default:
        return std::string();
    }
}

std::string sampleFrame(std::string_view name)
{
    return std::string(kSampleSheet) + "/" + std::string(name) + ".png";
}

// A terrain's kind as a person reads it: the name's words, lower case ("DenseWoods": "dense woods").
std::string terrainWords(const char* name)
{
    std::string words;
    // A null name gives an empty string.
    for (const char* c = name; c != nullptr && *c != '\0'; ++c) {
        // A capital starts a new word, except at the very start, where it would put a space in
        // front of the text. The cast to unsigned char is needed because isupper and tolower are
        // undefined for negative char values.
        if (std::isupper(static_cast<unsigned char>(*c)) != 0 && !words.empty())
            words += ' ';
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return words;
}

// What a terrain that ends movement does to a unit.
std::string terrainStopText(int32_t endsMovement)
{
    switch (static_cast<staticmodel::TerrainEndsMovement>(endsMovement)) {
    case staticmodel::TerrainEndsMovement::OnEnter:
        return "Stops on entering";
    case staticmodel::TerrainEndsMovement::OnEnterAndLeave:
        return "Stops on entering and leaving";
    default:
        // Other kinds have no sentence of their own, so the enum name is turned into words after
        // "Stops".
        return "Stops " + terrainWords(staticmodel::terrainEndsMovementNames.nameOf(static_cast<staticmodel::TerrainEndsMovement>(endsMovement)));
    }
}

} // namespace

// The nodes found by bind, kept as plain pointers into the layout tree. A control the layout lacks
// stays null, so users of a pointer test it first. bind and unbind replace the whole struct, which
// also drops the lists of cloned images.
struct TerrainView::Controls {
    // Looked up under the same node name as `terrain`, once as a sprite and once as an image view,
    // so that showPictures can fill either kind.
    ax::Sprite* terrainSprite = nullptr;
    ax::ui::ImageView* terrain = nullptr;
    ax::ui::ImageView* layer2 = nullptr;
    ax::ui::ImageView* staticItem = nullptr;
    ax::ui::ImageView* staticItem2 = nullptr;
    ax::ui::ImageView* nonSelectable = nullptr;
    ax::ui::ImageView* nonSelectable2 = nullptr;
    ax::ui::ImageView* overlay = nullptr;
    // A pool that starts with the layout's one tree image and grows by clones in showTrees; it
    // does not shrink until the next bind or unbind.
    std::vector<ax::ui::ImageView*> trees;
    ax::ui::Text* type = nullptr;
    ax::ui::Text* los = nullptr;
    ax::ui::Text* cover = nullptr;
    ax::ui::Text* movement = nullptr;
    ax::ui::ImageView* panel = nullptr;
    ax::ui::ImageView* panelHidden = nullptr;
    ax::ui::ScrollView* sideScroll = nullptr;
    ax::ui::ImageView* sideTerrain = nullptr;
    ax::ui::ImageView* sideTerrain2 = nullptr;
    // Empty if the layout has no edge image; otherwise filled up to kEdgeImages by bind, or left
    // at one if that image has no parent.
    std::vector<ax::ui::ImageView*> edges;
    ax::ui::Text* sideType = nullptr;
    ax::ui::Text* sideCoverTitle = nullptr;
    ax::ui::Text* sideCover = nullptr;
    ax::ui::Text* sideMovementTitle = nullptr;
    ax::ui::Text* sideMovement = nullptr;
};

TerrainView::TerrainView(bool upperCase, core::Config& config, bool showNeutralValues, const staticmodel::Mod& mod,
    staticmodel::BlueprintHelp& blueprintHelp, const art::Frames& frames)
    : m_upperCase(upperCase)
    , m_config(config)
    , m_showNeutralValues(showNeutralValues)
    , m_mod(mod)
    , m_blueprintHelp(blueprintHelp)
    , m_frames(frames)
    , m_controls(std::make_unique<Controls>())
{
    // The listener holds `this` and is registered under it as the key, so the destructor has to
    // remove it. It stays registered between unbind and the next bind, when applySetting finds
    // null panels and does nothing to them.
    m_config.addListener("show-terrain-view", this, [this](std::string_view) { applySetting(); });
}

TerrainView::~TerrainView()
{
    m_config.removeListener("show-terrain-view", this);
}

// Attaches the view to a world and a layout and starts with no hex shown. Only addresses of the
// arguments are kept, so they must stay alive until unbind or the next bind. It can be called
// again without unbind, since the controls and the sheet flag are reset here.
void TerrainView::bind(const staticmodel::World& world, const staticview::WorldRepresentation& representation,
    ax::Node* root, const state::EntityManager& entities, logic::PositionInfo& positions)
{
    m_world = &world;
    m_representation = &representation;
    m_entities = &entities;
    m_positions = &positions;
    // Makes the next update on a prerendered map ask for the sample sheet again.
    m_sampleSheetLoaded = false;
    Controls& c = *m_controls;
    c = Controls{};
    c.terrainSprite = menuui::findChildSprite(root, "imageTerrain");
    c.terrain = menuui::findChildImageView(root, "imageTerrain");
    c.layer2 = menuui::findChildImageView(root, "imageTerrainLayer2");
    c.staticItem = menuui::findChildImageView(root, "imageTerrainStaticItem");
    c.staticItem2 = menuui::findChildImageView(root, "imageTerrainStaticItem2");
    c.nonSelectable = menuui::findChildImageView(root, "imageTerrainNonSelectableEntity");
    c.nonSelectable2 = menuui::findChildImageView(root, "imageTerrainNonSelectableEntity2");
    c.overlay = menuui::findChildImageView(root, "imageTerrainOverlay");
    // Only the first tree is taken here; how many are needed depends on the woods, so showTrees
    // clones the rest on demand.
    if (ax::ui::ImageView* tree = menuui::findChildImageView(root, "imageTerrainTree"))
        c.trees.push_back(tree);
    c.type = menuui::findChildText(root, "textTerrainType");
    c.los = menuui::findChildText(root, "textTerrainLOS");
    c.cover = menuui::findChildText(root, "textTerrainCover");
    c.movement = menuui::findChildText(root, "textTerrainMovement");
    c.panel = menuui::findChildImageView(root, "panelTerrain");
    c.panelHidden = menuui::findChildImageView(root, "panelTerrainHidden");
    c.sideScroll = menuui::findChildScrollView(root, "sideTerrainScrollView");
    c.sideTerrain = menuui::findChildImageView(root, "imageSideTerrain");
    c.sideTerrain2 = menuui::findChildImageView(root, "imageSideTerrain2");
    if (ax::ui::ImageView* edge = menuui::findChildImageView(root, "imageEdgeTerrain")) {
        c.edges.push_back(edge);
        ax::Node* parent = edge->getParent();
        // Clones need a parent to be added to. Without one the list stays at a single image, and
        // showEdgeTiles then draws no tiles by side.
        while (parent != nullptr && c.edges.size() < kEdgeImages) {
            auto* copy = static_cast<ax::ui::ImageView*>(edge->clone());
            parent->addChild(copy);
            c.edges.push_back(copy);
        }
    }
    c.sideType = menuui::findChildText(root, "textSideTerrainType");
    c.sideCoverTitle = menuui::findChildText(root, "textSideTerrainCoverTitle");
    c.sideCover = menuui::findChildText(root, "textSideTerrainCover");
    c.sideMovementTitle = menuui::findChildText(root, "textSideTerrainMovementTitle");
    c.sideMovement = menuui::findChildText(root, "textSideTerrainMovement");
    m_scale = 1.0f;
    // Ratio of the panel's picture width to the mod's hex width. With a picture 64 wide and a hex
    // 128 wide it is 0.5, and loadPicture shrinks its frames by that factor.
    if (c.terrain != nullptr)
        m_scale = c.terrain->getContentSize().width / static_cast<float>(m_mod.getHexSize()[0]);
    // The largest index stands for no hex; this clears the facts, the object pictures and the side
    // section of the new layout.
    update(0xFFFFFFFFu);
    // update calls this only when the shown state changes, so a freshly bound panel needs a call
    // of its own.
    applySetting();
    setSideSectionVisible(false);
}

// Forgets the world and the layout. With the pointers null, update returns at once until bind is
// called again.
void TerrainView::unbind()
{
    m_world = nullptr;
    m_representation = nullptr;
    m_entities = nullptr;
    m_positions = nullptr;
    *m_controls = Controls{};
}

// Chooses between the panel and its hidden form. With the setting off only panelHidden shows; with
// it on, panel shows once there is a hex, and without a hex neither does. Reads m_showsHex, so
// update sets that first.
void TerrainView::applySetting()
{
    const bool shown = m_config.getBool("show-terrain-view");
    // A panel with no hex to tell of would stand empty over the map.
    if (m_controls->panel != nullptr)
        m_controls->panel->setVisible(shown && m_showsHex);
    if (m_controls->panelHidden != nullptr)
        m_controls->panelHidden->setVisible(!shown);
}

// Moves both forms together, so that switching the setting does not make the panel jump.
void TerrainView::setPositionY(float y)
{
    for (ax::ui::ImageView* panel : {m_controls->panel, m_controls->panelHidden})
        if (panel != nullptr)
            panel->setPositionY(y);
}

// Lines up the top edges of both forms at the same height, whichever one is visible.
void TerrainView::placeBelow(float extent)
{
    placeTopAt(m_controls->panel, extent);
    placeTopAt(m_controls->panelHidden, extent);
}

// Writes the text and also makes it visible, undoing an earlier hideText. An empty value therefore
// clears a text but leaves the control shown.
void TerrainView::setText(ax::ui::Text* text, std::string_view value) const
{
    if (text == nullptr)
        return;
    text->setString(m_upperCase ? vdl::utils::toUpperAscii(value) : std::string(value));
    text->setVisible(true);
}

void TerrainView::hideText(ax::ui::Text* text) const
{
    if (text != nullptr)
        text->setVisible(false);
}

// Loads a frame into an image view and sizes it to the panel. Returns false, with the view
// untouched, for a null view, an empty name or an unknown frame. Visibility is left to the caller.
bool TerrainView::loadPicture(ax::ui::ImageView* view, std::string_view frame) const
{
    if (view == nullptr || frame.empty())
        return false;
    ax::SpriteFrame* found = m_frames.findFrame(frame);
    if (found == nullptr)
        return false;
    view->setIgnoreSize(true);
    view->loadImage(frame, ax::ui::Widget::TextureResType::PLIST);
    // While the size is ignored the widget follows its texture, so this must be switched off
    // before the scaled size is set. The frame's original size is used, which counts the trimmed
    // border: 128 pixels at a scale of 0.5 become 64.
    view->setIgnoreSize(false);
    view->setContentSize(found->getOriginalSizeInPixels() * m_scale);
    return true;
}

// Works out the sample frames for a hex of a prerendered map. The second picture is chosen in
// order: a side terrain with the HexTerrain effect, then a secondary terrain drawn as an overlay,
// then woods. If none fits, the name stays empty and showPictures hides that layer.
TerrainView::SampleNames TerrainView::sampleNames(const staticmodel::Hex& hex, const staticmodel::Mod& mod)
{
    SampleNames names;
    names.base = sampleFrame("hex-" + hex.terrain().tileName());
    const std::string trees = treesSample(hex);
    const staticmodel::HexSideTerrain* hexSide = firstSideTerrain(hex, mod, false);
    if (hexSide != nullptr && !hexSide->name().empty()) {
        // Woods take precedence over the side terrain's own sample when the hex has both.
        names.second = trees.empty() ? sampleFrame("hex-side-" + hexSide->name()) : sampleFrame(trees);
    } else if (hex.secondaryTerrain().tiles() == staticmodel::TerrainTiles::Overlay) {
        std::string name = hex.secondaryTerrain().name();
        // Fields have two samples: variant 1 gives "hex-secondary-fields-b", any other variant
        // "hex-secondary-fields-a".
        if (name == "fields")
            name = hex.secondaryVariant() == 1 ? "fields-b" : "fields-a";
        names.second = sampleFrame("hex-secondary-" + name);
    } else if (!trees.empty()) {
        names.second = sampleFrame(trees);
    }
    // Used only by the side section, so it may name a different terrain from the second picture.
    if (const staticmodel::HexSideTerrain* side = firstSideTerrain(hex, mod, true))
        names.sideSecond = sampleFrame("hex-side-" + side->name());
    return names;
}

// Shows the hex with this index, or no hex for 0xFFFFFFFF. An index for which the world returns
// null is treated as no hex too. The steps run in a fixed order, since later ones overwrite texts
// and pictures set by earlier ones.
void TerrainView::update(uint32_t index)
{
    if (m_world == nullptr || m_representation == nullptr)
        return;
    const bool prerendered = m_representation->isPrerendered();
    // The sheet must be in the frame cache before the sample frames are looked up. It is added on
    // the first update of a prerendered map and not again until the next bind.
    if (prerendered && !m_sampleSheetLoaded) {
        const std::string sheet = std::string(kSampleSheet) + "/" + std::string(kSampleSheet) + ".plist";
        ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        m_sampleSheetLoaded = true;
    }
    const staticmodel::Hex* hex = index == 0xFFFFFFFFu ? nullptr : m_world->hexAt(static_cast<int32_t>(index));
    // The panel's visibility depends on whether there is a hex, not on which one, so it is
    // refreshed only when that changes.
    if (m_showsHex != (hex != nullptr)) {
        m_showsHex = hex != nullptr;
        applySetting();
    }
    if (hex != nullptr) {
        SampleNames samples;
        if (prerendered) {
            samples = sampleNames(*hex, m_mod);
        } else if (const auto* art = m_representation->hex(hex->index())) {
            // A missing frame becomes an empty name, which loadPicture refuses.
            samples.base = art->groundFrame != nullptr ? *art->groundFrame->text : std::string();
            samples.second = art->secondFrame != nullptr ? *art->secondFrame->text : std::string();
            // A map that is not prerendered has one second frame, shared by the main picture and
            // the side section.
            samples.sideSecond = samples.second;
        }
        showPictures(*hex, samples);
        showFacts(*hex);
        // Must come after showPictures: if the hex has a side section, it hides the second layer
        // that showPictures may just have shown.
        showSideSection(*hex, samples);
    } else {
        for (ax::ui::Text* text : {m_controls->type, m_controls->los, m_controls->cover, m_controls->movement})
            hideText(text);
        // Nor does the side section keep telling of a hex no longer shown.
        hideSideSection();
    }
    // Runs last so that the name and values of an object replace the terrain facts written above.
    // With a null hex it only hides the object pictures.
    showObjects(hex);
}

void TerrainView::showPictures(const staticmodel::Hex& hex, const SampleNames& samples)
{
    Controls& c = *m_controls;
    ax::Sprite* ground = m_representation->groundSprite(hex.index());
    if (ground != nullptr) {
        if (c.terrainSprite != nullptr) {
            c.terrainSprite->setSpriteFrame(ground->getSpriteFrame());
            c.terrainSprite->setVisible(true);
        }
        if (c.overlay != nullptr)
            c.overlay->setVisible(true);
    } else {
        // Without a ground sprite the terrain and its overlay are hidden first; a base picture
        // that loads just below turns them on again.
        for (ax::Node* node : std::initializer_list<ax::Node*>{c.terrainSprite, c.terrain, c.overlay})
            if (node != nullptr)
                node->setVisible(false);
    }
    if (loadPicture(c.terrain, samples.base)) {
        c.terrain->setVisible(true);
        if (c.overlay != nullptr)
            c.overlay->setVisible(true);
    }
    if (c.layer2 != nullptr) {
        if (samples.second.empty())
            c.layer2->setVisible(false);
        else if (loadPicture(c.layer2, samples.second))
            c.layer2->setVisible(true);
    }
    if (c.staticItem != nullptr) {
        const auto* art = m_representation->hex(hex.index());
        // No art for the hex and art without a static item are handled alike.
        if (art == nullptr || art->staticItemFrame == nullptr) {
            c.staticItem->setVisible(false);
        } else {
            c.staticItem->loadImage(*art->staticItemFrame->text, ax::ui::Widget::TextureResType::PLIST);
            c.staticItem->setVisible(true);
        }
    }
    showTrees(hex);
}

// Draws the trees of the woods type, using the images in c.trees as a pool. All are hidden first,
// then the first ones are filled and shown. With one image and three trees to draw, two clones are
// added; a later hex with two trees leaves the third hidden.
void TerrainView::showTrees(const staticmodel::Hex& hex)
{
    Controls& c = *m_controls;
    for (ax::ui::ImageView* tree : c.trees)
        tree->setVisible(false);
    if (c.trees.empty())
        return;
    staticview::WorldRepresentation::Woods woods;
    switch (hex.secondaryType()) {
    case SecondaryHexTerrainType::LightWoods:
        woods = staticview::WorldRepresentation::Woods::Light;
        break;
    case SecondaryHexTerrainType::MediumWoods:
        woods = staticview::WorldRepresentation::Woods::Medium;
        break;
    case SecondaryHexTerrainType::DenseWoods:
        woods = staticview::WorldRepresentation::Woods::Dense;
        break;
    default:
        // Other terrain has no trees. Leaving here also ensures that `woods` has a value further
        // down.
        return;
    }
    const ax::Vec2 spacing = m_mod.getPointsPerMapUnit();
    // Vertical points per map unit relative to horizontal ones, since tree offsets are scaled by
    // the picture's width on both axes. A zero width falls back to 1 to avoid a division by zero.
    const float aspect = spacing.x != 0.0f ? spacing.y / spacing.x : 1.0f;
    size_t k = 0;
    for (const staticview::TreeSprite& tree : m_representation->trees(woods)) {
        // Trees that cannot be drawn are skipped before an image is taken, so they use up none of
        // the pool.
        if (tree.frame == nullptr)
            continue;
        ax::SpriteFrame* frame = m_frames.findFrame(*tree.frame->text);
        if (frame == nullptr)
            continue;
        // The pool is used up: clone its first image, or stop if there is no parent to hold the
        // clone.
        if (k == c.trees.size()) {
            ax::Node* parent = c.trees.front()->getParent();
            if (parent == nullptr)
                break;
            auto* copy = static_cast<ax::ui::ImageView*>(c.trees.front()->clone());
            parent->addChild(copy);
            c.trees.push_back(copy);
        }
        ax::ui::ImageView* image = c.trees[k++];
        // Must precede getContentSize, because loading sets the size that the position is worked
        // out from.
        loadPicture(image, *tree.frame->text);
        const ax::Size size = image->getContentSize();
        // With a width of 40, an aspect of 0.75, an offset of (0.5, 0.25) and no frame offset, the
        // tree goes to (20, 7.5).
        image->setPosition({size.width * tree.offset.x - frame->getOffset().x,
            aspect * size.width * tree.offset.y - frame->getOffset().y});
        image->setVisible(true);
    }
}

// Writes the movement fact for a value of TerrainEndsMovement. Zero means no effect, which is
// spelled out or hidden depending on m_showNeutralValues. Shared by the terrain, side terrain and
// object steps, so they treat zero alike.
void TerrainView::setMovement(int32_t endsMovement)
{
    if (endsMovement == 0) {
        if (m_showNeutralValues)
            setText(m_controls->movement, "No effect");
        else
            hideText(m_controls->movement);
        return;
    }
    setText(m_controls->movement, terrainStopText(endsMovement));
}

// Follows the same rule as setMovement: zero cover is hidden unless neutral values are wanted, and
// then its name is shown.
void TerrainView::setCover(int32_t cover)
{
    if (cover == 0 && !m_showNeutralValues)
        hideText(m_controls->cover);
    else
        setText(m_controls->cover, staticmodel::terrainCoverNames.nameOf(static_cast<staticmodel::TerrainCover>(cover)));
}

void TerrainView::showFacts(const staticmodel::Hex& hex)
{
    Controls& c = *m_controls;
    const HexTerrainType base = hex.terrainType();
    const SecondaryHexTerrainType secondary = hex.secondaryType();
    const std::string baseName = terrainWords(staticmodel::hexTerrainTypeNames.nameOf(base));
    const std::string secondaryName = terrainWords(staticmodel::secondaryHexTerrainTypeNames.nameOf(secondary));
    // An open base says nothing of its own once there is a secondary terrain: Open with DenseWoods
    // reads "dense woods", while another base is joined to it with a plus sign.
    if (secondary == SecondaryHexTerrainType::None)
        setText(c.type, baseName);
    else if (base == HexTerrainType::Open)
        setText(c.type, secondaryName);
    else
        setText(c.type, baseName + " + " + secondaryName);

    if (hex.terrain().blocksLineOfSight() || staticmodel::secondaryTerrainBlocksSight(secondary))
        setText(c.los, "Blocks LOS");
    else
        setText(c.los, m_showNeutralValues ? "No effect" : "");

    setCover(static_cast<int32_t>(hex.secondaryTerrain().softCover()));

    // A base that decides movement by itself takes precedence over whatever the secondary terrain
    // does.
    if (base == HexTerrainType::Water)
        setText(c.movement, "Water");
    else if (base == HexTerrainType::Impassable || base == HexTerrainType::Blocked)
        setText(c.movement, "No Entry");
    else
        setMovement(static_cast<int32_t>(hex.secondaryTerrain().endsMovement()));

    // Only a bare open hex lets a side terrain take over. It then replaces the type, movement and
    // cover set above; the line-of-sight text stays as it was.
    if (secondary != SecondaryHexTerrainType::None || base != HexTerrainType::Open)
        return;
    if (const staticmodel::HexSideTerrain* side = firstSideTerrain(hex, m_mod, false)) {
        setText(c.type, terrainWords(staticmodel::hexSideTerrainTypeNames.nameOf(side->type())));
        setMovement(static_cast<int32_t>(side->hexTerrainEffect()));
        setCover(static_cast<int32_t>(side->hexTerrainSoftCover()));
    }
}

void TerrainView::showObjects(const staticmodel::Hex* hex)
{
    Controls& c = *m_controls;
    // Hidden before the early return, so an object from the previous hex does not linger.
    for (ax::ui::ImageView* picture : {c.nonSelectable, c.nonSelectable2})
        if (picture != nullptr)
            picture->setVisible(false);
    if (hex == nullptr || m_positions == nullptr || m_entities == nullptr)
        return;
    using components::ComponentType;
    const uint64_t draw = components::componentBit(ComponentType::StaticDraw);
    std::set<uint32_t> found;
    // Each pass pairs StaticDraw with one further component. The passes collect into one set, so
    // an entity found by several of them is handled once.
    for (ComponentType with : {ComponentType::Cover, ComponentType::Bridge, ComponentType::Obstruction, ComponentType::CloseWeapon})
        m_positions->collectEntitiesInHex(hex, draw | components::componentBit(with), found);
    // The set runs in ascending id order, and each object overwrites what earlier ones wrote. A
    // value that a later object does not set keeps the text from before.
    for (uint32_t id : found) {
        // Selectable entities are left out, as are those whose blueprint has no help name for this
        // purpose.
        if (m_entities->getComponent<components::SelectableComponent>(id) != nullptr)
            continue;
        const components::Blueprint* blueprint = m_entities->getBlueprint(id);
        if (blueprint == nullptr)
            continue;
        const staticmodel::BlueprintHelpEntry* help =
            m_blueprintHelp.find(vdl::utils::StringPool::intern(blueprint->name()));
        if (help == nullptr || help->nonSelectableName == nullptr)
            continue;
        setText(c.type, *help->nonSelectableName->text);
        const auto* drawn = m_entities->getComponent<components::StaticDrawComponent>(id);
        // The two pictures are used as a pair; if either control is missing, only the texts are
        // changed.
        if (c.nonSelectable != nullptr && c.nonSelectable2 != nullptr && drawn != nullptr) {
            if (drawn->bottomImage != nullptr) {
                c.nonSelectable->loadImage(*drawn->bottomImage->text, ax::ui::Widget::TextureResType::PLIST);
                c.nonSelectable->setVisible(true);
            }
            // There are two controls for up to three images: the bottom one goes into the first,
            // and the middle one, or failing that the top one, into the second.
            const auto second = drawn->middleImage != nullptr ? drawn->middleImage : drawn->topImage;
            if (second != nullptr) {
                c.nonSelectable2->loadImage(*second->text, ax::ui::Widget::TextureResType::PLIST);
                c.nonSelectable2->setVisible(true);
            }
        }
        if (const auto* cover = m_entities->getComponent<components::CoverComponent>(id))
            setText(c.cover, staticmodel::terrainCoverNames.nameOf(cover->s));
        // A bridge comes before an obstruction when an entity is both.
        if (m_entities->getComponent<components::BridgeComponent>(id) != nullptr) {
            setText(c.movement, "Bridge");
        } else if (const auto* obstruction = m_entities->getComponent<components::ObstructionComponent>(id)) {
            // An obstruction that ends movement says so; otherwise the name of its
            // interpenetration type is shown, and without a name it counts as no effect.
            if (obstruction->endsMovement != staticmodel::TerrainEndsMovement::None) {
                setMovement(static_cast<int32_t>(obstruction->endsMovement));
            } else {
                const std::string name = obstruction->interpenetration != nullptr
                    ? m_mod.interpenetrationTypes().nameOf(*obstruction->interpenetration)
                    : std::string();
                if (!name.empty())
                    setText(c.movement, name);
                else
                    setMovement(0);
            }
        }
    }
}

// Shows or hides the side section and resizes the panel to match. Without the scroll view there is
// no side section, and neither the panel nor the texts are touched.
void TerrainView::setSideSectionVisible(bool visible)
{
    Controls& c = *m_controls;
    if (c.sideScroll == nullptr)
        return;
    c.sideScroll->setVisible(visible);
    if (c.panel != nullptr) {
        // The panel hangs from its top edge (below the event log): it grows and shrinks downwards.
        const float top = c.panel->getBoundingBox().getMaxY();
        const float height = c.sideScroll->getContentSize().height;
        // Room for two sections or for one, with margins: a scroll height of 100 gives 224 when
        // visible and 116 when not.
        c.panel->setContentSize({c.panel->getContentSize().width, visible ? 2.0f * height + 24.0f : height + 16.0f});
        // The children are laid out again for the new size, and then the panel is put back at its
        // old top edge.
        menuui::applyChildLayouts(c.panel);
        placeTopAt(c.panel, top);
    }
    for (ax::ui::Text* text : {c.sideType, c.sideCoverTitle, c.sideCover, c.sideMovementTitle, c.sideMovement})
        if (text != nullptr)
            text->setVisible(visible);
}

// Hides the section along with its edge tiles, which setSideSectionVisible leaves alone.
void TerrainView::hideSideSection()
{
    Controls& c = *m_controls;
    if (c.sideScroll == nullptr)
        return;
    setSideSectionVisible(false);
    if (c.edges.size() == kEdgeImages)
        for (ax::ui::ImageView* edge : c.edges)
            edge->setVisible(false);
}

// Fills the section with the first side terrain whose effect is not HexTerrain, or hides it if the
// hex has none. The base picture is loaded before the edge tiles because placeEdgeImage measures
// from its position and size.
void TerrainView::showSideSection(const staticmodel::Hex& hex, const SampleNames& samples)
{
    Controls& c = *m_controls;
    if (c.sideScroll == nullptr)
        return;
    const staticmodel::HexSideTerrain* side = firstSideTerrain(hex, m_mod, true);
    if (side == nullptr) {
        hideSideSection();
        return;
    }
    setSideSectionVisible(true);
    // While the side section is shown, the second layer of the main picture is left out.
    if (c.layer2 != nullptr)
        c.layer2->setVisible(false);
    loadPicture(c.sideTerrain, samples.base);
    if (c.sideTerrain2 != nullptr) {
        c.sideTerrain2->setVisible(false);
        // Terrain drawn by edge tiles gets no whole picture here, since showEdgeTiles puts its
        // tiles over the base.
        if (!isJoiningMode(side->drawMode()) && loadPicture(c.sideTerrain2, samples.sideSecond))
            c.sideTerrain2->setVisible(true);
    }
    setText(c.sideType, side->displayName());
    // The text depends only on whether the type is a road, trail or motorway; the terrain's own
    // movement value is not read here.
    setText(c.sideMovement, isPathTerrain(side->type()) ? "Road" : "Stops on Crossing");
    setText(c.sideCover, staticmodel::terrainCoverNames.nameOf(side->softCover()));
    showEdgeTiles(hex, *side);
}

// Puts a tile at a point given in map units from the hex centre, scaled to the side section's base
// picture. Without that picture the origin and the size are zero, and all points fall together.
void TerrainView::placeEdgeImage(ax::ui::ImageView* image, std::string_view frame, ax::Vec2 point)
{
    const ax::ui::ImageView* base = m_controls->sideTerrain;
    const ax::Vec2 origin = base != nullptr ? base->getPosition() : ax::Vec2::ZERO;
    const ax::Size size = base != nullptr ? base->getContentSize() : ax::Size();
    loadPicture(image, frame);
    // With a picture 96 high, a point at y = 0.6666667 lies 48 above the origin.
    const float y = point.y * size.height / kTerrainHexHeight;
    image->setPosition({origin.x + point.x * size.width / staticmodel::kHexWidth, origin.y + y});
    image->setVisible(true);
    // Tiles further down get a higher order and cover those above them. With an origin at 50, a
    // tile at y = 20 gets 230 and one at y = -20 gets 270.
    image->setLocalZOrder(static_cast<int32_t>(origin.y - y + 200.0f));
}

// Draws the side terrain according to its mode: nothing for modes without edge tiles, tiles set at
// corners for EdgeJoiningDirected, and one tile per side for the other two.
void TerrainView::showEdgeTiles(const staticmodel::Hex& hex, const staticmodel::HexSideTerrain& terrain)
{
    Controls& c = *m_controls;
    const HexSideTerrainDrawMode mode = terrain.drawMode();
    const auto hideEdges = [&] {
        for (ax::ui::ImageView* edge : c.edges)
            edge->setVisible(false);
    };
    // A frame of the green sheet, else of the plain one; empty when neither has it.
    const auto edgeFrame = [&](const std::string& name) -> std::string {
        // The order matters: a frame found in the green sheet is used even if the plain one has it
        // too.
        for (const char* folder : {"core-ingame-4444-green/", "core-ingame-4444/"})
            if (m_frames.findFrame(folder + name) != nullptr)
                return folder + name;
        return std::string();
    };
    if (!isJoiningMode(mode)) {
        hideEdges();
        return;
    }
    if (mode == HexSideTerrainDrawMode::EdgeJoiningDirected) {
        hideEdges();
        std::vector<std::string> tiles;
        for (int mask : kJoiningMasks) {
            char digits[8];
            // The mask is padded to three digits in the frame name, so 9 becomes "009".
            std::snprintf(digits, sizeof digits, "%03d", mask);
            std::string frame = edgeFrame(terrain.name() + digits + ".png");
            // Stops at the first missing frame instead of skipping it, because a gap would shift
            // later tiles away from their index in kJoiningMasks.
            if (frame.empty())
                break;
            tiles.push_back(std::move(frame));
        }
        // Counts the edge images handed out over all the calls below, so that no call takes an
        // image already in use. Tiles beyond the number of images are dropped.
        size_t used = 0;
        showJoiningTiles(hex, terrain, tiles, ax::Vec2::ZERO, used);
        // showJoiningTiles covers only corners 0 and 3 of a hex. The other corners of this one are
        // drawn from its neighbours: corner 1 from neighbour 0, corner 2 from neighbour 2, corner
        // 4 from neighbour 3 and corner 5 from neighbour 5. The difference of the centres moves
        // their tiles to the right place.
        for (int side : {0, 2, 3, 5})
            if (const staticmodel::Hex* next = hex.neighbour(side))
                showJoiningTiles(*next, terrain, tiles, next->centre() - hex.centre(), used);
        return;
    }
    // Image j belongs to side j, so the full set is required.
    if (c.edges.size() != kEdgeImages)
        return;
    for (int j = 0; j < 6; ++j) {
        ax::ui::ImageView* image = c.edges[static_cast<size_t>(j)];
        image->setVisible(false);
        // The terrain may be recorded on this hex or on the one across the side; either is enough
        // here, unlike in the directed mode.
        if (!hex.hasHexSideTerrainEitherSide(terrain.type(), j))
            continue;
        // Opposite sides run parallel and share a tile: sides 1 and 4 both give 98, so the frame
        // name ends in "-98-0.png".
        const std::string frame = edgeFrame(terrain.name() + "-" + std::to_string(97 + j % 3) + "-0.png");
        if (!frame.empty())
            placeEdgeImage(image, frame, gamerules::hexSideMidpoint(ax::Vec2::ZERO, j));
    }
}

// Draws the tiles at corners 0 and 3 of one hex. Three edges meet at a corner and each has two
// bits, one for the hex on either side of it, so the mask tells which edges carry the terrain and
// from which side. `used` is advanced for each tile placed and is shared with the caller's other
// calls.
void TerrainView::showJoiningTiles(const staticmodel::Hex& hex, const staticmodel::HexSideTerrain& terrain,
    const std::vector<std::string>& tiles, ax::Vec2 offset, size_t& used)
{
    const HexSideTerrainType type = terrain.type();
    // Asks one hex about its own side only. A null neighbour at the map's border counts as having
    // no terrain.
    const auto has = [type](const staticmodel::Hex* h, int side) { return h != nullptr && h->hasHexSideTerrain(side, type); };
    const staticmodel::Hex* n0 = hex.neighbour(0);
    const staticmodel::Hex* n2 = hex.neighbour(2);
    const staticmodel::Hex* n3 = hex.neighbour(3);
    const staticmodel::Hex* n5 = hex.neighbour(5);
    // The 64 marks corner 0, whose tiles differ from those of corner 3. Terrain on this hex's side
    // 0 alone gives 64 + 8 = 72; with side 5 as well it is 88.
    int vertex0 = 64 + (has(n5, 1) ? 1 : 0) + (has(n0, 4) ? 2 : 0) + (has(n0, 3) ? 4 : 0) + (has(&hex, 0) ? 8 : 0)
        + (has(&hex, 5) ? 16 : 0);
    // The bare 64 means that no edge at this corner carries the terrain, so there is nothing to
    // draw.
    bool draw0 = vertex0 > 64;
    if (has(n5, 2)) {
        vertex0 += 32;
        draw0 = true;
    }
    // Corner 3 uses the same six bits without the 64: sides 2 and 3 of this hex give 1 + 32 = 33.
    const int vertex3 = (has(&hex, 2) ? 1 : 0) + (has(n2, 5) ? 2 : 0) + (has(n2, 4) ? 4 : 0) + (has(n3, 1) ? 8 : 0)
        + (has(n3, 0) ? 16 : 0) + (has(&hex, 3) ? 32 : 0);
    const auto drawTile = [&](int mask, int vertex) {
        const auto at = std::find(kJoiningMasks.begin(), kJoiningMasks.end(), mask);
        const size_t tile = static_cast<size_t>(at - kJoiningMasks.begin());
        // A mask that is not in the table gets index 24, which is past the end of any tile list,
        // so it is left out. Mask 3, both bits of one edge, is such a case. The test also covers a
        // list cut short by a missing frame.
        if (tile >= tiles.size() || used >= m_controls->edges.size())
            return;
        placeEdgeImage(m_controls->edges[used++], tiles[tile], gamerules::hexCorner(ax::Vec2::ZERO, vertex) + offset);
    };
    if (draw0)
        drawTile(vertex0, 0);
    if (vertex3 != 0)
        drawTile(vertex3, 3);
}

} // namespace gameui
