// The battle screen's layout at the window sizes a person plays in: the controls of "map-overlay"
// as laid out (their rectangles on the screen), with a unit selected so that its panels show, and
// in every state a person meets, the odds views of an attack and their texts included.
// Panels keep the middle of the map clear and never cover one another or the action-point pips;
// the menu has a button; the event log keeps its newest line in sight; tooltips read dark on light.
#include "BattleScreenFixture.h"

#include "BattleScreen.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/input/InputHandler.h"
#include "platform/DesktopInput.h"
#include "menuui/UILookup.h"
#include "staticmodel/HexMetrics.h"
#include "menuui/WindowController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"
#include "ui/ListView.h"
#include "ui/Scale9Sprite.h"
#include "ui/ScrollView.h"
#include "2d/DrawNode.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "ui/Text.h"
#include "orders/Order.h"
#include "orders/PossibleOrders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace battlelayout {

using battlescreen::BattleScreenTest;

namespace {

// Controls drawn on purpose over another: highlights over their buttons, a name over its backing.
const std::set<std::pair<std::string, std::string>> kLayered = {
    {"endTurnButton", "endTurnButtonHighlight"}, {"objectivesButton", "objectivesHighlight"},
    {"selectOffMapButton", "selectOffMapButtonHighlight"}, {"rallyButton", "rallyButtonHighlight"},
    {"forceMarchButton", "forceMarchHighlight"}, {"selectedEntityName", "selectedEntityNameBackground"},
    {"panelMiniWeaponsView", "panelFullWeaponsView"}, {"weaponInfoLabel", "weaponInfoBackground"}};
// Placed beside the units they describe, not by the layout.
const std::set<std::string, std::less<>> kBesideUnits = {"panelAttacker", "panelAttackerClose", "panelDefender",
    "panelDefenderClose", "spriteCombatAnalysisLeftArrow", "spriteCombatAnalysisRightArrow", "toolTipBackground",
    "toolTipText"};
// The information panels, which must leave the middle of the map.
const std::set<std::string, std::less<>> kPanels = {"panelGeneral", "panelVictoryPoints", "panelEventLog", "panelEventLogHidden",
    "panelTerrain", "panelTerrainHidden", "panelBack", "panelMiniWeaponsView", "panelFullWeaponsView", "lossesMeters",
    "actionPoints", "panelDeployment"};

bool layered(const std::string& a, const std::string& b)
{
    return kLayered.count({a, b}) != 0 || kLayered.count({b, a}) != 0;
}

// Whether two rectangles share more than an edge.
bool overlap(const ax::Rect& a, const ax::Rect& b)
{
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

// The node's box on the screen.
ax::Rect screenRect(const ax::Node& node)
{
    const ax::Size size = node.getContentSize();
    const ax::Vec2 low = node.convertToWorldSpace(ax::Vec2::ZERO);
    const ax::Vec2 high = node.convertToWorldSpace(ax::Vec2(size.width, size.height));
    return ax::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

} // namespace

class BattleLayout : public BattleScreenTest, public ::testing::WithParamInterface<ax::Size> {
protected:
    ax::Screen::Options screenOptions() const override
    {
        return {static_cast<int>(GetParam().width), static_cast<int>(GetParam().height), 1.0, {}};
    }
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
        run("selectEntity(15);");
        programscene::runFrames(2);
    }
    ax::Node* overlayRoot() { return windows().controllerOf("map-overlay")->getRootNode(); }
    // The shown children of the overlay's background, with their rectangles on the screen.
    std::vector<std::pair<std::string, ax::Rect>> shownControls()
    {
        std::vector<std::pair<std::string, ax::Rect>> shown;
        ax::Node* background = menuui::findChildByName(overlayRoot(), "background");
        for (ax::Node* child : background->getChildren()) {
            if (!child->isVisible() || kBesideUnits.count(child->getName()) != 0)
                continue;
            shown.emplace_back(std::string(child->getName()), screenRect(*child));
        }
        return shown;
    }
};

TEST_P(BattleLayout, PanelsLeaveTheMiddleClearAndNeverCoverEachOtherOrThePips)
{
    const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
    const ax::Rect middle(visible.width / 3.0f, visible.height / 3.0f, visible.width / 3.0f, visible.height / 3.0f);
    const ax::Rect screen(0.0f, 0.0f, visible.width, visible.height);
    const auto shown = shownControls();
    std::set<std::string> names;
    for (const auto& [name, rect] : shown)
        names.insert(name);
    for (const char* expected : {"panelGeneral", "panelEventLog", "panelTerrain", "actionPoints",
             "lossesMeters", "mainMenuButton", "endTurnButton", "combatAnalysisToggleButton"})
        EXPECT_EQ(names.count(expected), 1u) << expected << " is shown";
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [name, rect] = shown[i];
        EXPECT_TRUE(screen.containsPoint(rect.origin) && screen.containsPoint({rect.getMaxX(), rect.getMaxY()}))
            << name << " lies on the screen (" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << " x " << rect.size.height << ")";
        if (kPanels.count(name) != 0)
            EXPECT_FALSE(overlap(rect, middle)) << name << " covers the middle of the map";
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const auto& [other, otherRect] = shown[j];
            if (!layered(name, other))
                EXPECT_FALSE(overlap(rect, otherRect)) << name << " and " << other << " overlap";
        }
    }
}

TEST_P(BattleLayout, TheMenuButtonOpensTheMainMenu)
{
    auto* menu = menuui::findChildButton(overlayRoot(), "mainMenuButton");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTitleText(), "Menu");
    tapButton("mainMenuButton");
    EXPECT_TRUE(windows().isOpen(game().mod().getMainMenuWindow()));
}

