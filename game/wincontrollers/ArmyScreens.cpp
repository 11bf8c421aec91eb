/*
 * Gives the army windows their shared parts: checks of an army's name and rules, the filling of an
 * army's row, and ArmyPicker, which offers sizes, eras, nations and specifications. The picker
 * needs buildNationList before build, since the first collects the sides by era that the second
 * filters and lists. The era decides the nations, and era and nation together decide the
 * specifications, while the size stands apart. A touch stores the choice and refreshes what
 * depends on it; a touched specification leaves through onChooseSpec. The size, era and
 * specification lists use their template widget as first entry and clone it for the others.
 */
#include "wincontrollers/ArmyScreens.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WidgetHelpers.h"
#include "core/session/MapPresentation.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "utils/Log.h"

#include "2d/SpriteFrameCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>
#include <charconv>

namespace wincontrollers {

namespace armyscreens {

// Runs the action when a touch ends on the widget; the begin, move and cancel events are ignored.
// The action is stored in the widget's callback, so whatever it captures must live as long as the
// widget can be touched.
void onTouchEnded(ax::ui::Widget* widget, std::function<void()> action)
{
    widget->setTouchEnabled(true);
    widget->setTouchCallback([action = std::move(action)](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type == ax::ui::Widget::TouchEventType::ENDED)
            action();
    });
}

// The model must have a parent, which also becomes the copy's owner; the returned pointer owns
// nothing. For this reason the templates are moved into their scroll view before they are cloned.
template <typename W>
W* cloneBeside(W* model)
{
    auto* copy = static_cast<W*>(model->clone());
    model->getParent()->addChild(copy);
    return copy;
}

} // namespace armyscreens

bool acceptArmyName(menuui::WindowManager& windows, const std::string& name)
{
    // The empty test comes first because front() must not be called on an empty string.
    bool refused = name.empty() || name.front() == '.';
    for (const char c : name)
        refused = refused || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    if (!refused)
        return true;
    logger_log(LOGGER_WARNING, "Army name '%s' refused: it cannot be a file name", name.c_str());
    MessageController::showMessage(windows, "This army's name cannot be used as a file name.");
    return false;
}

bool acceptArmyToPlay(menuui::WindowManager& windows, const std::string& name, armies::ArmySpecList& specs)
{
    const auto choice = armies::ArmySpecChoice::load(name, specs, specs.playerFolder());
    // An unreadable file and a broken rule end up in the same string, where empty means the army
    // may be played. The text is set into the middle of the message below, so it has to read on
    // after "cannot be played: ".
    const std::string broken = choice == nullptr ? std::string("its file cannot be read") : choice->brokenRule();
    if (broken.empty())
        return true;
    logger_log(LOGGER_WARNING, "Army '%s' is not played: %s", name.c_str(), broken.c_str());
    MessageController::showMessage(windows, "'" + name + "' cannot be played: " + broken + ". Edit it to mend it.");
    return false;
}

// Texture "buttons" and code "fr" give "buttons/flag-fr.png".
std::string flagFrameName(const staticmodel::Mod& mod, const std::string& code)
{
    return mod.getOverlayButtonsTexture() + "/flag-" + code + ".png";
}

// fillArmyRow looks flags up in the frame cache without loading them, so this has to run before
// rows are filled. A sheet that is already loaded is not read again.
void loadFlagSheet(const staticmodel::Mod& mod)
{
    const std::string plist = core::MapPresentation::sheetPath(mod.getOverlayButtonsTexture());
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    if (!plist.empty() && !cache->isSpriteFramesWithFileLoaded(plist))
        cache->addSpriteFramesWithFile(plist);
}

void fillArmyRow(const ArmyRowWidgets& row, const std::string& name, armies::ArmySpecList& specs,
    const staticmodel::Mod& mod)
{
    // A row may lack some of its widgets; those that are null are passed over here and below.
    if (row.name != nullptr)
        row.name->setString(name);
    // A row shown again for another army keeps nothing of the last one's.
    if (row.era != nullptr)
        row.era->setString("");
    if (row.points != nullptr)
        row.points->setString("");
    int32_t points = 0;
    int32_t maxPointsSize = 0;
    // peek also fills in the two point numbers. When it finds no specification, or one without a
    // side, the row shows the name with era and points blank.
    const armies::ArmySpec* spec = armies::ArmySpecChoice::peek(name, points, maxPointsSize, specs, specs.playerFolder());
    if (spec == nullptr || spec->side() == nullptr)
        return;
    const staticmodel::SideSpec& side = *spec->side();
    ax::SpriteFrameCache* frames = ax::SpriteFrameCache::getInstance();
    std::string frameName = flagFrameName(mod, side.code);
    // The fallback code is tried just when the side's own flag is not in the cache; if neither is
    // there, the warning names the last one tried.
    if (frames->findFrame(frameName) == nullptr && !side.fallbackCode.empty())
        frameName = flagFrameName(mod, side.fallbackCode);
    if (row.flag != nullptr) {
        if (frames->findFrame(frameName) != nullptr)
            row.flag->loadImage(frameName, ax::ui::Widget::TextureResType::PLIST);
        else
            logger_log(LOGGER_WARNING, "Missing frame '%s'", frameName.c_str());
    }
    if (row.era != nullptr)
        row.era->setString(specs.eraTitle(armies::eraOfSpecName(spec->name())));
    // An army of 350 points built for 500 reads "350/500".
    if (row.points != nullptr)
        row.points->setString(std::to_string(points) + "/" + std::to_string(maxPointsSize));
}

