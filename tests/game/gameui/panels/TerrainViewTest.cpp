// The terrain panel's facts over hexes of a small map of the sample mod (ground, secondary
// terrain, hex-side terrains), the neutral values, capitals, the side section and the setting that
// swaps the two panel states.
#include "game/gameui/hud/HudFixture.h"
#include "menuui/UILookup.h"
#include "components/BridgeComponent.h"
#include "components/Blueprint.h"
#include "components/CoverComponent.h"
#include "components/ObstructionComponent.h"
#include "components/StaticDrawComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gameui/panels/TerrainView.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentation.h"
#include "ui/ScrollView.h"

#include <gtest/gtest.h>

namespace terrain_view_test {

using gameui_test::Hud;
using staticmodel::HexSideTerrainType;

// The "s" text of a hex whose sides carry the given (side, type) pairs.
std::string sides(const std::vector<std::pair<int, HexSideTerrainType>>& marks)
{
    // Twelve bytes hold one bit for each pair of side and type. Twelve divides evenly by three, so
    // the encoding below needs no padding and gives 16 characters whatever the marks are; with no
    // marks they are all "A".
    std::array<uint8_t, 12> bytes{};
    for (const auto& [side, type] : marks) {
        // Bits run through all types of side 0, then all of side 1, and so on, with the lowest bit
        // of a byte first. Bit 10, for example, lands in byte 1 (10 >> 3) with the mask 4 (1 <<
        // (10 & 7)). The mark is or-ed in, so a side can carry several types and a repeated pair
        // changes nothing.
        const int bit = side * staticmodel::HexSideTerrainTypeCount + static_cast<int>(type);
        bytes[static_cast<size_t>(bit >> 3)] |= static_cast<uint8_t>(1u << (bit & 7));
    }
    // The standard base64 alphabet: a digit's place in it is its six-bit value.
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make a 24-bit number with the first byte on top, cut from the top into four
        // digits. The bytes 4, 0, 0 give 0x040000, whose digits are 1, 0, 0, 0, so "BAAA".
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int k = 18; k >= 0; k -= 6)
            out += digits[(v >> k) & 63];
    }
    return out;
}

// A terrain view bound to a scene with just the widgets these tests read, over a 4 by 4 map. The
// map argument gives a hex's JSON by its index, 0 to 15; an index left out gets no data of its
// own. The two flags go to the view's constructor, so a test of another setting needs a new Panel.
struct Panel {
    explicit Panel(const std::map<int, std::string>& hexes, bool upperCase = false, bool neutral = false)
        : hud(4, 4, hexes), representation(16)
    {
        hud.add<ax::ui::ImageView>("panelTerrain")->setIgnoreSize(false);
        hud.add<ax::ui::ImageView>("panelTerrainHidden");
        for (const char* name : {"textTerrainType", "textTerrainLOS", "textTerrainCover", "textTerrainMovement",
                 "textSideTerrainType", "textSideTerrainCover", "textSideTerrainMovement"})
            hud.add<ax::ui::Text>(name);
        // The height of 40 enters the panel height expected further down: 2 * 40 + 24 = 104 with
        // the side section open. Change it and those numbers change too.
        hud.add<ax::ui::ScrollView>("sideTerrainScrollView")->setContentSize({100.0f, 40.0f});
        view = std::make_unique<gameui::TerrainView>(upperCase, hud.config, neutral, hud.mod(), help, hud.frames);
        // Binding comes last, when the widgets already hang under the root that is passed in.
        view->bind(*hud.fixture.battle.world, representation, hud.root, hud.entities(), hud.fixture.battle.positions);
    }
    ax::ui::Text* text(const char* name) const { return menuui::findChildText(hud.root, name); }
    // The text as shown: empty when hidden.
    std::string shown(const char* name) const
    {
        // A hidden text gives "(hidden)", so an empty string from here means a text that is
        // visible with nothing in it, as the line-of-sight text of open ground is. The tests rely
        // on telling the two apart.
        ax::ui::Text* t = text(name);
        return t->isVisible() ? t->getString() : "(hidden)";
    }

    // Declaration order matters: the view is handed the hud's parts, the representation and the
    // help, so it stands last, to be made after them and destroyed before them.
    Hud hud;
    staticview::WorldRepresentation representation;
    staticmodel::BlueprintHelp help;
    std::unique_ptr<gameui::TerrainView> view;
};