TEST_P(BattleLayout, TheEventLogFollowsItsNewestLine)
{
    gameui::EventLogView& log = application.windows()->battle().eventLog();
    auto* scroll = menuui::findChildScrollView(overlayRoot(), "scrollEventLog");
    ASSERT_NE(scroll, nullptr);
    const ax::Rect view(scroll->convertToWorldSpace(ax::Vec2::ZERO), scroll->getContentSize());
    // After each line, through the heights below and above the view's own: the newest line's
    // widget lies inside the view's window onto its lines.
    for (int i = 0; i < 12; ++i) {
        const std::string line = "Line " + std::to_string(i);
        run("notify(\"" + line + "\");");
        ASSERT_EQ(log.lines().back(), line);
        bool seen = false;
        for (ax::ui::Text* text : log.boldPool())
            if (text->isVisible() && text->getString() == line)
                seen = view.containsPoint(text->convertToWorldSpace(ax::Vec2(0.0f, text->getContentSize().height * 0.5f)));
        EXPECT_TRUE(seen) << line << " is in sight";
    }
}

TEST_P(BattleLayout, TooltipsReadDarkOnLight)
{
    auto* text = dynamic_cast<ax::ui::Text*>(menuui::findChildByName(overlayRoot(), "toolTipText"));
    auto* box = dynamic_cast<ax::ui::ImageView*>(menuui::findChildByName(overlayRoot(), "toolTipBackground"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(box, nullptr);
    const auto luminance = [](ax::Color3B c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    // The box's picture is light (its middle) and untinted; the text dark.
    EXPECT_EQ(box->getColor(), ax::Color3B::WHITE);
    EXPECT_GT(box->getContentSize().width, 0.0f);
    const ax::Color4B ink = text->getLabel()->getTextColor();
    EXPECT_LT(luminance(ax::Color3B(ink.r, ink.g, ink.b)), 80.0f);
}

// The scenario panel's objectives wrap inside it: each shown row's whole text and its state icon
// lie within the panel's sides, one row above another.
TEST_P(BattleLayout, TheObjectivesWrapInsideTheScenarioPanel)
{
    auto* panel = menuui::findChildImageView(overlayRoot(), "panelGeneral");
    auto* list = menuui::findChildListView(overlayRoot(), "listObjectives");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(list, nullptr);
    const ax::Rect box = screenRect(*panel);
    std::vector<ax::Rect> rows;
    for (ax::ui::Widget* row : list->getItems()) {
        if (!row->isVisible())
            continue;
        auto* text = dynamic_cast<ax::ui::Text*>(row->getChildByName("txtObj"));
        ax::Node* icon = row->getChildByName("imgObj");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(text->getString(), "Hold the crossroads of Quatre Bras until the end of the eighth game turn");
        const ax::Rect words = screenRect(*text);
        const ax::Rect drawn = icon->getBoundingBox();
        const ax::Vec2 low = row->convertToWorldSpace(drawn.origin);
        const ax::Vec2 high = row->convertToWorldSpace(ax::Vec2(drawn.getMaxX(), drawn.getMaxY()));
        const ax::Rect iconBox(low.x, low.y, high.x - low.x, high.y - low.y);
        for (const auto& [what, rect] : {std::pair{"text", words}, std::pair{"icon", iconBox}}) {
            EXPECT_GE(rect.getMinX(), box.getMinX()) << what << " starts inside the panel";
            EXPECT_LE(rect.getMaxX(), box.getMaxX()) << what << " ends inside the panel";
        }
        const ax::Rect whole = screenRect(*row);
        EXPECT_GE(whole.size.height, words.size.height) << "the row holds its text's lines";
        for (const ax::Rect& other : rows)
            EXPECT_FALSE(overlap(whole, other)) << "rows lie one above another";
        rows.push_back(whole);
    }
    EXPECT_EQ(rows.size(), 1u) << "Britain's one objective";
}

// The objectives window shows each objective's state icon at the size its layout gives it.
TEST_P(BattleLayout, TheObjectivesWindowShowsTheStateIconAtItsLayoutSize)
{
    run("showWindow(\"objectives\");");
    ASSERT_TRUE(windows().isOpen("objectives"));
    ax::Sprite* icon = menuui::findChildSprite(windows().controllerOf("objectives")->getRootNode(), "objective_image0");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    const ax::Size size = icon->getBoundingBox().size;
    EXPECT_NEAR(size.width, 48.0f, 0.5f);
    EXPECT_NEAR(size.height, 48.0f, 0.5f);
}

// The overlay's buttons at the display scales a person plays at (1024 x 768 points at 1 and at 2
// pixels per point): their faces and their glows as drawn.
class HudButtons : public BattleScreenTest, public ::testing::WithParamInterface<double> {
protected:
    ax::Screen::Options screenOptions() const override
    {
        const double scale = GetParam();
        return {static_cast<int>(battlescreen::kWidth * scale), static_cast<int>(battlescreen::kHeight * scale), scale, {}};
    }
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
        programscene::runFrames(2);
    }
    ax::Node* overlayRoot() { return windows().controllerOf("map-overlay")->getRootNode(); }
};

// A button a person cannot see is no button: the objectives button shows its picture over its
// whole box and the end-turn button the windows' framed faces; each one's glow, a picture drawn at
// the art scale, rings its button with the same width on every side.
TEST_P(HudButtons, EachButtonShowsAFaceAndItsGlowRingsIt)
{
    auto* objectives = menuui::findChildButton(overlayRoot(), "objectivesButton");
    auto* endTurn = menuui::findChildButton(overlayRoot(), "endTurnButton");
    ASSERT_NE(objectives, nullptr);
    ASSERT_NE(endTurn, nullptr);
    EXPECT_EQ(objectives->getNormalImageName(), "core-ingame/button-objectives.png");
    EXPECT_TRUE(objectives->isNormalImageLoaded() && objectives->isPressedImageLoaded());
    EXPECT_EQ(endTurn->getNormalImageName(), "data/ui/images/button-normal.png");
    EXPECT_TRUE(endTurn->isScale9Enabled());
    EXPECT_TRUE(endTurn->isPressedImageLoaded() && endTurn->isDisabledImageLoaded());
    EXPECT_EQ(endTurn->getTitleText(), "End turn");

    for (const auto& [name, glowName] : {std::pair{"objectivesButton", "objectivesHighlight"},
             std::pair{"endTurnButton", "endTurnButtonHighlight"}}) {
        SCOPED_TRACE(name);
        auto* button = menuui::findChildButton(overlayRoot(), name);
        ax::Sprite* glow = menuui::findChildSprite(overlayRoot(), glowName);
        ASSERT_NE(glow, nullptr);
        ASSERT_NE(glow->getSpriteFrame(), nullptr) << "the glow has a picture";
        const ax::Rect box = screenRect(*button);
        // The face covers the button's box.
        const ax::Rect faceBox = button->getRendererNormal()->getBoundingBox();
        const ax::Vec2 faceLow = button->convertToWorldSpace(faceBox.origin);
        const ax::Vec2 faceHigh = button->convertToWorldSpace(ax::Vec2(faceBox.getMaxX(), faceBox.getMaxY()));
        EXPECT_NEAR(faceLow.x, box.getMinX(), 0.5f);
        EXPECT_NEAR(faceLow.y, box.getMinY(), 0.5f);
        EXPECT_NEAR(faceHigh.x, box.getMaxX(), 0.5f);
        EXPECT_NEAR(faceHigh.y, box.getMaxY(), 0.5f);
        // The glow as drawn, its scale and the art scale included.
        const ax::Rect drawn = glow->getBoundingBox();
        const ax::Vec2 low = glow->getParent()->convertToWorldSpace(drawn.origin);
        const ax::Vec2 high = glow->getParent()->convertToWorldSpace(ax::Vec2(drawn.getMaxX(), drawn.getMaxY()));
        const float margins[] = {box.getMinX() - low.x, high.x - box.getMaxX(), box.getMinY() - low.y, high.y - box.getMaxY()};
        for (const float margin : margins) {
            EXPECT_NEAR(margin, margins[0], 0.5f) << "the same width on every side";
            EXPECT_GT(margin, 2.0f) << "the glow shows outside the button";
            EXPECT_LT(margin, 12.0f) << "the glow hugs the button";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayScales, HudButtons, ::testing::Values(1.0, 2.0),
    [](const ::testing::TestParamInfo<double>& info) { return "Scale" + std::to_string(static_cast<int>(info.param)); });

INSTANTIATE_TEST_SUITE_P(WindowSizes, BattleLayout, ::testing::Values(ax::Size(1024, 768), ax::Size(1920, 1080)),
    [](const ::testing::TestParamInfo<ax::Size>& info) {
        return std::to_string(static_cast<int>(info.param.width)) + "x" + std::to_string(static_cast<int>(info.param.height));
    });

// ---- Every state of the battle screen at the window sizes a person plays in ----

namespace {

// What a person sees of the overlay: its shown controls, each one a group; the odds panels beside
// the units also give their texts, which stand outside the panel.
struct Drawn {
    std::string name;
    std::string group;
    ax::Rect rect;
};

bool isOddsPanel(const std::string& name)
{
    return name == "panelAttacker" || name == "panelAttackerClose" || name == "panelDefender" ||
           name == "panelDefenderClose";
}

// Shown texts below `node` with something to read, in pre-order.
void shownTexts(ax::Node* node, std::vector<ax::ui::Text*>& out)
{
    for (ax::Node* child : node->getChildren()) {
        if (!child->isVisible())
            continue;
        if (auto* text = dynamic_cast<ax::ui::Text*>(child); text != nullptr && !text->getString().empty())
            out.push_back(text);
        shownTexts(child, out);
    }
}

// Whether `inner` lies within `outer`, give or take half a point of rounding.
bool inside(const ax::Rect& inner, const ax::Rect& outer)
{
    return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
           inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
}

std::string describe(const ax::Rect& r)
{
    return "(" + std::to_string(static_cast<int>(r.origin.x)) + ", " + std::to_string(static_cast<int>(r.origin.y)) +
           ", " + std::to_string(static_cast<int>(r.size.width)) + " x " + std::to_string(static_cast<int>(r.size.height)) + ")";
}

} // namespace

class BattleStates : public BattleScreenTest, public ::testing::WithParamInterface<ax::Size> {
protected:
    static constexpr uint32_t kLineInfantry = 10;
    static constexpr uint32_t kFrenchLine = 40;
    static constexpr uint32_t kSecondFrench = 41;
    static constexpr uint32_t kLancers = 19;

    ax::Screen::Options screenOptions() const override
    {
        return {static_cast<int>(GetParam().width), static_cast<int>(GetParam().height), 1.0, {}};
    }
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
        game().config().setBool("combat-analysis-enabled", true);
        programscene::runFrames(2);
    }
    ax::Node* overlayRoot() { return windows().controllerOf("map-overlay")->getRootNode(); }

    // No two shown controls of the overlay cover each other (beyond those drawn on purpose over
    // another), each lies on the screen, and each text lies inside its panel and inside whatever
    // clips it: a text running out of any of them is cut.
    void expectNothingCoveredOrCut()
    {
        const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
        const ax::Rect screen(0.0f, 0.0f, visible.width, visible.height);
        ax::Node* background = menuui::findChildByName(overlayRoot(), "background");
        ASSERT_NE(background, nullptr);
        std::vector<Drawn> drawn;
        for (ax::Node* child : background->getChildren()) {
            const std::string name(child->getName());
            if (!child->isVisible() || name == "toolTipBackground" || name == "toolTipText" ||
                name == "spriteCombatAnalysisLeftArrow" || name == "spriteCombatAnalysisRightArrow")
                continue;
            const ax::Rect box = screenRect(*child);
            drawn.push_back({name, name, box});
            std::vector<ax::ui::Text*> texts;
            shownTexts(child, texts);
            for (ax::ui::Text* text : texts) {
                const std::string what = name + "/" + std::string(text->getName()) + " \"" + text->getString() + "\"";
                const ax::Rect words = screenRect(*text);
                if (isOddsPanel(name)) {
                    // Their texts stand beside and below the panel: each is a thing of its own.
                    drawn.push_back({what, name, words});
                    continue;
                }
                // A line of a scrolled list (the event log) may stand partly above or below the
                // list's window: the list clips it there and a person scrolls to it. Across, it is
                // cut like any other text.
                bool scrolled = false;
                for (ax::Node* up = text->getParent(); up != nullptr && up != background; up = up->getParent())
                    if (auto* list = dynamic_cast<ax::ui::ScrollView*>(up); list != nullptr && list->isClippingEnabled())
                        scrolled = true;
                if (child->getContentSize().width > 0.0f && child->getContentSize().height > 0.0f) {
                    const bool within = scrolled
                        ? words.getMinX() >= box.getMinX() - 0.5f && words.getMaxX() <= box.getMaxX() + 0.5f
                        : inside(words, box);
                    EXPECT_TRUE(within) << what << " " << describe(words) << " runs out of its panel " << describe(box);
                }
                for (ax::Node* up = text->getParent(); up != nullptr && up != background; up = up->getParent()) {
                    auto* clip = dynamic_cast<ax::ui::Layout*>(up);
                    if (clip == nullptr || !clip->isClippingEnabled())
                        continue;
                    const ax::Rect window = screenRect(*clip);
                    EXPECT_TRUE(words.getMinX() >= window.getMinX() - 0.5f && words.getMaxX() <= window.getMaxX() + 0.5f)
                        << what << " " << describe(words) << " is cut by " << clip->getName() << " " << describe(window);
                }
            }
        }
        // The name line, which tells whose turn it is or names the selected unit, is read while
        // a person looks at the map: it covers no unit's counter.
        for (const auto& [unit, counter] : drawnCounters()) {
            for (const Drawn& control : drawn)
                if (control.group == "selectedEntityName" || control.group == "selectedEntityNameBackground")
                    EXPECT_FALSE(overlap(control.rect, counter))
                        << control.name << " " << describe(control.rect) << " covers the counter of unit " << unit << " "
                        << describe(counter);
        }
        for (size_t i = 0; i < drawn.size(); ++i) {
            // A control put wholly off the screen (the end-turn button in the computer's turn) is
            // not seen; one partly on it runs off it.
            if (overlap(drawn[i].rect, screen))
                EXPECT_TRUE(inside(drawn[i].rect, screen)) << drawn[i].name << " " << describe(drawn[i].rect) << " runs off the screen";
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                if (drawn[i].group == drawn[j].group || layered(drawn[i].group, drawn[j].group))
                    continue;
                EXPECT_FALSE(overlap(drawn[i].rect, drawn[j].rect))
                    << drawn[i].name << " " << describe(drawn[i].rect) << " and " << drawn[j].name << " "
                    << describe(drawn[j].rect) << " overlap";
            }
        }
    }
    // The box on the screen of the hex of each unit on the map: its counter is drawn inside it.
    std::vector<std::pair<uint32_t, ax::Rect>> drawnCounters()
    {
        gameui::InputHandler& input = application.windows()->battle().input();
        const ax::Vec2 spacing = game().mod().getPointsPerMapUnit();
        const ax::Vec2 size =
            input.mapSizeToScreen({staticmodel::kHexWidth * spacing.x, 2.0f * staticmodel::kTwoThirds * spacing.y});
        std::vector<std::pair<uint32_t, ax::Rect>> counters;
        for (const uint32_t unit : game().entities().holdersInIdOrder(components::ComponentType::HitPoints)) {
            const int32_t hex = hexOf(unit);
            if (hex < 0)
                continue;
            const ax::Vec2 centre = input.mapToScreen(hexPoint(hex));
            counters.emplace_back(unit, ax::Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y));
        }
        EXPECT_FALSE(counters.empty());
        return counters;
    }
    // The box on the screen of what `node`, drawn on the map, covers: through the map's camera.
    ax::Rect drawnOnMap(const ax::Node& node)
    {
        const ax::Camera& camera = application.windows()->battle().mapCamera();
        const ax::Size size = node.getContentSize();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const ax::Vec2 corner :
            {ax::Vec2::ZERO, ax::Vec2(size.width, 0.0f), ax::Vec2(0.0f, size.height), ax::Vec2(size.width, size.height)}) {
            const ax::Vec2 world = node.convertToWorldSpace(corner);
            const ax::Vec2 p = camera.projectGL(ax::Vec3(world.x, world.y, 0.0f));
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    static ax::Rect lessAHair(const ax::Rect& r)
    {
        return {r.origin.x + 0.5f, r.origin.y + 0.5f, r.size.width - 1.0f, r.size.height - 1.0f};
    }
    // The odds views shown and every text they show (the summary, the firing strength, the
    // modifiers), each named, on the screen.
    std::vector<std::pair<std::string, ax::Rect>> shownOddsViews()
    {
        std::vector<std::pair<std::string, ax::Rect>> drawn;
        ax::Node* background = menuui::findChildByName(overlayRoot(), "background");
        for (ax::Node* child : background->getChildren()) {
            if (!child->isVisible() || !isOddsPanel(std::string(child->getName())))
                continue;
            drawn.emplace_back(std::string(child->getName()), screenRect(*child));
            std::vector<ax::ui::Text*> texts;
            shownTexts(child, texts);
            for (ax::ui::Text* text : texts)
                drawn.emplace_back(std::string(child->getName()) + " \"" + text->getString() + "\"", screenRect(*text));
        }
        return drawn;
    }
    // A shown label of the map's stack marks reading `text`; none when there is none.
    static const ax::Label* shownCount(const std::string& text)
    {
        std::vector<const ax::Node*> open{ax::Director::getInstance()->getRunningScene()};
        while (!open.empty()) {
            const ax::Node* node = open.back();
            open.pop_back();
            if (!node->isVisible())
                continue;
            if (const auto* label = dynamic_cast<const ax::Label*>(node);
                label != nullptr && label->getString() == text && dynamic_cast<const ax::DrawNode*>(node->getParent()) != nullptr)
                return label;
            for (const ax::Node* child : node->getChildren())
                open.push_back(child);
        }
        return nullptr;
    }
    // The first order of `types` the selected unit may give, and its hex; -1 when none.
    int32_t hexOfOrder(std::initializer_list<orders::OrderType> types)
    {
        for (const auto& [hex, entry] : ui().hexOrders())
            for (const orders::OrderType type : types)
                if (entry->order->getType() == type)
                    return hex;
        return -1;
    }
};

// Nothing selected, a unit selected, a ranged and a close attack previewed, the computer's turn and
// the battle's end, one after another as a person meets them.
TEST_P(BattleStates, NoPanelButtonOrTextCoversAnotherAndNoTextIsCut)
{
    {
        SCOPED_TRACE("nothing selected");
        expectNothingCoveredOrCut();
    }
    {
        SCOPED_TRACE("a unit selected");
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        programscene::runFrames(2);
        expectNothingCoveredOrCut();
    }
    {
        SCOPED_TRACE("a ranged attack previewed");
        const int32_t target = emptyHexAt(hexOf(kLineInfantry), 2);
        place(kFrenchLine, target);
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        tapHex(target);
        ASSERT_NE(ui().previewedOrder(), nullptr);
        ASSERT_EQ(ui().previewedOrder()->getType(), orders::OrderType::RangedAttack);
        programscene::runFrames(2);
        expectNothingCoveredOrCut();
        run("combatCancel();");
    }
    {
        SCOPED_TRACE("a close attack previewed");
        // Cavalry that has not moved, next to an enemy: a melee.
        place(kSecondFrench, emptyHexAt(hexOf(kLancers), 1));
        run("selectEntity(" + std::to_string(kLancers) + ");");
        const int32_t hex = hexOfOrder({orders::OrderType::Melee, orders::OrderType::Charge});
        ASSERT_GE(hex, 0) << "the lancers may attack the French beside them";
        tapHex(hex);
        ASSERT_NE(ui().previewedOrder(), nullptr);
        programscene::runFrames(2);
        expectNothingCoveredOrCut();
        run("combatCancel();");
    }
    {
        SCOPED_TRACE("deselected again");
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        ui().selectEntity(-1, gameui::SelectMode::Fresh);
        programscene::runFrames(2);
        expectNothingCoveredOrCut();
    }
    {
        SCOPED_TRACE("a hex with a side that stops movement, tapped");
        // The terrain panel's side section then holds its longest words, "Stops on Crossing".
        auto* movement = dynamic_cast<ax::ui::Text*>(menuui::findChildByName(overlayRoot(), "textSideTerrainMovement"));
        ASSERT_NE(movement, nullptr);
        bool found = false;
        for (int32_t hex = 0; hex < world().hexCount() && !found; ++hex) {
            if (!game().positions().isHexEmpty(hex))
                continue;
            tapHex(hex);
            found = movement->isVisible() && movement->getString() == "Stops on Crossing";
        }
        ASSERT_TRUE(found) << "Quatre Bras has hedges and streams";
        programscene::runFrames(2);
        expectNothingCoveredOrCut();
    }
    {
        SCOPED_TRACE("the computer's turn");
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        std::shared_ptr<orders::Order> endTurn;
        for (const auto& entry : ui().possibleOrders()->getOrders())
            if (entry->order->getType() == orders::OrderType::EndTurn)
                endTurn = entry->order;
        ASSERT_NE(endTurn, nullptr);
        ui().possibleOrders()->issueOrder(endTurn, {});
        ASSERT_TRUE(runUntil([&] { return turn().phasingSide != game().players().getLocalPlayer(); }));
        programscene::runFrames(30);
        expectNothingCoveredOrCut();
    }
    {
        SCOPED_TRACE("the end");
        run("victory(" + std::to_string(game().players().getLocalPlayer()) + ");");
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }, 240));
        expectNothingCoveredOrCut();
    }
}