std::vector<int32_t> offeredArmySizes(const staticmodel::Mod& mod, int32_t restrictedPoints)
{
    // A restriction is offered as it stands, without a check against the mod's range or step.
    if (restrictedPoints >= 1)
        return {restrictedPoints};
    const int32_t low = mod.getMinArmySize();
    const int32_t high = mod.getMaxArmySize();
    const int32_t step = mod.getArmySizeIncrement();
    if (step <= 0) {
        // Counting by 0 or less would never reach the end of the range.
        logger_log(LOGGER_WARNING, "armySizeIncrement %d is not positive: only the minimum size %d is offered", step,
            low);
        return {low};
    }
    std::vector<int32_t> sizes;
    // From 500 to 1500 by 400 this gives 500, 900 and 1300: the maximum appears just when the step
    // hits it. The 64-bit counter can pass a maximum near the int32 limit without overflowing, and
    // a minimum above the maximum gives an empty list.
    for (int64_t value = low; value <= high; value += step)
        sizes.push_back(static_cast<int32_t>(value));
    return sizes;
}

ArmyPicker::ArmyPicker(ax::Node* root, std::string windowName, armies::ArmySpecList& specs,
    const staticmodel::Mod& mod)
    : m_root(root)
    , m_windowName(std::move(windowName))
    , m_armySpecs(specs)
    , m_mod(mod)
{
}

ArmyPicker::~ArmyPicker() = default;

// Collects the widgets and the sides by era that build works on, and returns false when the nation
// list's widgets are unusable. The other widgets and the sides are fetched even then.
bool ArmyPicker::buildNationList()
{
    m_nationList = std::make_unique<menuui::SelectionList>(m_root, "listNation", "panelNation",
        "selectedBackgroundNation");
    if (!m_nationList->isValid())
        m_nationList.reset();
    m_eraSelectedImage = menuui::findChildImageViewOrWarn(m_root, "eraSelectedImage", m_windowName);
    m_maxPointsSelectedImage = menuui::findChildImageViewOrWarn(m_root, "maxPointsSelectedImage", m_windowName);
    m_mainScrollView = menuui::findChildScrollViewOrWarn(m_root, "mainScrollView", m_windowName);
    // build removes other nations from this map for good, so refilling it here is what brings them
    // back for a build with another restriction.
    m_sidesByEra.clear();
    m_armySpecs.sidesByEra(m_sidesByEra);
    return m_nationList != nullptr;
}

void ArmyPicker::build(const armies::ForceBuilderRestrictions& restrictions, bool filterNations)
{
    m_restrictions = restrictions;
    if (filterNations && !restrictions.nation.empty()) {
        for (auto& [era, sides] : m_sidesByEra)
            sides.erase(std::remove_if(sides.begin(), sides.end(),
                            [&](const staticmodel::SideSpec* side) { return side->code != restrictions.nation; }),
                sides.end());
    }
    buildPoints(restrictions.points);
    buildEras();
    if (m_eraCodes.empty())
        return;
    updateEraMarker();
    // The nation list goes first because it settles m_selectedNation, which the specification list
    // reads.
    updateNationList();
    updateSpecsList();
}