TEST(TerrainViewTest, TheFactsOfAHex)
{
    // A hex's JSON and the four main texts expected for it, in the form that shown() returns.
    struct Case {
        std::string hex;
        std::string type, los, cover, movement;
    };
    const std::string stream = sides({{1, HexSideTerrainType::Stream}});
    // Two names are joined with " + ", but open ground is not named beside something else: "light
    // woods", not "open + light woods". Where two movement rules meet, the ground's is shown:
    // marsh alone stops on entering and leaving, marsh on water reads "Water". A stream gives its
    // name, cover and movement on open ground, while on the beach the same stream adds nothing.
    // Without an effect the line-of-sight text stays visible and empty, whereas cover and movement
    // are hidden.
    const std::vector<Case> cases{
        {R"({"t2":1})", "light woods", "Blocks LOS", "Partial", "(hidden)"},
        {R"({"t2":2})", "dense woods", "Blocks LOS", "Full", "Stops on entering"},
        {R"({"t":1,"t2":4})", "beach + scrub", "", "(hidden)", "(hidden)"},
        {R"({"t":2,"t2":3})", "water + marsh", "", "(hidden)", "Water"},
        {R"({"t":3})", "impassable", "Blocks LOS", "(hidden)", "No Entry"},
        {R"({"t2":3})", "marsh", "", "(hidden)", "Stops on entering and leaving"},
        {"{\"s\":\"" + stream + "\"}", "stream", "", "Partial", "Stops on entering"},
        {"{\"t\":1,\"s\":\"" + stream + "\"}", "beach", "", "(hidden)", "(hidden)"},
        {"{}", "open", "", "(hidden)", "(hidden)"},
    };
    for (const Case& c : cases) {
        // A new panel for each case, so no text can be left over from the case before.
        Panel p({{5, c.hex}});
        p.view->update(5);
        EXPECT_EQ(p.shown("textTerrainType"), c.type) << c.hex;
        EXPECT_EQ(p.shown("textTerrainLOS"), c.los) << c.hex;
        EXPECT_EQ(p.shown("textTerrainCover"), c.cover) << c.hex;
        EXPECT_EQ(p.shown("textTerrainMovement"), c.movement) << c.hex;
    }
}

TEST(TerrainViewTest, NeutralValuesAreShownWhenTheModAsks)
{
    // Hex 5 has no data, like the last case above, where the same three texts were empty or
    // hidden. With the neutral flag they get words instead.
    Panel p({}, false, true);
    p.view->update(5);
    EXPECT_EQ(p.shown("textTerrainLOS"), "No effect");
    EXPECT_EQ(p.shown("textTerrainCover"), "None");
    EXPECT_EQ(p.shown("textTerrainMovement"), "No effect");
}

TEST(TerrainViewTest, CapitalsWhenTheModBlocksThem)
{
    // The capitals flag is on and the neutral flag off. It changes both the terrain's own name and
    // the fixed phrases, here "light woods" and "Blocks LOS".
    Panel p({{5, R"({"t2":1})"}}, true);
    p.view->update(5);
    EXPECT_EQ(p.shown("textTerrainLOS"), "BLOCKS LOS");
    EXPECT_EQ(p.shown("textTerrainType"), "LIGHT WOODS");
}

TEST(TerrainViewTest, TheSideSectionShowsTheFirstOtherSideTerrain)
{
    // Different types can share a text: a trail reads "Road" as a road does, and a railroad stops
    // a unit as a hedge does. The stream is not among them, since its facts go into the main
    // texts.
    const std::vector<std::pair<HexSideTerrainType, std::string>> cases{
        {HexSideTerrainType::Hedge, "Stops on Crossing"},
        {HexSideTerrainType::Road, "Road"},
        {HexSideTerrainType::Railroad, "Stops on Crossing"},
        {HexSideTerrainType::Trail, "Road"},
    };
    for (const auto& [type, movement] : cases) {
        Panel p({{5, "{\"s\":\"" + sides({{2, type}}) + "\"}"}});
        ax::Node* scroll = menuui::findChildScrollView(p.hud.root, "sideTerrainScrollView");
        // Binding alone already leaves the section folded, before a hex has been given.
        EXPECT_FALSE(scroll->isVisible());
        p.view->update(5);
        EXPECT_TRUE(scroll->isVisible());
        EXPECT_EQ(p.shown("textSideTerrainMovement"), movement) << static_cast<int>(type);
        // Twice the scroll view's height plus room for the titles.
        EXPECT_FLOAT_EQ(menuui::findChildImageView(p.hud.root, "panelTerrain")->getContentSize().height, 104.0f);
        // Hex 6 has no side terrain, so moving on to it must fold the section that hex 5 opened,
        // texts included.
        p.view->update(6);
        EXPECT_FALSE(scroll->isVisible());
        EXPECT_FALSE(p.text("textSideTerrainMovement")->isVisible());
    }
    // The loop compares movement only; the name and cover of a side terrain are checked here, for
    // the hedge.
    Panel hedge({{5, "{\"s\":\"" + sides({{2, HexSideTerrainType::Hedge}}) + "\"}"}});
    hedge.view->update(5);
    EXPECT_EQ(hedge.shown("textSideTerrainType"), "hedge");
    EXPECT_EQ(hedge.shown("textSideTerrainCover"), "Partial");
}

