/*
 * Shows an army specification's parts as rows in a scroll view, lets the player pick parts within
 * a points limit, and saves the result or leaves after a question about unsaved changes. A new or
 * loaded choice is snapshotted and then laid out: the rows are counted, the scroll area is sized,
 * and a cursor moves down part by part, placing titles, unit rows, lines and frames. Counting and
 * placing use the same walk over the parts, so they agree on where titles stand. Touches change
 * the choice, and the points and button texts are then refreshed through a table from part to row.
 */
#include "wincontrollers/EditArmyController.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/EntityGroup.h"
#include "art/Frames.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/Presentation.h"
#include "staticmodel/SymbolLayout.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmyScreens.h"
#include "wincontrollers/UnitInfoController.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "utils/Strings.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

namespace wincontrollers {

namespace editarmy {

// The test that lets the layout code use part->entityGroup without checking it again. Parts that
// fail it get no title, no rows and no frame.
bool hasUnits(const armies::ArmySpecGroup* part)
{
    return part != nullptr && part->entityGroup != nullptr && part->entityGroup->entryCount() > 0;
}

// Needs a part that is not null. A part with no parent is its own top ancestor.
const armies::ArmySpecGroup* topAncestor(const armies::ArmySpecGroup* part)
{
    while (part->parent != nullptr)
        part = part->parent;
    return part;
}

// Null in, null out, so a widget missing from the window layout is simply missing from each row.
// The copy goes under the model's parent, which then keeps it alive.
template <typename W>
W* cloneBeside(W* model)
{
    if (model == nullptr)
        return nullptr;
    auto* copy = static_cast<W*>(model->clone());
    model->getParent()->addChild(copy);
    return copy;
}

} // namespace editarmy

EditArmyController::EditArmyController(ax::Node* root, scripting::CommandManager& commands,
    components::BlueprintManager& blueprints, const art::Frames& frames, armies::ArmySpecList& specs,
    menuui::WindowManager& windows, net::PlayerContent& content, const staticmodel::Mod& mod)
    : m_root(root)
    , m_commands(commands)
    , m_blueprints(blueprints)
    , m_frames(frames)
    , m_specs(specs)
    , m_windows(windows)
    , m_mod(mod)
{
    m_titleText = menuui::findChildText(root, "titleText");
    m_pointsUsedText = menuui::findChildText(root, "pointsUsedText");
    m_pointsAsReservesText = menuui::findChildText(root, "pointsAsReservesText");
    if (m_pointsAsReservesText != nullptr)
        m_pointsAsReservesText->setVisible(false);
    m_titleTemplate = menuui::findChildText(root, "groupTitleText");
    m_template.count = menuui::findChildText(root, "unitCountText");
    m_template.quality = menuui::findChildImageView(root, "unitQualityIcon");
    m_template.name = menuui::findChildText(root, "unitNameText");
    m_template.cost = menuui::findChildText(root, "unitCostText");
    m_template.status = menuui::findChildButton(root, "unitStatusButton");
    m_template.info = menuui::findChildButton(root, "unitInfoButton");
    // The status button sets the height of every row, titles included. The cursor starts at the
    // title text's height, and showChoice() raises it from there.
    if (m_template.status != nullptr)
        m_rowHeight = m_template.status->getContentSize().height;
    if (m_titleText != nullptr)
        m_cursorY = m_titleText->getPositionY();
    const char* borderNames[2] = {"armyBorder", "armyBorderSecondary"};
    const char* lineNames[2] = {"armyHorizontalLine", "armyHorizontalLineSecondary"};
    // Index 0 is the primary style and 1 the secondary. Each pool starts with the hidden model
    // from the window, which is also the first piece to be used; copies are made only after that.
    // A style whose model is missing has an empty pool and is not drawn.
    for (int style = 0; style < 2; ++style) {
        menuui::EightPieceFrame border(root, borderNames[style]);
        if (border.isValid()) {
            border.setVisible(false);
            m_borders[style].push_back(border);
        }
        if (ax::Sprite* line = menuui::findChildSprite(root, lineNames[style])) {
            line->setScale(m_frames.getScale());
            line->setVisible(false);
            m_lines[style].push_back(line);
        }
    }
    m_headingSpacing = mod.getWindowLayoutSpacings().editArmyPartHeadingVSpacing();
    m_groupEndSpacing = mod.getWindowLayoutSpacings().editArmyGroupEndVSpacing();
    m_confirmLeavePanel = menuui::findChildLayout(root, "confirmLeavePanel");
    if (m_confirmLeavePanel != nullptr) {
        m_confirmLeavePanel->setPosition(ax::Vec2::ZERO);
        m_confirmLeavePanel->setVisible(false);
    }
    // The callbacks capture this controller, so they are registered with it as owner and taken
    // back together in windowClosing().
    commands.registerCommand("saveArmy", [this] { saveArmy(); }, "", this);
    commands.registerCommand("leaveArmyEditor", [this] { leave(); }, "", this);
    commands.registerCommand("confirmLeaveArmyEditor", [this] {
        showLeaveQuestion(false);
        m_windows.closeCurrentWindow();
    }, "", this);
    commands.registerCommand("stayInArmyEditor", [this] { showLeaveQuestion(false); }, "", this);
}

EditArmyController::~EditArmyController() = default;

void EditArmyController::windowClosing()
{
    m_commands.unregisterOwner(this);
}

bool EditArmyController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return menuui::scrollOnMouseWheel(m_mainScrollView, point, scroll.y);
}