void ArmyPicker::buildPoints(int32_t restrictedPoints)
{
    m_pointsScrollView = menuui::findChildScrollViewOrWarn(m_root, "pointsScrollView", m_windowName);
    ax::ui::Text* model = menuui::findChildTextOrWarn(m_root, "maxPointsLabel", m_windowName);
    if (m_pointsScrollView == nullptr || model == nullptr)
        return;
    // A scroll view passes its children to its inner container, so that is the parent to compare
    // with. After the first build the label is already there and is not moved again.
    if (model->getParent() != m_pointsScrollView->getInnerContainer()) {
        model->retain();
        model->removeFromParent();
        m_pointsScrollView->addChild(model);
        model->release();
    }
    const std::vector<int32_t> values = offeredArmySizes(m_mod, restrictedPoints);
    // The restriction wins over the mod's default; the matching label is preselected below.
    const int32_t wanted = restrictedPoints >= 1 ? restrictedPoints : m_mod.getDefaultArmySize();
    const int32_t step = m_mod.getArmySizeIncrement();
    const float h = model->getContentSize().height;
    const float view = m_pointsScrollView->getContentSize().height;
    // From the mod's whole range even when a restriction leaves one size.
    const int32_t rows = step > 0 ? (m_mod.getMaxArmySize() - m_mod.getMinArmySize()) / step : 0;
    const float span = std::max(static_cast<float>(rows - 1) * h, view);
    // For sizes 500 to 5000 by 250, rows is 18; with h = 30 and a view of 100 the span is 510 and
    // the container 570. The first label then lies 540 above the template's position and the
    // nineteenth exactly on it.
    const float inner = span + 2.0f * h;
    m_pointsScrollView->setInnerContainerSize(ax::Size(m_pointsScrollView->getContentSize().width, inner));
    m_pointsHeight = h;
    m_firstPointsY = model->getPositionY() + h + span;
    ax::ui::Button* button = menuui::findChildButton(m_root, "selectArmyButton");
    const float x = button != nullptr ? button->getPositionX() : model->getPositionX();
    // A second build replaces the labels of the first.
    for (size_t i = 1; i < m_pointsLabels.size(); ++i)
        m_pointsLabels[i]->removeFromParent();
    m_pointsLabels.clear();
    // Index 0 holds when no offered size equals the wanted one, as with a default that lies
    // between two steps.
    m_selectedPoints = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        ax::ui::Text* label = i == 0 ? model : armyscreens::cloneBeside(model);
        label->setPosition(ax::Vec2(x, m_firstPointsY - static_cast<float>(i) * h));
        label->setString(std::to_string(values[i]));
        const int32_t index = static_cast<int32_t>(i);
        armyscreens::onTouchEnded(label, [this, index] { choosePoints(index); });
        if (values[i] == wanted)
            m_selectedPoints = index;
        m_pointsLabels.push_back(label);
    }
    updatePointsMarker();
    if (inner > view && m_selectedPoints < static_cast<int32_t>(m_pointsLabels.size())) {
        // Since inner is span + 2h, target is the label's distance from the container's top plus
        // half of what the view has left beside one row. With inner 570, view 100, h = 30 and a
        // label at y 300, target is 270 + 35 = 305, and the jump goes to 205 / 470, about 44
        // percent, which brings the label near the middle. A target within the first view needs no
        // jump.
        const float target = span - m_pointsLabels[static_cast<size_t>(m_selectedPoints)]->getPositionY() + 2.0f * h +
                             (view - h) * 0.5f;
        if (target > view)
            m_pointsScrollView->jumpToPercentVertical((target - view) / (inner - view) * 100.0f);
    }
}

void ArmyPicker::buildEras()
{
    m_eraCodes.clear();
    // The codes are filled before the widgets are looked up, so the selected era also works when
    // the era labels cannot be shown.
    if (!m_restrictions.era.empty())
        m_eraCodes.push_back(m_restrictions.era);
    else
        m_armySpecs.eraDirs(m_eraCodes);
    if (m_eraCodes.empty()) {
        logger_log(LOGGER_WARNING, "No eras");
        return;
    }
    m_eraScrollView = menuui::findChildScrollViewOrWarn(m_root, "eraScrollView", m_windowName);
    ax::ui::Text* model = menuui::findChildTextOrWarn(m_root, "eraLabel", m_windowName);
    m_selectedEra = 0;
    for (size_t i = 1; i < m_eraLabels.size(); ++i)
        m_eraLabels[i]->removeFromParent();
    m_eraLabels.clear();
    if (m_eraScrollView == nullptr || model == nullptr)
        return;
    if (model->getParent() != m_eraScrollView->getInnerContainer()) {
        model->retain();
        model->removeFromParent();
        m_eraScrollView->addChild(model);
        model->release();
    }
    const float k = model->getContentSize().height;
    const float view = m_eraScrollView->getContentSize().height;
    // With k = 20, a view of 100 and 8 eras the container is 160 high; the first label goes 140
    // above the template's position and the last one onto it. Fewer eras than fill the view still
    // start at its top.
    const float inner = std::max(k * static_cast<float>(m_eraCodes.size()), view);
    m_eraScrollView->setInnerContainerSize(ax::Size(m_eraScrollView->getContentSize().width, inner));
    m_eraHeight = k;
    m_firstEraY = model->getPositionY() + inner - k;
    const float x = model->getPositionX();
    for (size_t i = 0; i < m_eraCodes.size(); ++i) {
        ax::ui::Text* label = i == 0 ? model : armyscreens::cloneBeside(model);
        label->setPosition(ax::Vec2(x, m_firstEraY - static_cast<float>(i) * k));
        label->setString(m_armySpecs.eraTitle(m_eraCodes[i]));
        const int32_t index = static_cast<int32_t>(i);
        armyscreens::onTouchEnded(label, [this, index] { chooseEra(index); });
        m_eraLabels.push_back(label);
    }
}