// The panel hangs below the event log: the side section grows and folds it from its top edge down,
// and a cleared selection folds the section, which told of the hex no longer shown.
TEST(TerrainViewTest, ThePanelKeepsItsTopAndAClearFoldsTheSideSection)
{
    Panel p({{5, "{\"s\":\"" + sides({{2, HexSideTerrainType::Hedge}}) + "\"}"}});
    ax::Node* panel = menuui::findChildImageView(p.hud.root, "panelTerrain");
    ax::Node* scroll = menuui::findChildScrollView(p.hud.root, "sideTerrainScrollView");
    panel->setPosition(20.0f, 300.0f);
    // Measured before the first update, so the height the panel had when bound counts as well. The
    // top is position and height together: between 104 and 56 the height changes by 48, and the
    // position has to make up for it according to the anchor.
    const float top = panel->getBoundingBox().getMaxY();
    // The section opens, folds on a clear (0xFFFFFFFF stands for no hex), opens again and folds on
    // a hex without side terrain. Going round more than once would also show a top that drifts a
    // little with each change.
    for (const uint32_t hex : {5u, 0xFFFFFFFFu, 5u, 6u}) {
        SCOPED_TRACE(hex);
        p.view->update(hex);
        const bool side = hex == 5u;
        EXPECT_EQ(scroll->isVisible(), side);
        EXPECT_EQ(p.text("textSideTerrainMovement")->isVisible(), side);
        EXPECT_FLOAT_EQ(panel->getContentSize().height, side ? 104.0f : 56.0f);
        EXPECT_FLOAT_EQ(panel->getBoundingBox().getMaxY(), top) << "the top stays";
    }
}

TEST(TerrainViewTest, NoHexClearsTheFacts)
{
    Panel p({{5, R"({"t2":1})"}});
    p.view->update(5);
    // The update to hex 5 before this fills the texts, so that the clear has something to hide.
    p.view->update(0xFFFFFFFFu);
    for (const char* name : {"textTerrainType", "textTerrainLOS", "textTerrainCover", "textTerrainMovement"})
        EXPECT_FALSE(p.text(name)->isVisible()) << name;
    // The map has 16 hexes, so 99 is past its end. It is treated like no hex: the type text stays
    // hidden.
    p.view->update(99);
    EXPECT_FALSE(p.text("textTerrainType")->isVisible());
}

// The full panel stands only while it tells of a hex: empty, it would only cover the map.
TEST(TerrainViewTest, TheSettingSwapsThePanelStates)
{
    Panel p({});
    ax::Node* full = menuui::findChildImageView(p.hud.root, "panelTerrain");
    ax::Node* hidden = menuui::findChildImageView(p.hud.root, "panelTerrainHidden");
    EXPECT_FALSE(full->isVisible()) << "no hex yet";
    EXPECT_FALSE(hidden->isVisible());
    p.view->update(5);
    EXPECT_TRUE(full->isVisible());
    p.view->update(0xFFFFFFFFu);
    EXPECT_FALSE(full->isVisible()) << "the hex was cleared";
    // The hex is chosen again first, so that the full panel is standing when the setting goes off.
    p.view->update(5);
    // No update follows: the view reacts to the change of the setting itself and swaps the two
    // panels at once.
    p.hud.config.setBool("show-terrain-view", false);
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(hidden->isVisible());
    p.view->update(0xFFFFFFFFu);
    EXPECT_TRUE(hidden->isVisible()) << "the folded tab stays, to unfold the panel";
    // The height is set while the view is folded, and the folded tab follows it.
    p.view->setPositionY(42.0f);
    EXPECT_FLOAT_EQ(hidden->getPositionY(), 42.0f);
    // The tab is showing at this point. A bound view would answer the setting by putting the tab
    // away, so its staying visible proves that the change no longer reaches the widgets.
    p.view->unbind();
    p.hud.config.setBool("show-terrain-view", true); // unbound: the controls are forgotten
    EXPECT_TRUE(hidden->isVisible());
}