void EditArmyController::newChoice(const armies::ArmySpec& spec, int32_t points)
{
    m_choice = std::make_unique<armies::ArmySpecChoice>(m_specs.newChoiceName(spec), spec, points,
        m_specs.playerFolder());
    // Taken straight after creation, so a new army with nothing picked since does not count as
    // changed.
    m_savedState = m_choice->state();
    showChoice();
}

// Compares the picks themselves and keeps no "touched" mark: a part picked and then dropped again
// leaves nothing to ask about.
bool EditArmyController::hasUnsavedChanges() const { return m_choice != nullptr && m_choice->state() != m_savedState; }

void EditArmyController::leave()
{
    // The question asked, Back (or Escape) again answers it as Stay does.
    if (m_confirmLeavePanel != nullptr && m_confirmLeavePanel->isVisible()) {
        showLeaveQuestion(false);
        return;
    }
    // The question can be asked only if the window has the panel; otherwise the window closes
    // directly.
    if (hasUnsavedChanges() && m_confirmLeavePanel != nullptr) {
        showLeaveQuestion(true);
        return;
    }
    m_windows.closeCurrentWindow();
}

void EditArmyController::showLeaveQuestion(bool shown)
{
    if (m_confirmLeavePanel == nullptr)
        return;
    // Over the whole window, whatever its size.
    m_confirmLeavePanel->setContentSize(m_root->getContentSize());
    // Centres the box by its lower left corner: in a root 1280 wide, a box of 480 stands at (1280
    // - 480) * 0.5 = 400. This is done at each call, as the root's size may have changed since the
    // last one.
    if (ax::Node* box = menuui::findChildByName(m_confirmLeavePanel, "confirmLeaveBackground"))
        box->setPosition({(m_root->getContentSize().width - box->getContentSize().width) * 0.5f,
            (m_root->getContentSize().height - box->getContentSize().height) * 0.5f});
    m_confirmLeavePanel->setVisible(shown);
}

bool EditArmyController::loadChoice(const std::string& name)
{
    if (!acceptArmyName(m_windows, name))
        return false;
    // Loaded into a local first, so a failed load leaves the current choice, its snapshot and the
    // rows as they were.
    auto loaded = armies::ArmySpecChoice::load(name, m_specs, m_specs.playerFolder());
    if (loaded == nullptr)
        return false;
    m_choice = std::move(loaded);
    m_savedState = m_choice->state();
    showChoice();
    return true;
}