// An attack by a unit in a line of its own side: the odds views and every text they show (the
// summary, the firing strength, the modifiers) cover none of the line's counters, there being room
// on the screen.
TEST_P(BattleStates, TheOddsViewsAndTheirTextsCoverNoCounterOfTheLine)
{
    const int32_t from = hexOf(kLineInfantry);
    const staticmodel::Hex& origin = *world().hexAt(from);
    // Friends left and right in the attacker's row, a hex and two hexes off.
    std::vector<uint32_t> line;
    uint32_t friendUnit = kLineInfantry + 1;
    for (int32_t i = 0; i < world().hexCount() && line.size() < 4; ++i) {
        const staticmodel::Hex& hex = *world().hexAt(i);
        const int apart = origin.distanceTo(hex);
        if ((apart == 1 || apart == 2) && std::fabs(hex.centre().y - origin.centre().y) < 0.01f &&
            game().positions().isHexEmpty(i)) {
            while (friendUnit == kLancers)
                ++friendUnit;
            place(friendUnit, i);
            line.push_back(friendUnit++);
        }
    }
    ASSERT_GE(line.size(), 2u);
    place(kFrenchLine, emptyHexAt(from, 2));
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    tapHex(hexOf(kFrenchLine));
    ASSERT_NE(ui().previewedOrder(), nullptr);
    programscene::runFrames(2);
    const std::vector<std::pair<std::string, ax::Rect>> drawn = shownOddsViews();
    ASSERT_FALSE(drawn.empty());
    for (const uint32_t unit : line) {
        const ax::Sprite* sprite = game().symbols().spriteOf(unit);
        ASSERT_NE(sprite, nullptr);
        // Less a hair all round: a view may stand against a counter, sharing its edge.
        const ax::Rect counter = lessAHair(drawnOnMap(*sprite));
        for (const auto& [what, box] : drawn)
            EXPECT_FALSE(overlap(box, counter)) << what << " " << describe(box) << " covers the counter of unit "
                                                << unit << " " << describe(counter);
    }
}