TEST(TerrainViewTest, PrerenderedSampleNames)
{
    const std::string stream = sides({{0, HexSideTerrainType::Stream}});
    // Hex 4 has woods, a stream and a hedge, but there are only two names beside the base: the
    // woods take the second, the hedge takes the side one, and the stream goes without. On hex 5,
    // with no woods, the stream takes the second. The variant picks the letter for fields, "a"
    // when it is left out and "b" for 1, while dense woods have one picture whatever the variant.
    Hud hud(4, 4,
        {{0, R"({"t2":7,"t2v":1})"}, {1, R"({"t2":7})"}, {2, R"({"t2":2,"t2v":1})"}, {3, R"({"t2":3})"},
            {4, "{\"t2\":1,\"s\":\"" + sides({{0, HexSideTerrainType::Stream}, {3, HexSideTerrainType::Hedge}}) + "\"}"},
            {5, "{\"t\":1,\"s\":\"" + stream + "\"}"}});
    const staticmodel::World& world = *hud.fixture.battle.world;
    const std::string s = "prerendered-terrain-samples/";
    // The sample mod draws fields and woods as overlays (sample kind 2), marsh over the whole hex.
    const std::vector<std::tuple<int, std::string, std::string, std::string>> cases{
        {0, s + "hex-open.png", s + "hex-secondary-fields-b.png", ""},
        {1, s + "hex-open.png", s + "hex-secondary-fields-a.png", ""},
        {2, s + "hex-open.png", s + "hex-secondary-densewoods.png", ""},
        {3, s + "hex-open.png", "", ""},
        {4, s + "hex-open.png", s + "trees-b.png", s + "hex-side-hedge.png"},
        {5, s + "hex-beach.png", s + "hex-side-stream.png", ""},
    };
    for (const auto& [index, base, second, side] : cases) {
        // Needs no bound view: the names come from the hex and the mod alone.
        const auto names = gameui::TerrainView::sampleNames(*world.hexAt(index), hud.mod());
        EXPECT_EQ(names.base, base) << index;
        EXPECT_EQ(names.second, second) << index;
        EXPECT_EQ(names.sideSecond, side) << index;
    }
}

TEST(TerrainViewTest, ANonSelectableObjectGivesItsHelpNameCoverAndMovement)
{
    Panel p({{5, R"({"t2":1})"}});
    // The help file is read on first use, from a resource folder of the test's own.
    vdl::test::ResourceFolder help;
    // Written before the first update, which is what asks for the names. The keys are the names of
    // the two blueprints made below. This local folder is separate from the panel's own member
    // called help.
    help.write("data/documentation/blueprinthelp.json",
        R"({"abatis": {"nonSelectableName": "Abatis"}, "stone-bridge": {"nonSelectableName": "Stone bridge"}})");
    components::Blueprint abatis("abatis", true);
    components::Blueprint bridge("stone-bridge", true);
    auto& battle = p.hud.fixture.battle;
    battle.placeAt(40, 5);
    p.hud.entities().setBlueprint(40, &abatis);
    battle.add<components::StaticDrawComponent>(40);
    // The light woods of this hex would give "Partial", so "Full" below can only come from the
    // object.
    battle.add<components::CoverComponent>(40).s = staticmodel::TerrainCover::Full;
    // The movement text for an obstruction is the name of its interpenetration type, here "woods".
    battle.add<components::ObstructionComponent>(40).interpenetration = p.hud.mod().interpenetrationTypes().find("woods");
    // Here and for the bridge below, the positions are marked only after the object has been
    // placed and given its components, and before the update that has to find it.
    battle.positions.markDirty();
    p.view->update(5);
    EXPECT_EQ(p.shown("textTerrainType"), "Abatis");
    EXPECT_EQ(p.shown("textTerrainCover"), "Full");
    EXPECT_EQ(p.shown("textTerrainMovement"), "woods");

    // A later one (a bridge) overwrites the type and movement; the cover stays the abatis's.
    battle.placeAt(41, 5);
    p.hud.entities().setBlueprint(41, &bridge);
    battle.add<components::StaticDrawComponent>(41);
    battle.add<components::BridgeComponent>(41);
    battle.positions.markDirty();
    p.view->update(5);
    EXPECT_EQ(p.shown("textTerrainType"), "Stone bridge");
    EXPECT_EQ(p.shown("textTerrainMovement"), "Bridge");
    EXPECT_EQ(p.shown("textTerrainCover"), "Full");
}

} // namespace terrain_view_test