void EditArmyController::saveArmy()
{
    // Without a choice there is nothing to save, and the command just goes to the armies list.
    // With one, a refused name or a failed save returns before any window changes, so the picks
    // remain on screen.
    if (m_choice != nullptr) {
        // The name a file gets: every "/" a blank, as the army file writer does.
        std::string name = m_choice->name();
        std::replace(name.begin(), name.end(), '/', ' ');
        if (!acceptArmyName(m_windows, name))
            return;
        // The editor keeps the army until it is on disk: a failed save says why and stays.
        if (!m_choice->save()) {
            MessageController::showMessage(m_windows,
                fmt::sprintf(vdl::utils::translate("'%s' could not be saved."), m_choice->name()) + "\n" +
                    m_choice->saveProblem());
            return;
        }
    }
    m_windows.showWindowClosingOthers(staticmodel::window::kArmiesList);
    if (auto* list = m_windows.getController<ArmiesListController>("armies-list"))
        list->refreshAndSync();
    if (m_choice != nullptr)
        MessageController::showMessage(
            m_windows, fmt::sprintf(vdl::utils::translate("'%s' is saved."), m_choice->name()));
}

// A run is a chain of alternatives: every part but its last has orNext set. In A (orNext), B
// (orNext), C, D, part C belongs to the run only through B before it, and D does not belong. For
// part 0 this asks for index -1 and counts on groupAt() giving null there.
bool EditArmyController::inRun(int32_t part) const
{
    const armies::ArmySpec& spec = m_choice->spec();
    const armies::ArmySpecGroup* group = spec.groupAt(part);
    const armies::ArmySpecGroup* before = spec.groupAt(part - 1);
    return (group != nullptr && group->orNext) || (before != nullptr && before->orNext);
}

// A compulsory part standing alone has a disabled button, since there is nothing to decide. Inside
// a run it stays enabled, because the player still chooses between it and its alternatives.
bool EditArmyController::statusEnabled(int32_t part) const
{
    const armies::ArmySpecGroup* group = m_choice->spec().groupAt(part);
    return group != nullptr && !(group->nonOptional && !group->orNext && !inRun(part));
}

void EditArmyController::drawBorder(bool primary, float bottom, float top)
{
    std::vector<menuui::EightPieceFrame>& pool = m_borders[primary ? 0 : 1];
    size_t& used = m_usedBorders[primary ? 0 : 1];
    if (pool.empty())
        return;
    if (used >= pool.size())
        pool.push_back(pool.front().clone());
    // Bound only after the pool may have grown, as push_back can move the elements and leave an
    // earlier reference dangling.
    menuui::EightPieceFrame& border = pool[used++];
    const float width = m_mainScrollView != nullptr ? m_mainScrollView->getInnerContainerSize().width : 0.0f;
    border.setFrame(ax::Vec2(0.0f, bottom), ax::Size(width, top - bottom));
    border.setVisible(true);
    m_frameSpans.emplace_back(bottom, top);
    ++m_borderCount;
}

void EditArmyController::drawLine(bool primary, float y)
{
    std::vector<ax::Sprite*>& pool = m_lines[primary ? 0 : 1];
    size_t& used = m_usedLines[primary ? 0 : 1];
    if (pool.empty())
        return;
    if (used >= pool.size()) {
        ax::Sprite* model = pool.front();
        ax::Sprite* copy = ax::Sprite::createWithTexture(model->getTexture(), model->getTextureRect());
        copy->setAnchorPoint(model->getAnchorPoint());
        // The model's Y scale is used for both directions because its X scale may already be
        // stretched to the full width from its own use as a line. The X scale is set again below.
        copy->setScale(model->getScaleY());
        model->getParent()->addChild(copy);
        pool.push_back(copy);
    }
    ax::Sprite* line = pool[used++];
    const float width = m_mainScrollView != nullptr ? m_mainScrollView->getInnerContainerSize().width : 0.0f;
    line->setPosition(ax::Vec2(0.0f, y));
    // Stretches the line over the content's width: a picture 30 wide in content of 900 gets an X
    // scale of 30. The test avoids dividing by zero for an empty picture.
    if (line->getContentSize().width > 0.0f)
        line->setScaleX(width / line->getContentSize().width);
    line->setVisible(true);
    ++m_lineCount;
}