// An attack on a stack: the odds views and their texts cover neither the number of units written
// beside the pile nor the pile, whichever side of the attacker the stack stands on (at the screen's
// edge too, after the map is zoomed in).
TEST_P(BattleStates, TheOddsViewsCoverNoStacksCount)
{
    const int32_t from = hexOf(kLineInfantry);
    const staticmodel::Hex& origin = *world().hexAt(from);
    std::vector<int32_t> targets;
    for (int32_t i = 0; i < world().hexCount(); ++i)
        if (origin.distanceTo(*world().hexAt(i)) == 2 && game().positions().isHexEmpty(i))
            targets.push_back(i);
    ASSERT_FALSE(targets.empty());
    int checked = 0;
    for (const bool zoomed : {false, true}) {
        if (zoomed)
            run("zoomIn(); zoomIn();");
        for (const int32_t target : targets) {
            place(kFrenchLine, target);
            place(kSecondFrench, target);
            run("selectEntity(" + std::to_string(kLineInfantry) + ");");
            tapHex(target);
            programscene::runFrames(2);
            if (ui().previewedOrder() == nullptr)
                continue; // out of the line's sight or reach there
            const ax::Label* count = shownCount("2");
            ASSERT_NE(count, nullptr) << "the stack's count is written beside it";
            const ax::Rect written = lessAHair(drawnOnMap(*count));
            const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
            if (!overlap(written, ax::Rect(0.0f, 0.0f, visible.width, visible.height))) {
                run("combatCancel();");
                continue; // off the screen, zoomed in
            }
            ++checked;
            for (const auto& [what, box] : shownOddsViews())
                EXPECT_FALSE(overlap(box, written)) << what << " " << describe(box) << " covers the count of the stack at hex "
                                                    << target << " " << describe(written) << (zoomed ? ", zoomed in" : "");
            run("combatCancel();");
        }
    }
    EXPECT_GE(checked, 2) << "attacks on a stack were shown";
}
// The controls that act for the selected unit (its weapons, their label, rally, merge, join) stand
// by it: beside the unit selected, beside another selected after it, by the unit where a move left
// it, back by it when the layout is laid out again, and gone with the selection.
class UnitButtonsAtSizes : public BattleStates {
protected:
    // The box on the screen of the unit's controls shown; none when none is shown.
    std::optional<ax::Rect> unitButtons()
    {
        std::optional<ax::Rect> box;
        for (const char* name : battlescreen::kUnitControls) {
            ax::Node* node = menuui::findChildByName(overlayRoot(), name);
            if (node == nullptr || !node->isVisible())
                continue;
            const ax::Rect r = screenRect(*node);
            if (!box) {
                box = r;
                continue;
            }
            const float x0 = std::min(box->getMinX(), r.getMinX()), y0 = std::min(box->getMinY(), r.getMinY());
            box = ax::Rect(x0, y0, std::max(box->getMaxX(), r.getMaxX()) - x0, std::max(box->getMaxY(), r.getMaxY()) - y0);
        }
        return box;
    }
    float hexWidth()
    {
        const ax::Vec2 spacing = game().mod().getPointsPerMapUnit();
        return application.windows()->battle().input().mapSizeToScreen({staticmodel::kHexWidth * spacing.x, 0.0f}).x;
    }
    // The gap between the controls' box and the unit's hex on the screen, in hex widths.
    float hexesFrom(const ax::Rect& box, uint32_t unit)
    {
        const ax::Vec2 centre = application.windows()->battle().input().mapToScreen(hexPoint(hexOf(unit)));
        const float dx = std::max({box.getMinX() - centre.x, 0.0f, centre.x - box.getMaxX()});
        const float dy = std::max({box.getMinY() - centre.y, 0.0f, centre.y - box.getMaxY()});
        return std::sqrt(dx * dx + dy * dy) / hexWidth();
    }
    // How far (hex widths on the screen) the farthest hex the selected unit acts on lies from it:
    // the controls keep clear of those hexes, so they stand at most a little beyond.
    float reachOf(uint32_t unit)
    {
        gameui::InputHandler& input = application.windows()->battle().input();
        const ax::Vec2 centre = input.mapToScreen(hexPoint(hexOf(unit)));
        float reach = 0.0f;
        for (const auto& [hex, entry] : ui().hexOrders())
            reach = std::max(reach, input.mapToScreen(hexPoint(hex)).distance(centre) / hexWidth());
        return reach;
    }
    void expectBeside(uint32_t unit, const char* when)
    {
        SCOPED_TRACE(when);
        programscene::runFrames(2);
        ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(unit));
        const std::optional<ax::Rect> box = unitButtons();
        ASSERT_TRUE(box.has_value()) << "the unit's controls show";
        EXPECT_LT(hexesFrom(*box, unit), reachOf(unit) + 2.0f) << describe(*box) << " stands away from unit " << unit;
        for (const auto& [other, counter] : drawnCounters())
            if (other == unit)
                EXPECT_FALSE(overlap(*box, counter)) << "over the unit's own counter";
    }
};

