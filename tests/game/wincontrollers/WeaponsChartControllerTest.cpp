/*
 * Opens the weapons chart over a small scene of template controls and five weapon files, then
 * reads back what is shown by looking at texts and their positions. The fixture builds the
 * templates in SetUp, each test changes them or the view as it needs, and only then calls open,
 * because the table is laid out while the controller opens. The same weapons are opened under
 * different eras to show how the era chooses between percentages, a charge column and separate
 * soft and armoured lines.
 */
#include "wincontrollers/WeaponsChartController.h"

#include "menuui/UILookup.h"
#include "staticmodel/WeaponSpecManager.h"
#include "support/ResourceRoot.h"

#include "ControllerScene.h"

#include <map>

namespace weaponschartcontrollertest {

using wincontrollers::WeaponsChartController;

// Three weapons written out of name order, a close-combat one (no ranged profile) and "none".
const std::map<std::string, std::string> kWeapons = {
    {"rifle", R"({"displayname": "Rifle", "projectile": "ball", "attacks": [{"formation": 0, "byrange": [0.5, 0.25],
        "byrangevsarmoured": [0.1], "vscharging": 0.75}]})"},
    {"cannon", R"({"displayname": "Cannon", "projectile": "ball", "attacks": [{"formation": 0, "byrange": [0.9, 0.8, 0.6, 0.4, 0.2],
        "byrangevsarmoured": [3, 2, 1, 1, 1], "vscharging": 1.5}]})"},
    {"mortar", R"({"displayname": "Mortar", "projectile": "ball", "attacks": [{"formation": 1, "byrange": [0.3, 0.3, 0.3],
        "vscharging": 0}]})"},
    {"sword", R"({"displayname": "Sword", "closecombat": true, "strength": 2})"},
    {"none", R"({"displayname": "Nothing", "projectile": "ball", "attacks": [{"formation": 0, "byrange": [9]}]})"},
};

// The raw pointers name controls in the scene, so they are good only while the scene stands and
// the control is still in it.
class WeaponsChartControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        for (const auto& [name, text] : kWeapons)
            resources.write("data/weapons/" + name + ".json", text);
        // The two headings stand 60 apart, which sets the column step: columns fall at 200, 260,
        // 320, 380, 440 and, for the sixth, 500.
        heading1 = text("heading1", 200, 300);
        heading2 = text("heading2", 260, 300);
        scroll = add<ax::ui::ScrollView>("mainScrollView");
        scroll->setContentSize(ax::Size(400.0f, 100.0f));
        scroll->setInnerContainerSize(ax::Size(400.0f, 100.0f));
        // The templates give the first row's place. The armoured label sits 20 below the soft one,
        // so a row with two lines has its second at y 60.
        name = text("weaponNameText0", 10, 80, scroll);
        vsSoft = text("vsSoftText0", 120, 80, scroll);
        vsArmoured = text("vsArmouredText0", 120, 60, scroll);
        cell1 = text("cell1", 200, 80, scroll);
        add<ax::ui::Slider>("mainSlider");
    }
    void TearDown() override
    {
        // The controller goes first, while the controls it was opened on are still there.
        controller.reset();
        ControllerScene::TearDown();
    }
    // Adds an empty text of fixed size. With the size not ignored, the height stays 10 whatever
    // string is set, and the row height of 24 follows from it.
    ax::ui::Text* text(const std::string& controlName, float x, float y, ax::Node* parent = nullptr)
    {
        auto* made = add<ax::ui::Text>(controlName, parent);
        made->setIgnoreSize(false);
        made->setContentSize(ax::Size(50.0f, 10.0f));
        made->setPosition(ax::Vec2(x, y));
        return made;
    }
    // The resource root and the weapon manager live only for this call, so what the tests check
    // afterwards is what the controller built while opening.
    void open(staticmodel::Era era)
    {
        vdl::test::ResourceRoot root(resources.path());
        staticmodel::WeaponSpecManager weapons;
        controller = openController<WeaponsChartController>(this->root, weapons, era);
    }
    // The texts of the table's parent at height y, left to right.
    std::vector<std::string> rowAt(float y, float fromX = 0.0f) const
    {
        // The map sorts by x, which gives the left-to-right order whatever the order of the
        // children. Two texts at the same x would count as one.
        std::map<float, std::string> byX;
        for (ax::Node* child : name->getParent()->getChildren()) {
            auto* cell = dynamic_cast<ax::ui::Text*>(child);
            // Hidden texts are skipped, so the soft label at height 80 does not show up in a row
            // when the era hides it. Comparing y exactly works because the positions are whole
            // numbers.
            if (cell != nullptr && cell->isVisible() && cell->getPositionY() == y && cell->getPositionX() >= fromX)
                byX[cell->getPositionX()] = cell->getString();
        }
        std::vector<std::string> texts;
        for (const auto& [x, shown] : byX)
            texts.push_back(shown);
        return texts;
    }
    // Takes the texts directly under the root at the headings' height, hidden ones included, left
    // to right.
    std::vector<std::string> headings() const
    {
        std::map<float, std::string> byX;
        for (ax::Node* child : root->getChildren()) {
            if (auto* heading = dynamic_cast<ax::ui::Text*>(child); heading != nullptr && heading->getPositionY() == 300)
                byX[heading->getPositionX()] = heading->getString();
        }
        std::vector<std::string> texts;
        for (const auto& [x, shown] : byX)
            texts.push_back(shown);
        return texts;
    }

    vdl::test::TempFolder resources;
    ax::ui::Text* heading1 = nullptr;
    ax::ui::Text* heading2 = nullptr;
    ax::ui::ScrollView* scroll = nullptr;
    ax::ui::Text* name = nullptr;
    ax::ui::Text* vsSoft = nullptr;
    ax::ui::Text* vsArmoured = nullptr;
    ax::ui::Text* cell1 = nullptr;
    wincontrollerstest::Opened<WeaponsChartController> controller;
};