void ArmyPicker::updatePointsMarker()
{
    if (m_maxPointsSelectedImage == nullptr)
        return;
    // With no labels, or an index beyond them, the marker is hidden instead of being left at an
    // old row.
    const bool inside = m_selectedPoints >= 0 && m_selectedPoints < static_cast<int32_t>(m_pointsLabels.size());
    m_maxPointsSelectedImage->setVisible(inside);
    if (inside)
        m_maxPointsSelectedImage->setPositionY(m_firstPointsY - static_cast<float>(m_selectedPoints) * m_pointsHeight);
}

void ArmyPicker::updateEraMarker()
{
    if (m_eraSelectedImage == nullptr)
        return;
    const bool inside = m_selectedEra >= 0 && m_selectedEra < static_cast<int32_t>(m_eraLabels.size());
    m_eraSelectedImage->setVisible(inside);
    if (inside)
        m_eraSelectedImage->setPositionY(m_eraLabels[static_cast<size_t>(m_selectedEra)]->getPositionY());
}

std::string ArmyPicker::selectedEraCode() const
{
    // Checked against the codes and not the labels, so that it gives an era even without label
    // widgets. Outside the range there is no code to give.
    return m_selectedEra >= 0 && m_selectedEra < static_cast<int32_t>(m_eraCodes.size())
        ? m_eraCodes[static_cast<size_t>(m_selectedEra)]
        : std::string();
}

void ArmyPicker::updateNationList()
{
    if (m_nationList == nullptr)
        return;
    const auto found = m_sidesByEra.find(selectedEraCode());
    // m_nations must be set before setRows, whose row callback reads the names from it.
    m_nations = found != m_sidesByEra.end() ? found->second : std::vector<const staticmodel::SideSpec*>();
    m_nationList->setRows(static_cast<int>(m_nations.size()), [this](ax::ui::Widget* item, int index) {
        if (ax::ui::Text* text = menuui::findChildText(item, "textNation")) {
            text->setString(m_nations[static_cast<size_t>(index)]->displayName);
            text->setLocalZOrder(10);
        }
        // The row's number is read from its tag when the touch comes, not fixed when the row is
        // filled.
        armyscreens::onTouchEnded(item, [this, item] { chooseNation(item->getTag()); });
    });
    // The chosen nation survives a change of era if the new era lists the same SideSpec object;
    // the comparison is by pointer. Otherwise the first nation is taken, and an era without
    // nations selects -1 and null.
    const auto kept = std::find(m_nations.begin(), m_nations.end(), m_selectedNation);
    const int selected = kept != m_nations.end() ? static_cast<int>(kept - m_nations.begin()) : 0;
    m_nationList->select(m_nations.empty() ? -1 : selected);
    m_selectedNation = m_nations.empty() ? nullptr : m_nations[static_cast<size_t>(selected)];
}