TEST_P(UnitButtonsAtSizes, TheUnitsControlsFollowTheSelectionAndGoWithIt)
{
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    expectBeside(kLineInfantry, "the first unit selected");
    run("selectEntity(" + std::to_string(kLancers) + ");");
    expectBeside(kLancers, "another unit selected");
    // A move onto an empty hex next to them (onto a friend, a tap would only offer the stack).
    int32_t ahead = -1;
    for (const auto& [hex, entry] : ui().hexOrders())
        if (ahead < 0 && entry->order->getType() == orders::OrderType::Move && game().positions().isHexEmpty(hex) &&
            world().hexAt(hex)->distanceTo(*world().hexAt(hexOf(kLancers))) == 1)
            ahead = hex;
    ASSERT_GE(ahead, 0);
    tapHex(ahead);
    ASSERT_TRUE(runUntil([&] { return hexOf(kLancers) == ahead && started == completed; }, 1200)) << "the lancers moved";
    programscene::runFrames(2);
    if (ui().selectedEntity() == static_cast<int32_t>(kLancers))
        expectBeside(kLancers, "after the move");
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    programscene::runFrames(2);
    // The layout laid out again puts its controls back where it has them: they come back by the unit.
    ax::ui::refreshChildLayouts(overlayRoot());
    expectBeside(kLineInfantry, "the layout laid out again");
    ui().selectEntity(-1, gameui::SelectMode::Fresh);
    programscene::runFrames(2);
    EXPECT_FALSE(unitButtons().has_value()) << "nothing selected: none of the unit's controls shows";
    for (const char* panel : {"panelMiniWeaponsView", "panelFullWeaponsView"})
        EXPECT_FALSE(menuui::findChildByName(overlayRoot(), panel)->isVisible()) << panel << " tells of no unit";
}