// A part gets a title where the name changes or a run of alternatives begins.
bool EditArmyController::PartWalk::titled(const armies::ArmySpecGroup& part) const
{
    // With "Guns" (orNext) followed by "Horse", Guns gets a title as the start of a run and Horse
    // through its new name. Two neighbours of the same name share one title, unless the second
    // begins a run.
    return part.name != prevName || (part.orNext && !running);
}

bool EditArmyController::PartWalk::endsRun(const armies::ArmySpecGroup& part) const
{
    // True for the closing part of a run: it has no orNext itself but the part before it did. It
    // reads the state before after() has handled the part, so ask it first.
    return running && !part.orNext;
}

// Must be called for every part in order, those without units included, or a run's start or end is
// lost. Clearing the name at a run's end makes the next part take a title even if it has the same
// name.
void EditArmyController::PartWalk::after(const armies::ArmySpecGroup& part)
{
    if (endsRun(part)) {
        prevName.clear();
        running = false;
    } else if (part.orNext) {
        running = true;
    }
}

// Goes through the same steps as showChoice() without placing anything; a change to when titles
// appear must reach both. Parts "Guns" with 2 entries, "Guns" with 1 and "Horse" with 1 give 2
// titles and 4 unit rows, 6 in all.
int32_t EditArmyController::countRows(const armies::ArmySpec& spec)
{
    int32_t rowCount = 0;
    PartWalk walk;
    for (int32_t i = 0; i < spec.groupCount(); ++i) {
        const armies::ArmySpecGroup* part = spec.groupAt(i);
        if (editarmy::hasUnits(part)) {
            if (walk.titled(*part)) {
                ++rowCount;
                walk.prevName = part->name;
            }
            rowCount += part->entityGroup->entryCount();
        }
        walk.after(*part);
    }
    return rowCount;
}

// Expects the cursor where the constructor left it and no rows placed yet. The rows are counted
// first because the area's height decides where the cursor begins. The walk moves on only after a
// part is placed, as the placing depends on the state before that part.
void EditArmyController::showChoice()
{
    const armies::ArmySpec& spec = m_choice->spec();
    if (m_titleText != nullptr)
        m_titleText->setString(spec.title());
    m_mainScrollView = menuui::findChildScrollViewOrWarn(m_root, "mainScrollView", "EditArmy");
    sizeScrollArea(countRows(spec));
    // -1 stands for a part without a status row, and updatePoints() passes over it.
    m_statusRows.assign(static_cast<size_t>(std::max(spec.groupCount(), 0)), -1);
    Placing placing;
    for (int32_t i = 0; i < spec.groupCount(); ++i) {
        const armies::ArmySpecGroup* part = spec.groupAt(i);
        if (editarmy::hasUnits(part))
            placePart(i, *part, placing);
        placing.walk.after(*part);
    }
    hideUnusedTemplates(placing);
    updatePoints();
}

// Coordinates grow upwards, so the cursor is raised by the added height and the rows then run
// down. With rows of 40, a view of 600 and 30 rows, the span is 29 * 40 = 1160, the content is
// 1240 high and the last row lands where the cursor first stood. With 10 rows the span is the
// view's 600, and the spare room is at the bottom.
void EditArmyController::sizeScrollArea(int32_t rowCount)
{
    const float r = m_rowHeight;
    const float viewHeight = m_mainScrollView != nullptr ? m_mainScrollView->getContentSize().height : 0.0f;
    const float span = std::max(viewHeight, static_cast<float>(rowCount - 1) * r);
    if (m_mainScrollView != nullptr)
        m_mainScrollView->setInnerContainerSize(ax::Size(m_mainScrollView->getContentSize().width, span + 2.0f * r));
    m_cursorY += span;
}

void EditArmyController::placePart(int32_t index, const armies::ArmySpecGroup& part, Placing& placing)
{
    float headTop = std::rint(m_cursorY);
    const bool titled = placing.walk.titled(part);
    if (titled)
        headTop = placeTitle(index, part, placing);
    // Only a titled part outside a run opens a block; later parts of that name leave the top
    // alone, so one frame encloses them all. A run's top is likewise taken from its first part,
    // while the walk is not yet running.
    if (titled && !(placing.walk.running || part.orNext))
        placing.blockTop = headTop;
    if (part.orNext && !placing.walk.running)
        placing.runTop = headTop;
    for (int32_t entry = 0; entry < part.entityGroup->entryCount(); ++entry)
        placeUnitRow(index, part, entry, placing);
    closePart(index, part, placing);
}