// Rows are 24 high (10 × 2.4); three rows fit the 100-high view, so the templates stay where they are.
// A column headed with a range shows fire at that range; fire at a charging enemy has its own column,
// headed so, after the longest weapon's ranges.
TEST_F(WeaponsChartControllerTest, RowsSortedByNameWithOneCellPerRangeAndAHeadingPerColumn)
{
    heading1->setString("1");
    heading2->setString("2");
    open(staticmodel::Era::Napoleonic);
    // The cannon's 1.5 against a charge reads 150%, so percentages are not capped at 100. The
    // weapon "none" gets no row.
    EXPECT_EQ(rowAt(80), (std::vector<std::string>{"Cannon", "90%", "80%", "60%", "40%", "20%", "150%"}));
    EXPECT_EQ(rowAt(56), (std::vector<std::string>{"Mortar", "30%", "30%", "30%", "0%"}));
    EXPECT_EQ(rowAt(32), (std::vector<std::string>{"Rifle", "50%", "25%", "75%"}));
    EXPECT_EQ(headings(), (std::vector<std::string>{"1", "2", "3", "4", "5", "Charge"})) << "five ranges for the longest";
    // The rifle has only two ranges, yet its charge cell stands at 500 and not in the next free
    // column at 320.
    for (const float y : {80.0f, 56.0f, 32.0f})
        EXPECT_EQ(rowAt(y, 500.0f).size(), 1u) << "the charge cell stands under its heading, at " << y;
    EXPECT_FALSE(vsSoft->isVisible());
    EXPECT_FALSE(vsArmoured->isVisible());
    EXPECT_FALSE(menuui::findChildByName(root, "mainSlider")->isVisible());
}

// The cannon's file still holds the charge value 1.5, but no sixth cell appears in this era.
TEST_F(WeaponsChartControllerTest, EarlierErasShowPercentagesByRangeOnly)
{
    open(staticmodel::Era::Medieval);
    EXPECT_EQ(rowAt(80), (std::vector<std::string>{"Cannon", "90%", "80%", "60%", "40%", "20%"}));
}

// Values are rounded to the nearest whole number: 0.9, 0.8 and 0.6 give 1, while 0.4 and 0.2 give
// 0. Starting at x 200 leaves out the name and the line labels. The rifle is the third row, so its
// armoured line is at 60 - 2 × 24 = 12.
TEST_F(WeaponsChartControllerTest, LaterErasShowSoftAndArmouredLinesOfWholeNumbers)
{
    open(staticmodel::Era::WW2);
    EXPECT_EQ(rowAt(80, 200), (std::vector<std::string>{"1", "1", "1", "0", "0"}));
    EXPECT_EQ(rowAt(60, 200), (std::vector<std::string>{"3", "2", "1", "1", "1"}));
    EXPECT_EQ(rowAt(12, 200), (std::vector<std::string>{"0", "0"})) << "Rifle: 0.1 armoured, 0 past its table";
    EXPECT_TRUE(vsSoft->isVisible());
    EXPECT_TRUE(vsArmoured->isVisible());
}

// Three rows of 24 need 72, and the view is cut to 40, so the content grows by 32. A wheel
// movement with only a sideways part is not taken.
TEST_F(WeaponsChartControllerTest, ManyRowsGrowTheContentAndRaiseTheTemplates)
{
    scroll->setContentSize(ax::Size(400.0f, 40.0f));
    scroll->setInnerContainerSize(ax::Size(400.0f, 40.0f));
    open(staticmodel::Era::Napoleonic);
    EXPECT_EQ(scroll->getInnerContainerSize().height, 72.0f);
    EXPECT_EQ(name->getPositionY(), 112.0f) << "raised by the growth of 32";
    EXPECT_TRUE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 10.0f)));
    EXPECT_FALSE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(5.0f, 0.0f)));
}

// One template short, the controller logs the gap and changes nothing: the name stays empty and
// the slider stays visible. The member cell1 must not be used after its control is removed.
TEST_F(WeaponsChartControllerTest, MissingTemplateLeavesTheLayoutAsItWas)
{
    cell1->removeFromParent();
    open(staticmodel::Era::Napoleonic);
    EXPECT_TRUE(capture.contains("In WeaponsChart, missing control 'cell1'"));
    EXPECT_EQ(name->getString(), "");
    EXPECT_TRUE(menuui::findChildByName(root, "mainSlider")->isVisible());
}

} // namespace weaponschartcontrollertest