// The side panels stand over the map's edges; the map pans far enough to bring every hex out from
// under them.
TEST_P(UnitButtonsAtSizes, TheMapPansClearOfTheSidePanels)
{
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    programscene::runFrames(2);
    const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
    float coveredLeft = 0.0f, coveredRight = 0.0f;
    for (const char* name : {"panelGeneral", "panelEventLog", "panelTerrain", "panelDeployment", "panelMiniWeaponsView"}) {
        ax::Node* node = menuui::findChildByName(overlayRoot(), name);
        if (node == nullptr || !node->isVisible())
            continue;
        const ax::Rect box = screenRect(*node);
        if (box.getMaxX() <= visible.width / 2.0f)
            coveredLeft = std::max(coveredLeft, box.getMaxX());
        else if (box.getMinX() >= visible.width / 2.0f)
            coveredRight = std::max(coveredRight, visible.width - box.getMinX());
    }
    ASSERT_GT(coveredRight, 0.0f) << "the scenario's panels stand on the right";
    gameui::InputHandler& input = application.windows()->battle().input();
    float west = 1e9f, east = -1e9f;
    for (int32_t hex = 0; hex < world().hexCount(); ++hex) {
        west = std::min(west, hexPoint(hex).x);
        east = std::max(east, hexPoint(hex).x);
    }
    const float far = 1e5f;
    input.panBy({far, 0.0f}); // as far west as the map goes
    programscene::runFrames(1);
    EXPECT_GE(input.mapToScreen({west, 0.0f}).x, coveredLeft) << "the westmost hexes come out from under the left panels";
    input.panBy({-far, 0.0f}); // as far east
    programscene::runFrames(1);
    EXPECT_LE(input.mapToScreen({east, 0.0f}).x, visible.width - coveredRight) << "the eastmost from under the right";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, UnitButtonsAtSizes, ::testing::Values(ax::Size(1024, 768), ax::Size(1920, 1080)),
    [](const ::testing::TestParamInfo<ax::Size>& info) {
        return std::to_string(static_cast<int>(info.param.width)) + "x" + std::to_string(static_cast<int>(info.param.height));
    });