float EditArmyController::placeTitle(int32_t index, const armies::ArmySpecGroup& part, Placing& placing)
{
    ax::ui::Text* title = !placing.titleUsed ? m_titleTemplate : editarmy::cloneBeside(m_titleTemplate);
    placing.titleUsed = true;
    if (title != nullptr) {
        // The later parts of a run are the earlier ones' alternatives: their titles say so.
        title->setString(placing.walk.running ? fmt::sprintf(vdl::utils::translate("or %s"), part.name) : part.name);
        title->setPositionY(m_cursorY);
        title->setVisible(true);
    }
    EditRow row;
    row.title = title;
    row.part = index;
    // Titles take a place in m_rows too, so a part's number and its row's number differ. That is
    // why m_statusRows is needed.
    m_rows.push_back(row);
    // Taken before the cursor moves down, since the frame's top lies above the title. With the
    // cursor at 800, rows of 40 and a heading spacing of 0.5, it is 820.
    const float headTop = std::rint(m_cursorY + m_rowHeight * m_headingSpacing);
    m_cursorY -= m_rowHeight;
    placing.walk.prevName = part.name;
    return headTop;
}

// The first row uses the window's own widgets and later rows use clones of them. By then the
// originals hold the first row's content, so the code that fills a row must set visibility and
// callbacks again and not count on the layout's defaults.
EditArmyController::EditRow EditArmyController::takeRowWidgets(Placing& placing)
{
    EditRow row;
    if (!placing.rowUsed) {
        row = m_template;
    } else {
        row.quality = editarmy::cloneBeside(m_template.quality);
        row.name = editarmy::cloneBeside(m_template.name);
        row.count = editarmy::cloneBeside(m_template.count);
        row.cost = editarmy::cloneBeside(m_template.cost);
        row.status = editarmy::cloneBeside(m_template.status);
        row.info = editarmy::cloneBeside(m_template.info);
    }
    placing.rowUsed = true;
    return row;
}

void EditArmyController::placeUnitRow(int32_t index, const armies::ArmySpecGroup& part, int32_t entry, Placing& placing)
{
    const armies::EntityGroup& units = *part.entityGroup;
    const components::Blueprint* blueprint =
        m_blueprints.findBlueprint(units.entryAt(entry), components::BlueprintManager::Warn::No);
    // An entry without a blueprint takes no row and does not move the cursor, though countRows()
    // counted it, so the content ends with some spare room. The search is made without its own
    // warning because the message here also names the group.
    if (blueprint == nullptr) {
        logger_log(LOGGER_WARNING, "Missing blueprint '%s' in EntityGroup '%s'", units.entryAt(entry).c_str(),
            units.name().c_str());
        return;
    }
    EditRow row = takeRowWidgets(placing);
    row.part = index;
    const auto* selectable = blueprint->component<components::SelectableComponent>();
    if (row.name != nullptr && selectable != nullptr) {
        row.name->setString(selectable->name);
        row.name->setPositionY(m_cursorY);
    }
    showQuality(row.quality, part);
    if (row.count != nullptr) {
        row.count->setString(std::to_string(units.countAt(entry)));
        row.count->setPositionY(m_cursorY);
    }
    if (row.info != nullptr) {
        row.info->setPositionY(m_cursorY);
        row.info->setTouchEnabled(true);
        // Captures numbers and not pointers to the part or blueprint; showUnitInfo() looks them up
        // again at the touch.
        row.info->setTouchCallback([this, index, entry](ax::Object*, ax::ui::Widget::TouchEventType type) {
            if (type == ax::ui::Widget::TouchEventType::ENDED)
                showUnitInfo(index, entry);
        });
    }
    const bool last = entry == units.entryCount() - 1;
    showCostAndStatus(row, index, part, last);
    // The row is added just below, so the current size is the index it will get.
    if (last)
        m_statusRows[static_cast<size_t>(index)] = static_cast<int32_t>(m_rows.size());
    m_rows.push_back(row);
    m_cursorY -= m_rowHeight;
}