void ArmyPicker::updateSpecsList()
{
    // The first button is prepared once. Until its widgets are found m_specsReady stays false, and
    // the next call tries again.
    if (!m_specsReady) {
        m_firstSpecButton = menuui::findChildButtonOrWarn(m_root, "selectArmyButton", m_windowName);
        if (m_firstSpecButton == nullptr) {
            logger_log(LOGGER_WARNING, "No first select army button");
            return;
        }
        // The titles are written to the button's child 0 below, so a button without children
        // cannot serve as template.
        if (m_firstSpecButton->getChildrenCount() == 0) {
            logger_log(LOGGER_WARNING, "First select army button missing its label");
            return;
        }
        m_specsReady = true;
        // Kept from before the first layout: the button is itself entry 0 and gets moved, so its
        // later position could not serve as the base.
        m_specTemplateY = m_firstSpecButton->getPositionY();
        m_specButtons = {m_firstSpecButton};
        armyscreens::onTouchEnded(m_firstSpecButton, [this] {
            // Tested at the touch and not here, so the owner may set the handler after build.
            if (onChooseSpec)
                onChooseSpec(0);
        });
    }
    std::vector<const staticmodel::SideSpec*> sides;
    m_armySpecs.sides(sides);
    if (sides.empty()) {
        logger_log(LOGGER_WARNING, "No sides");
        return;
    }
    if (m_eraCodes.empty()) {
        logger_log(LOGGER_WARNING, "No eras");
        return;
    }
    m_specs.clear();
    // Without a nation m_specs stays empty, and the loop at the end hides all the buttons.
    if (m_selectedNation != nullptr)
        m_armySpecs.specsFor(m_specs, m_selectedNation, selectedEraCode());
    const float c = m_firstSpecButton->getContentSize().height;
    const float view = m_mainScrollView != nullptr ? m_mainScrollView->getContentSize().height : 0.0f;
    const float inner = std::max(c * static_cast<float>(m_specs.size()), view);
    if (m_mainScrollView != nullptr)
        m_mainScrollView->setInnerContainerSize(ax::Size(m_mainScrollView->getContentSize().width, inner));
    // With c = 50, a view of 300 and 8 specifications, inner is 400: the first button lies 350
    // above the template's position and the eighth on it. With 3 specifications inner is 300 and
    // the first lies 250 above.
    const float firstY = m_specTemplateY + inner - c;
    for (size_t i = 0; i < m_specs.size(); ++i) {
        // Buttons are added when the list outgrows them and are kept when it shrinks. Button i
        // always stands for m_specs[i], so the index its callback captured stays right from one
        // list to the next.
        if (i >= m_specButtons.size()) {
            ax::ui::Button* copy = armyscreens::cloneBeside(m_firstSpecButton);
            const int32_t index = static_cast<int32_t>(i);
            armyscreens::onTouchEnded(copy, [this, index] {
                if (onChooseSpec)
                    onChooseSpec(index);
            });
            m_specButtons.push_back(copy);
        }
        ax::ui::Button* button = m_specButtons[i];
        // A shorter list may have hidden this button before.
        button->setVisible(true);
        button->setPosition(ax::Vec2(m_firstSpecButton->getPositionX(), firstY - static_cast<float>(i) * c));
        if (auto* label = dynamic_cast<ax::ui::Text*>(button->getChildren().at(0)))
            label->setString(m_specs[i]->title());
    }
    for (size_t i = m_specs.size(); i < m_specButtons.size(); ++i)
        m_specButtons[i]->setVisible(false);
}

void ArmyPicker::chooseEra(int32_t index)
{
    // The owner can block a change of era through eraLocked; without that function the era is
    // free.
    if (eraLocked && eraLocked())
        return;
    m_selectedEra = index;
    updateEraMarker();
    // The nations depend on the era and the specifications on both, so the refresh has to run in
    // this order.
    updateNationList();
    updateSpecsList();
}

void ArmyPicker::chooseNation(int32_t index)
{
    if (m_nationList != nullptr)
        m_nationList->select(index);
    // An index outside the list clears the nation, and updateSpecsList then shows no
    // specification.
    m_selectedNation = index >= 0 && index < static_cast<int32_t>(m_nations.size())
        ? m_nations[static_cast<size_t>(index)]
        : nullptr;
    updateSpecsList();
}

void ArmyPicker::choosePoints(int32_t index)
{
    // Specifications are looked up by nation and era alone, so a new size moves the marker and
    // refreshes no list.
    m_selectedPoints = index;
    updatePointsMarker();
}

int32_t ArmyPicker::selectedPointsValue() const
{
    if (m_selectedPoints < 0 || m_selectedPoints >= static_cast<int32_t>(m_pointsLabels.size()))
        return -1;
    // The value is read back from the label, which buildPoints wrote with to_string. The whole
    // text must be a number: "1000" gives 1000, while "1000 pts" leaves `end` before the end of
    // the text and gives -1, the answer for no size.
    const std::string text = m_pointsLabels[static_cast<size_t>(m_selectedPoints)]->getString();
    int32_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

bool ArmyPicker::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    // The first list that takes the wheel ends the search, so one movement does not scroll two of
    // them. The sizes are left out when a single one is offered, as under a restriction.
    if (menuui::scrollOnMouseWheel(m_mainScrollView, point, scroll.y))
        return true;
    if (m_pointsLabels.size() > 1 && menuui::scrollOnMouseWheel(m_pointsScrollView, point, scroll.y))
        return true;
    if (menuui::scrollOnMouseWheel(m_eraScrollView, point, scroll.y))
        return true;
    return m_nationList != nullptr && m_nationList->mouseScrolled(point, scroll);
}

} // namespace wincontrollers