// A window resized mid-battle, 1600 x 1000 to 1200 x 700: the view fills the new window with no
// bars, the controls tied to an edge keep their distance to it, nothing covers another or is cut,
// the map keeps its middle, and a tap where a unit is drawn selects it.
class ResizedBattle : public BattleStates {
protected:
    ax::Screen::Options screenOptions() const override { return {1600, 1000, 1.0, {}}; }
    // A control's distances to the edges of the visible area.
    struct Margins {
        float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    };
    Margins margins(const char* name)
    {
        ax::Node* node = menuui::findChildByName(overlayRoot(), name);
        EXPECT_NE(node, nullptr) << name;
        if (node == nullptr)
            return {};
        const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
        const ax::Rect box = screenRect(*node);
        return {box.getMinX(), box.getMinY(), visible.width - box.getMaxX(), visible.height - box.getMaxY()};
    }
};

TEST_F(ResizedBattle, TheViewFillsTheWindowAndTheScreenLaysOutForIt)
{
    gameui::InputHandler& input = application.windows()->battle().input();
    const ax::Size before = ax::Director::getInstance()->getVisibleSize();
    const ax::Vec2 middle = input.screenToMap({before.width / 2.0f, before.height / 2.0f});
    const Margins endTurn = margins("endTurnButton");
    const Margins menu = margins("mainMenuButton");
    // The event log hangs under the objective's panel.
    const auto gapUnderObjective = [&] {
        return screenRect(*menuui::findChildByName(overlayRoot(), "panelGeneral")).getMinY() -
               screenRect(*menuui::findChildByName(overlayRoot(), "panelEventLog")).getMaxY();
    };
    const float gap = gapUnderObjective();

    ax::DesktopInput::getInstance().resized(1200, 700);
    programscene::runFrames(2);
    EXPECT_NEAR(gapUnderObjective(), gap, 1.0f) << "the log stays under the objective's panel";

    const ax::GLView* view = ax::Director::getInstance()->getOpenGLView();
    const ax::Rect& viewport = view->getViewPortRect();
    EXPECT_NEAR(viewport.origin.x, 0.0f, 1.0f) << "no bars at the sides";
    EXPECT_NEAR(viewport.origin.y, 0.0f, 1.0f) << "no bars above and below";
    EXPECT_NEAR(viewport.size.width, 1200.0f, 1.0f);
    EXPECT_NEAR(viewport.size.height, 700.0f, 1.0f);
    const ax::Size after = ax::Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(after.width / after.height, 1200.0f / 700.0f, 0.01f);
    ax::Node* root = overlayRoot();
    EXPECT_TRUE(root->getContentSize().equals(after)) << "the overlay spans the new view";
    // The end-turn button is tied to the bottom right corner, the menu button to the top left.
    const Margins endTurnAfter = margins("endTurnButton");
    EXPECT_NEAR(endTurnAfter.right, endTurn.right, 1.0f) << "the end-turn button keeps to its corner";
    EXPECT_NEAR(endTurnAfter.bottom, endTurn.bottom, 1.0f);
    const Margins menuAfter = margins("mainMenuButton");
    EXPECT_NEAR(menuAfter.left, menu.left, 1.0f) << "the menu button keeps to its corner";
    EXPECT_NEAR(menuAfter.top, menu.top, 1.0f);
    const ax::Vec2 middleAfter = input.screenToMap({after.width / 2.0f, after.height / 2.0f});
    // The wider view may show past the map's edge; the camera keeps within it.
    const float slack = std::max(2.0f, std::fabs(after.width - before.width) / 2.0f);
    EXPECT_NEAR(middleAfter.x, middle.x, slack) << "the map keeps its middle";
    EXPECT_NEAR(middleAfter.y, middle.y, std::max(2.0f, std::fabs(after.height - before.height) / 2.0f));
    expectNothingCoveredOrCut();

    tapAt(viewPointOfHex(hexOf(kLineInfantry)));
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry)) << "a tap where the unit is drawn selects it";
    programscene::runFrames(2);
    expectNothingCoveredOrCut();

    // Back to the first size: the log under the objective's panel as at the start.
    ax::DesktopInput::getInstance().resized(1600, 1000);
    programscene::runFrames(2);
    EXPECT_NEAR(gapUnderObjective(), gap, 1.0f);
}