void EditArmyController::showQuality(ax::ui::ImageView* icon, const armies::ArmySpecGroup& part)
{
    if (icon == nullptr)
        return;
    icon->setPositionY(m_cursorY);
    // Hidden first, then shown only when there is a picture for it, so a clone never keeps the
    // quality of the row it was copied from. Default quality stays hidden unless the symbol layout
    // asks for it.
    icon->setVisible(false);
    if (part.quality == armies::kDefaultQuality && !m_mod.getSymbolLayout().showsAverageQuality())
        return;
    const std::string quality = vdl::utils::toLowerAscii(
        components::troopQualityNames.nameOf(static_cast<components::TroopQuality>(part.quality)));
    const std::string frame = "core-ingame/icon-quality-" + quality + ".png";
    if (ax::SpriteFrameCache::getInstance()->findFrame(frame) != nullptr) {
        icon->loadImage(frame, ax::ui::Widget::TextureResType::PLIST);
        icon->setVisible(true);
    }
}

// The part's cost and status button stand on its last row only.
void EditArmyController::showCostAndStatus(EditRow& row, int32_t index, const armies::ArmySpecGroup& part, bool last)
{
    if (row.cost != nullptr) {
        row.cost->setVisible(last);
        row.cost->setPositionY(m_cursorY);
        if (last)
            row.cost->setString(std::to_string(part.points));
    }
    if (row.status == nullptr)
        return;
    row.status->setVisible(last);
    row.status->setPositionY(m_cursorY);
    if (!last)
        return;
    // Only a starting text: showChoice() ends with updatePoints(), which puts "Selected" on the
    // parts already picked in a loaded army.
    row.status->setTitleText("?");
    row.status->setEnabled(statusEnabled(index));
    row.status->setTouchCallback([this, index](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type == ax::ui::Widget::TouchEventType::ENDED)
            togglePart(index);
    });
}

// A block of parts of one name gets its frame after its last part; in a run of alternatives a
// line follows each part but the last, and a frame the last.
void EditArmyController::closePart(int32_t index, const armies::ArmySpecGroup& part, const Placing& placing)
{
    const armies::ArmySpec& spec = m_choice->spec();
    // Parts under the first top group get the primary style and all others the secondary.
    const bool primary = editarmy::topAncestor(&part) == spec.topGroupAt(0);
    // The cursor has already moved past the part's last row, so this lies between that row and
    // whatever comes next.
    const float bottom = std::rint(m_cursorY + m_rowHeight * m_groupEndSpacing);
    const armies::ArmySpecGroup* next = spec.groupAt(index + 1);
    if (placing.walk.running || part.orNext) {
        if (!placing.walk.endsRun(part))
            drawLine(primary, bottom);
        else
            drawBorder(primary, bottom, placing.runTop);
    } else if (next == nullptr || next->name != part.name || next->orNext) {
        // A following part of the same name normally stays in the same frame. If it begins a run
        // it gets its own title and frame, so this one is closed first.
        drawBorder(primary, bottom, placing.blockTop);
    }
}

void EditArmyController::hideUnusedTemplates(const Placing& placing)
{
    if (m_titleTemplate != nullptr && !placing.titleUsed)
        m_titleTemplate->setVisible(false);
    // Once a row has been taken, these widgets are the first row and must stay. Otherwise no unit
    // was placed, and the sample widgets would be left standing in an empty list.
    if (placing.rowUsed)
        return;
    for (ax::ui::Widget* widget : std::initializer_list<ax::ui::Widget*>{m_template.quality, m_template.name,
             m_template.count, m_template.cost, m_template.status, m_template.info})
        if (widget != nullptr)
            widget->setVisible(false);
}

void EditArmyController::togglePart(int32_t part)
{
    if (m_choice == nullptr)
        return;
    // Read before the toggle, together with a copy of all picks. Comparing the two states is how
    // this method tells a pick that worked, one that was refused and one that replaced another.
    // Dropping a part needs no message.
    const bool picking = m_choice->stateAt(part) == 0;
    const std::vector<int32_t> before = m_choice->state();
    m_choice->toggle(part);
    updatePoints();
    const armies::ArmySpecGroup* group = m_choice->spec().groupAt(part);
    if (!picking || group == nullptr)
        return;
    // A pick that changed nothing went over the limit: say so rather than leave the tap unanswered.
    if (m_choice->state() == before) {
        // With a limit of 1000, 950 used and a part costing 80, the message says that it costs 80
        // and 50 of 1000 are left. The maximum with 0 keeps a total already over the limit from
        // being shown as a negative rest.
        const int32_t left = m_choice->maxPointsSize() - m_choice->points();
        MessageController::showMessage(m_windows,
            fmt::sprintf(vdl::utils::translate("Not enough points for '%s': it costs %d and %d of %d are left."),
                group->name, group->points, std::max(left, 0), m_choice->maxPointsSize()));
        return;
    }
    // A pick that dropped its alternative says which.
    for (int32_t other = 0; other < static_cast<int32_t>(before.size()); ++other) {
        const armies::ArmySpecGroup* dropped = m_choice->spec().groupAt(other);
        if (other != part && before[static_cast<size_t>(other)] != 0 && m_choice->stateAt(other) == 0 && dropped != nullptr) {
            MessageController::showMessage(m_windows,
                fmt::sprintf(vdl::utils::translate("'%s' replaces '%s': an army takes only one of them."), group->name,
                    dropped->name));
            return;
        }
    }
}

// Brings the totals and every status button in line with the choice; it is called after the layout
// and after each toggle. The points read as used and limit, such as "950 / 1000".
void EditArmyController::updatePoints()
{
    if (m_choice == nullptr)
        return;
    if (m_pointsUsedText != nullptr)
        m_pointsUsedText->setString(std::to_string(m_choice->points()) + " / " +
                                    std::to_string(m_choice->maxPointsSize()));
    if (m_pointsAsReservesText != nullptr)
        m_pointsAsReservesText->setString(std::to_string(m_choice->reservePoints()));
    const armies::ArmySpec& spec = m_choice->spec();
    for (int32_t i = 0; i < spec.groupCount(); ++i) {
        if (!editarmy::hasUnits(spec.groupAt(i)))
            continue;
        // The table leads to the part's last row, the one with the visible button. The checks
        // below log and pass over an entry that leads to no button, so one bad row does not stop
        // the others from being refreshed.
        const int32_t index = m_statusRows[static_cast<size_t>(i)];
        if (index < 0)
            continue;
        if (index >= static_cast<int32_t>(m_rows.size())) {
            logger_log(LOGGER_WARNING, "No row at index %d (for part index %d)", index, i);
            continue;
        }
        ax::ui::Button* status = m_rows[static_cast<size_t>(index)].status;
        if (status == nullptr) {
            logger_log(LOGGER_WARNING, "Invalid row at index %d (for part index %d)", index, i);
            continue;
        }
        status->setTitleText(m_choice->stateAt(i) != 0 ? "Selected" : "?");
    }
}

void EditArmyController::showUnitInfo(int32_t part, int32_t entry)
{
    m_windows.showWindow(staticmodel::window::kUnitInfo);
    auto* info = m_windows.getController<UnitInfoController>("unit-info");
    if (info == nullptr || m_choice == nullptr)
        return;
    const armies::ArmySpecGroup* group = m_choice->spec().groupAt(part);
    // The numbers come from a touch callback set when the row was placed, so they are checked
    // against the present choice before the entry is read.
    if (group == nullptr || group->entityGroup == nullptr || entry < 0 || entry >= group->entityGroup->entryCount())
        return;
    const components::Blueprint* blueprint =
        m_blueprints.findBlueprint(group->entityGroup->entryAt(entry), components::BlueprintManager::Warn::No);
    const staticmodel::SideSpec* side = m_choice->spec().side();
    if (blueprint != nullptr && side != nullptr)
        info->showBlueprint(blueprint, side);
}

} // namespace wincontrollers