// A window made smaller and then as large as it was, 1920 x 1080 to 1280 x 800 and back: every
// control stands where it stood before, each at its size.
class ResizedThereAndBack : public ResizedBattle {
protected:
    ax::Screen::Options screenOptions() const override { return {1920, 1080, 1.0, {}}; }
    // Every shown control of the overlay and what it holds, by its path of names, with its box.
    std::map<std::string, ax::Rect> shownBoxes()
    {
        std::map<std::string, ax::Rect> boxes;
        std::function<void(ax::Node*, const std::string&)> walk = [&](ax::Node* node, const std::string& path) {
            if (!node->isVisible())
                return;
            const std::string name = path + "/" + std::string(node->getName());
            boxes[name] = screenRect(*node);
            for (ax::Node* child : node->getChildren())
                walk(child, name);
        };
        walk(menuui::findChildByName(overlayRoot(), "background"), "");
        return boxes;
    }
};

TEST_F(ResizedThereAndBack, EveryControlStandsWhereItStoodAtFirst)
{
    run("selectEntity(" + std::to_string(kLancers) + ");");
    programscene::runFrames(2);
    const std::map<std::string, ax::Rect> before = shownBoxes();
    ASSERT_GT(before.count("/background/phasingPlayerIcon"), 0u) << "the flag is shown";
    ax::DesktopInput::getInstance().resized(1280, 800);
    programscene::runFrames(2);
    ax::DesktopInput::getInstance().resized(1920, 1080);
    programscene::runFrames(2);
    const std::map<std::string, ax::Rect> after = shownBoxes();
    for (const auto& [name, box] : before) {
        const auto found = after.find(name);
        if (found == after.end()) {
            ADD_FAILURE() << name << " is no longer shown";
            continue;
        }
        const ax::Rect& now = found->second;
        EXPECT_TRUE(std::fabs(now.origin.x - box.origin.x) < 0.5f && std::fabs(now.origin.y - box.origin.y) < 0.5f &&
                    std::fabs(now.size.width - box.size.width) < 0.5f && std::fabs(now.size.height - box.size.height) < 0.5f)
            << name << " stood at " << describe(box) << ", now at " << describe(now);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BattleStates,
    ::testing::Values(ax::Size(1024, 768), ax::Size(1280, 800), ax::Size(1600, 1000), ax::Size(1920, 1080)),
    [](const ::testing::TestParamInfo<ax::Size>& info) {
        return std::to_string(static_cast<int>(info.param.width)) + "x" + std::to_string(static_cast<int>(info.param.height));
    });

} // namespace battlelayout

