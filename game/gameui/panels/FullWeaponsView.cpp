// The expanded weapons panel, in the order of one update: undo the last pairing, list every weapon
// of the unit and its carried units (the candidates), move the primary weapon first, merge each
// flat indirect-fire twin into its direct twin's row, fill one row per remaining candidate (range
// columns at the first effective range, about every third of the armoured table and its end) and
// the close-combat row, pair two short rows of one column count onto one line, stack the rows from
// the top, and hand the list to the compact panel. Rows and columns only ever grow.
#include "gameui/panels/FullWeaponsView.h"

#include "components/CloseWeaponComponent.h"
#include "components/RangedWeaponComponent.h"
#include "logic/CombatInfo.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace gameui {

namespace {

constexpr std::string_view kIndirectSuffix = "-indirect";
constexpr std::string_view kDirectSuffix = "-direct";

// "%g" drops trailing zeros, so 4.0 shows as "4" and 2.5 as "2.5", which keeps the narrow columns
// short.
std::string generalFormat(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Strength against an armoured target at `range`. A weapon without a default ranged profile counts
// as 0 at any range, so the comparisons in update need no null check of their own.
float armouredAt(const staticmodel::RangedWeaponSpec& weapon, int32_t range)
{
    const staticmodel::RangedAttackProfile* profile = weapon.defaultRangedProfile();
    return profile != nullptr ? profile->strengthAtRange(range, true) : 0.0f;
}

// "x-indirect" gives "x-direct"; other names give the empty text.
std::string directTwinName(std::string_view name)
{
    if (!vdl::utils::endsWith(name, kIndirectSuffix))
        return std::string();
    // The suffix is cut by length and replaced: "mortar-indirect" has 15 characters, less 9 leaves
    // "mortar", which becomes "mortar-direct".
    return std::string(name.substr(0, name.size() - kIndirectSuffix.size())) + std::string(kDirectSuffix);
}

// Clones a widget into `parent`, which holds the reference that keeps the copy alive. The rows
// store plain pointers, so they are valid only as long as the panel keeps its children.
template <typename W>
W* addedCopyOf(W* widget, ax::Node* parent)
{
    auto* copy = static_cast<W*>(widget->clone());
    parent->addChild(copy);
    return copy;
}

// The edge is in the panel's coordinates. Since placeRows puts a row's frame at x = 0, the value
// also serves as the row's width.
float rowRightEdgeOf(const ax::ui::Widget* widget)
{
    return widget->getRightBoundary();
}

} // namespace

// One ranged weapon found on the unit or a carried unit, built anew at each update. It owns
// neither spec. `weapon` is never null, because update skips empty links.
struct FullWeaponsView::Candidate {
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    const staticmodel::RangedWeaponSpec* twin = nullptr; // the flat indirect twin merged into this row
    // Set on the indirect weapon that was folded into its direct twin: it gets no row and does not
    // enter m_listed.
    bool merged = false;
};

// The one list used to hide or move a row as a whole, so a widget added to WeaponRow has to be
// added here too, or moveRow leaves it behind. It is built at each call and so includes columns
// added by ensureColumn since the last one.
std::vector<ax::ui::Widget*> FullWeaponsView::WeaponRow::widgets() const
{
    std::vector<ax::ui::Widget*> all{weaponIcon, weaponName, rangeIcon, strengthIcon, strengthVsSoftIcon,
        armourPiercingIcon, rangeIconCopy, strengthIconCopy, armourPiercingIconCopy, statusIcon, armourPiercingValue,
        armourPiercingValueCopy, strengthVsSoftValue, frame};
    all.insert(all.end(), rangeValues.begin(), rangeValues.end());
    all.insert(all.end(), strengthValues.begin(), strengthValues.end());
    return all;
}

// Binds the layout's single row as row 0 and measures the distances from which later rows are
// placed. m_valid is set only at the end: if a needed control is missing, the constructor returns
// early and update, setVisible and setPositionY do nothing.
FullWeaponsView::FullWeaponsView(ax::Node* root, const logic::CombatInfo& combat, const state::EntityManager& entities,
    MiniWeaponsView& mini, const std::string& artFolder, const gamerules::LimitedInformation& limitedInformation)
    : m_mini(mini), m_combat(combat), m_entities(entities), m_art(combat, limitedInformation, artFolder)
{
    m_panel = menuui::findChildImageView(root, "panelFullWeaponsView");
    m_disclosureTriangle = menuui::findChildImageView(m_panel, "disclosureTriangle");
    if (m_panel == nullptr || m_disclosureTriangle == nullptr)
        return;
    // The expanded panel opens where the compact one stands and is never made narrower than it.
    // Without a compact panel in the layout, both settings are left as they are.
    if (ax::ui::ImageView* compact = menuui::findChildImageView(root, "panelMiniWeaponsView")) {
        m_panel->setPosition(compact->getPosition());
        m_minimumWidth = compact->getContentSize().width;
    }
    auto row = std::make_unique<WeaponRow>();
    row->weaponIcon = menuui::findChildImageView(m_panel, "weaponIcon0");
    row->weaponName = menuui::findChildText(m_panel, "weaponName0");
    row->rangeIcon = menuui::findChildImageView(m_panel, "rangeIcon0");
    row->strengthIcon = menuui::findChildImageView(m_panel, "strengthIcon0");
    row->strengthVsSoftIcon = menuui::findChildImageView(m_panel, "strengthVsSoftIcon0");
    row->armourPiercingIcon = menuui::findChildImageView(m_panel, "armourPiercingIcon0");
    row->statusIcon = menuui::findChildImageView(m_panel, "weaponStatusIcon0");
    row->armourPiercingValue = menuui::findChildText(m_panel, "armourPiercingValue0");
    row->strengthVsSoftValue = menuui::findChildText(m_panel, "strengthVsSoftValue0");
    row->frame = menuui::findChildImageView(m_panel, "weaponFrame0");
    ax::ui::Text* range = menuui::findChildText(m_panel, "rangeValue0");
    ax::ui::Text* strength = menuui::findChildText(m_panel, "strengthValue0");
    // Checked before anything is cloned or measured, since the code below dereferences these
    // pointers without further tests.
    const ax::ui::Widget* needed[] = {row->weaponIcon, row->weaponName, row->rangeIcon, row->strengthIcon,
        row->strengthVsSoftIcon, row->armourPiercingIcon, row->statusIcon, row->armourPiercingValue,
        row->strengthVsSoftValue, row->frame, range, strength};
    if (std::find(std::begin(needed), std::end(needed), nullptr) != std::end(needed))
        return;
    row->rangeValues.push_back(range);
    row->strengthValues.push_back(strength);
    // A second set of icons and one more value, used by fillRangedRow to label the column of a
    // merged indirect twin.
    row->rangeIconCopy = addedCopyOf(row->rangeIcon, m_panel);
    row->strengthIconCopy = addedCopyOf(row->strengthIcon, m_panel);
    row->armourPiercingIconCopy = addedCopyOf(row->armourPiercingIcon, m_panel);
    row->armourPiercingValueCopy = addedCopyOf(row->armourPiercingValue, m_panel);
    for (ax::ui::Widget* widget : row->widgets())
        widget->setVisible(false);

    // Taken once from the untouched layout, before update resizes the panel or moves row 0. The
    // margin above the topmost control is also added below the lowest: with a height of 100, a top
    // of 95 and an icon bottom of 55, the margin is 5 and a row is 95 - 55 + 10 = 50 high.
    const float height = m_panel->getContentSize().height;
    const float top = std::max(row->weaponIcon->getTopBoundary(), row->weaponName->getTopBoundary());
    m_topMargin = height - top;
    m_rowHeight = top - row->armourPiercingIcon->getBottomBoundary() + 2.0f * m_topMargin;
    m_iconDrop = height - row->weaponIcon->getPositionY();
    m_nameDrop = height - row->weaponName->getPositionY();
    // The icon and name drops are measured from the panel's top, those that follow from the weapon
    // icon's height. placeRows subtracts them in the same way, so both places must keep the same
    // reference points.
    const float iconY = row->weaponIcon->getPositionY();
    m_rangeValueDrop = iconY - range->getPositionY();
    m_strengthValueDrop = iconY - strength->getPositionY();
    m_rangeIconDrop = iconY - row->rangeIcon->getPositionY();
    m_strengthIconDrop = iconY - row->strengthIcon->getPositionY();
    m_armourPiercingIconDrop = iconY - row->armourPiercingIcon->getPositionY();
    m_armourPiercingValueDrop = iconY - row->armourPiercingValue->getPositionY();
    m_statusIconDrop = iconY - row->statusIcon->getPositionY();
    // A widget that ignores its set size takes that of its picture, and the later setContentSize
    // calls on the panel and the frames would have no effect.
    m_panel->setIgnoreSize(false);
    row->frame->setIgnoreSize(false);
    m_rows.push_back(std::move(row));
    m_valid = true;
    m_panel->setVisible(false);
}

FullWeaponsView::~FullWeaponsView() = default;

// Clones row 0, so row 0 must stand at its unshifted x; update undoes the last pairing before it
// can get here. Value columns are not cloned: the new row starts with none and ensureColumn adds
// them. Heights do not matter yet, as placeRows sets them.
void FullWeaponsView::addRow()
{
    const WeaponRow& first = *m_rows.front();
    auto row = std::make_unique<WeaponRow>();
    row->weaponIcon = addedCopyOf(first.weaponIcon, m_panel);
    row->weaponName = addedCopyOf(first.weaponName, m_panel);
    row->rangeIcon = addedCopyOf(first.rangeIcon, m_panel);
    row->strengthIcon = addedCopyOf(first.strengthIcon, m_panel);
    row->strengthVsSoftIcon = addedCopyOf(first.strengthVsSoftIcon, m_panel);
    row->armourPiercingIcon = addedCopyOf(first.armourPiercingIcon, m_panel);
    row->rangeIconCopy = addedCopyOf(first.rangeIconCopy, m_panel);
    row->strengthIconCopy = addedCopyOf(first.strengthIconCopy, m_panel);
    row->armourPiercingIconCopy = addedCopyOf(first.armourPiercingIconCopy, m_panel);
    row->statusIcon = addedCopyOf(first.statusIcon, m_panel);
    row->armourPiercingValue = addedCopyOf(first.armourPiercingValue, m_panel);
    row->armourPiercingValueCopy = addedCopyOf(first.armourPiercingValueCopy, m_panel);
    row->strengthVsSoftValue = addedCopyOf(first.strengthVsSoftValue, m_panel);
    row->frame = addedCopyOf(first.frame, m_panel);
    row->weaponIcon->setPosition(first.weaponIcon->getPosition());
    row->weaponName->setPosition(first.weaponName->getPosition());
    m_rows.push_back(std::move(row));
}

// Adds columns until index `column` exists. Range and strength texts are added in pairs, so the
// two vectors stay equally long and one index serves both. Row 0 has its first column from the
// constructor and is the model for the others.
void FullWeaponsView::ensureColumn(WeaponRow& row, size_t column)
{
    const WeaponRow& first = *m_rows.front();
    ax::ui::Text* range = first.rangeValues.front();
    ax::ui::Text* strength = first.strengthValues.front();
    while (row.rangeValues.size() <= column) {
        // Columns are one width of row 0's first range text apart: with that text at x = 40 and 30
        // wide, the third column stands at 40 + 2 * 30 = 100.
        const float x = range->getPositionX() + static_cast<float>(row.rangeValues.size()) * range->getContentSize().width;
        ax::ui::Text* rangeCopy = addedCopyOf(range, m_panel);
        ax::ui::Text* strengthCopy = addedCopyOf(strength, m_panel);
        rangeCopy->setPosition({x, range->getPositionY()});
        strengthCopy->setPosition({x, strength->getPositionY()});
        row.rangeValues.push_back(rangeCopy);
        row.strengthValues.push_back(strengthCopy);
    }
}

// Moves hidden widgets as well, so that columns and copies shown by a later update are still in
// line with the rest of the row.
void FullWeaponsView::moveRow(WeaponRow& row, ax::Vec2 offset)
{
    for (ax::ui::Widget* widget : row.widgets())
        widget->setPosition(widget->getPosition() + offset);
}

// Fills a row that may still hold another weapon's content from an earlier update. It sets texts,
// visibility, the right edge and the column count, which update needs for the panel's width and
// the pairing; heights are left to placeRows.
void FullWeaponsView::fillRangedRow(WeaponRow& row, const Candidate& candidate, uint32_t entity)
{
    const staticmodel::RangedWeaponSpec& weapon = *candidate.weapon;
    row.rightEdge = 0.0f;
    WeaponsPanelArt::showHelpIcon(row.weaponIcon, weapon.helpIcon);
    for (ax::ui::Widget* shown : {static_cast<ax::ui::Widget*>(row.rangeIcon), static_cast<ax::ui::Widget*>(row.strengthIcon),
             static_cast<ax::ui::Widget*>(row.strengthVsSoftIcon), static_cast<ax::ui::Widget*>(row.weaponName),
             static_cast<ax::ui::Widget*>(row.armourPiercingIcon), static_cast<ax::ui::Widget*>(row.armourPiercingValue),
             static_cast<ax::ui::Widget*>(row.strengthVsSoftValue)})
        shown->setVisible(true);
    row.weaponName->setString(weapon.displayName);
    // Measured after the name is set, because the text's width depends on it. The columns can only
    // push the edge further right.
    row.rightEdge = rowRightEdgeOf(row.weaponName);
    row.armourPiercingValue->setString(std::to_string(weapon.armourPiercing));

    size_t columns = 0;
    // Fills the next column, creating it if the row has never had so many, and widens the row's
    // right edge to include it. Empty texts still take up a column.
    const auto addColumn = [&](const std::string& range, const std::string& strength) {
        ensureColumn(row, columns);
        ax::ui::Text* rangeText = row.rangeValues[columns];
        ax::ui::Text* strengthText = row.strengthValues[columns];
        rangeText->setString(range);
        strengthText->setString(strength);
        rangeText->setVisible(true);
        strengthText->setVisible(true);
        row.rightEdge = std::max({row.rightEdge, rowRightEdgeOf(rangeText), rowRightEdgeOf(strengthText)});
        ++columns;
    };
    const staticmodel::RangedAttackProfile* profile = weapon.defaultRangedProfile();
    if (profile != nullptr && profile->armouredRangeCount >= 1) {
        const int32_t first = profile->minimumRange;
        const int32_t last = profile->armouredRangeCount;
        // Cut to a whole number: a minimum range of 1 and a table of 10 give 9 / 3 = 3, and the
        // loop picks ranges 1, 3, 6 and 10. Range 9 is passed over because three columns are
        // already filled by then.
        const auto step = static_cast<int32_t>(static_cast<float>(last - first) / 3.0f);
        // The last range is added whatever the column count. A span under 3 makes the step 0,
        // which must be tested before the modulo; only the two ends remain then, so a table from 1
        // to 3 shows 1 and 3. If both ends are equal, the single condition gives one column, not
        // two.
        for (int32_t r = 1; r <= last; ++r)
            if (r == first || (columns < 3 && step != 0 && r % step == 0) || r == last)
                addColumn(std::to_string(r), generalFormat(profile->strengthAtRange(r, true)));
    }
    // Strength against an unarmoured target at range 1, cut to a whole number: 7.9 shows as 7.
    const float soft = profile != nullptr ? profile->strengthAtRange(1, false) : 0.0f;
    row.strengthVsSoftValue->setString(std::to_string(static_cast<int32_t>(std::trunc(soft))));

    // Two blank columns set the twin apart from the weapon's own. One column is enough for it,
    // since update merges only twins whose strength is the same at each of their ranges.
    if (candidate.twin != nullptr) {
        const staticmodel::RangedWeaponSpec& twin = *candidate.twin;
        addColumn("", "");
        addColumn("", "");
        addColumn(std::to_string(twin.minimumRange) + "-" + std::to_string(twin.maximumRange),
            generalFormat(armouredAt(twin, twin.maximumRange)));
        row.armourPiercingValueCopy->setString(std::to_string(twin.armourPiercing));
        // The distance from the first column to the twin's, by which the copied icons are moved to
        // stand over it. With four columns of its own the weapon's twin is at index 6, so at a
        // spacing of 30 the copies move 180 to the right.
        const float dx = row.rangeValues[columns - 1]->getPositionX() - row.rangeValues.front()->getPositionX();
        const std::pair<ax::ui::Widget*, ax::ui::Widget*> copies[] = {{row.rangeIconCopy, row.rangeIcon},
            {row.strengthIconCopy, row.strengthIcon}, {row.armourPiercingIconCopy, row.armourPiercingIcon},
            {row.armourPiercingValueCopy, row.armourPiercingValue}};
        for (const auto& [copy, original] : copies) {
            copy->setPosition(original->getPosition() + ax::Vec2(dx, 0.0f));
            copy->setVisible(true);
        }
    } else {
        row.armourPiercingValueCopy->setVisible(false);
    }
    row.columnCount = static_cast<int32_t>(columns);
    m_art.showAmmoIcon(entity, candidate.weapon, row.statusIcon);
    row.frame->setVisible(true);
    // Has to follow the last addColumn call, which may still have widened the row.
    row.frame->setContentSize({row.rightEdge, m_rowHeight});
    // Rows keep the columns of earlier updates; those not filled this time would otherwise show
    // old numbers.
    for (size_t c = columns; c < row.rangeValues.size(); ++c) {
        row.rangeValues[c]->setVisible(false);
        row.strengthValues[c]->setVisible(false);
    }
}

// Everything is hidden first, as the row may have shown a ranged weapon before. Its column count
// of 0 lets it share a line only with a row that has no columns either, and the index -1 says that
// it stands for no candidate.
void FullWeaponsView::fillMeleeRow(WeaponRow& row, const staticmodel::WeaponSpec& weapon)
{
    for (ax::ui::Widget* widget : row.widgets())
        widget->setVisible(false);
    WeaponsPanelArt::showHelpIcon(row.weaponIcon, weapon.helpIcon);
    row.weaponName->setString(weapon.displayName);
    row.weaponName->setVisible(true);
    row.rightEdge = rowRightEdgeOf(row.weaponName);
    row.frame->setVisible(true);
    row.frame->setContentSize({row.rightEdge, m_rowHeight});
    row.weaponIndex = -1;
    row.columnCount = 0;
}

// Rebuilds the panel for one unit and leaves it hidden; showing it is up to a later setVisible
// call. The order matters: old shifts are undone before rows are filled, the primary weapon is
// swapped before twins are merged, and the rows are complete before they are paired and placed.
void FullWeaponsView::update(uint32_t entity)
{
    if (!m_valid)
        return;
    m_art.loadHelpSheet();
    // The id for no unit. The rows, m_listed and the compact panel keep what they had.
    if (entity == 0xFFFFFFFFu) {
        m_panel->setVisible(false);
        return;
    }
    // Only the sideways shift is undone here, because placeRows sets heights afresh but never x,
    // except for the frames. Left in place, it would add up from update to update and, on row 0,
    // spoil the positions that addRow and ensureColumn copy.
    for (const auto& row : m_rows) {
        if (row->shift > FLT_EPSILON) {
            moveRow(*row, {-row->shift, 0.0f});
            row->shift = 0.0f;
        }
        for (ax::ui::Widget* copy : {static_cast<ax::ui::Widget*>(row->rangeIconCopy),
                 static_cast<ax::ui::Widget*>(row->strengthIconCopy), static_cast<ax::ui::Widget*>(row->armourPiercingIconCopy),
                 static_cast<ax::ui::Widget*>(row->armourPiercingValueCopy)})
            copy->setVisible(false);
    }
    m_panel->setVisible(false);

    std::vector<Candidate> candidates;
    std::vector<logic::WeaponHolder> holders;
    m_combat.getRangedWeaponHolders(entity, holders);
    for (const auto& [holder, weapons] : holders)
        for (const components::RangedWeaponLink& link : weapons->links)
            if (link.weapon != nullptr)
                candidates.push_back(Candidate{link.weapon});

    // The primary weapon: outranged only by its own indirect twin, and the strongest at its
    // minimum range by more than a rounding error.
    bool primary = false;
    // With a single weapon there is nothing to compare, so `primary` stays false and its row may
    // take part in the pairing.
    if (candidates.size() >= 2) {
        for (size_t w = 0; w < candidates.size() && !primary; ++w) {
            const staticmodel::RangedWeaponSpec& weapon = *candidates[w].weapon;
            const float strength = armouredAt(weapon, weapon.minimumRange);
            bool qualifies = true;
            for (size_t o = 0; o < candidates.size() && qualifies; ++o) {
                const staticmodel::RangedWeaponSpec& other = *candidates[o].weapon;
                // Compares addresses, so a second link to the same spec, such as two carried units
                // with the same weapon, does not disqualify it. The first of them is then taken.
                if (&other == &weapon)
                    continue;
                // An equal maximum range is enough to disqualify: of two unrelated weapons
                // reaching 12, neither becomes primary.
                if (other.maximumRange >= weapon.maximumRange && directTwinName(other.name) != weapon.name)
                    qualifies = false;
                if (!(strength - armouredAt(other, other.minimumRange) > FLT_EPSILON))
                    qualifies = false;
            }
            if (qualifies) {
                primary = true;
                // Only two places change, the former first candidate taking position `w`. This has
                // to come before weaponIndex is stored below, as that is an index into this final
                // order.
                std::swap(candidates[0], candidates[w]);
            }
        }
    }
    for (Candidate& indirect : candidates) {
        const std::string direct = directTwinName(indirect.weapon->name);
        if (direct.empty())
            continue;
        const staticmodel::RangedWeaponSpec& weapon = *indirect.weapon;
        // The strength at the minimum range is the yardstick; one range that differs by more than
        // a rounding error keeps the weapon on a row of its own.
        const float level = armouredAt(weapon, weapon.minimumRange);
        bool flat = true;
        for (int32_t r = weapon.minimumRange; r <= weapon.maximumRange && flat; ++r)
            flat = std::fabs(armouredAt(weapon, r) - level) <= FLT_EPSILON;
        if (!flat)
            continue;
        // There is no break, so if several units carry the direct weapon, each of its rows shows
        // the twin. If none does, the indirect weapon is not marked and keeps its own row.
        for (Candidate& twin : candidates)
            if (twin.weapon->name == direct) {
                twin.twin = indirect.weapon;
                indirect.merged = true;
            }
    }

    m_listed.clear();
    size_t used = 0;
    float width = 0.0f;
    // Until the pairing below, m_listed[i] is the weapon of row i. Merged candidates are skipped,
    // so weaponIndex can run ahead of the row number: with the second of three merged, rows 0 and
    // 1 have indices 0 and 2.
    for (size_t c = 0; c < candidates.size(); ++c) {
        if (candidates[c].merged)
            continue;
        if (used == m_rows.size())
            addRow();
        WeaponRow& row = *m_rows[used++];
        row.weaponIndex = static_cast<int32_t>(c);
        fillRangedRow(row, candidates[c], entity);
        width = std::max(width, row.rightEdge);
        m_listed.push_back(candidates[c].weapon);
    }
    // Only the unit's own close weapon is looked up, not those of carried units. It stays null for
    // "melee-default", which gets no row, and is passed on like that to the compact panel.
    const staticmodel::WeaponSpec* closeWeapon = nullptr;
    if (const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(entity);
        close != nullptr && close->weapon != nullptr && close->weapon->name != "melee-default") {
        closeWeapon = close->weapon;
        if (used == m_rows.size())
            addRow();
        WeaponRow& row = *m_rows[used++];
        fillMeleeRow(row, *closeWeapon);
        width = std::max(width, row.rightEdge);
    }

    // Two short rows of one column count share a line.
    int32_t pairFirst = -1;
    int32_t pairSecond = -1;
    // Row 0 is left out when a primary weapon was found, so that it keeps a line to itself. The
    // search stops at the first match: column counts of 4, 2, 3, 2 pair rows 1 and 3. pairFirst is
    // therefore always the smaller index.
    for (size_t i = primary ? 1 : 0; i < used && pairFirst < 0; ++i) {
        if (m_rows[i]->columnCount >= 4)
            continue;
        for (size_t j = i + 1; j < used; ++j)
            if (m_rows[j]->columnCount == m_rows[i]->columnCount) {
                pairFirst = static_cast<int32_t>(i);
                pairSecond = static_cast<int32_t>(j);
                break;
            }
    }
    if (pairFirst >= 0) {
        // The two rows will stand side by side, so their widths add up: 120 and 90 need a panel of
        // at least 210.
        width = std::max(width, m_rows[static_cast<size_t>(pairFirst)]->rightEdge + m_rows[static_cast<size_t>(pairSecond)]->rightEdge);
        // Keeps the list in reading order, as placeRows puts the first row to the right of the
        // second. After the erase, the second weapon is one place lower, so inserting at
        // pairSecond lands just behind it: A B C D with rows 1 and 3 becomes A C D B. A
        // close-combat row as the second is not in the list, and then nothing moves.
        if (static_cast<size_t>(pairSecond) < m_listed.size()) {
            const auto* moved = m_listed[static_cast<size_t>(pairFirst)];
            m_listed.erase(m_listed.begin() + pairFirst);
            m_listed.insert(m_listed.begin() + pairSecond, moved);
        }
    }
    placeRows(used, std::max(width, m_minimumWidth), pairFirst, pairSecond);
    m_mini.update(m_listed, closeWeapon, entity);
}

// Sets heights from the measured drops, counting from the panel's top, and then closes the gap
// left by a pair. It expects rows without a sideways shift. Pair indices of -1 mean that no rows
// share a line.
void FullWeaponsView::placeRows(size_t used, float width, int32_t pairFirst, int32_t pairSecond)
{
    float height = m_rowHeight * static_cast<float>(used);
    m_panel->setContentSize({width, height});
    for (size_t k = 0; k < used; ++k) {
        WeaponRow& row = *m_rows[k];
        const float lift = static_cast<float>(k) * m_rowHeight;
        const float iconY = height - m_iconDrop - lift;
        row.weaponIcon->setPositionY(iconY);
        row.weaponName->setPositionY(height - m_nameDrop - lift);
        for (ax::ui::Text* text : row.rangeValues)
            text->setPositionY(iconY - m_rangeValueDrop);
        for (ax::ui::Text* text : row.strengthValues)
            text->setPositionY(iconY - m_strengthValueDrop);
        row.rangeIcon->setPositionY(iconY - m_rangeIconDrop);
        row.rangeIconCopy->setPositionY(iconY - m_rangeIconDrop);
        row.strengthIcon->setPositionY(iconY - m_strengthIconDrop);
        row.strengthIconCopy->setPositionY(iconY - m_strengthIconDrop);
        for (ax::ui::Widget* w : {static_cast<ax::ui::Widget*>(row.armourPiercingIcon), static_cast<ax::ui::Widget*>(row.strengthVsSoftIcon),
                 static_cast<ax::ui::Widget*>(row.armourPiercingIconCopy)})
            w->setPositionY(iconY - m_armourPiercingIconDrop);
        for (ax::ui::Widget* w : {static_cast<ax::ui::Widget*>(row.armourPiercingValue), static_cast<ax::ui::Widget*>(row.strengthVsSoftValue),
                 static_cast<ax::ui::Widget*>(row.armourPiercingValueCopy)})
            w->setPositionY(iconY - m_armourPiercingValueDrop);
        row.statusIcon->setPositionY(iconY - m_statusIconDrop);
        // With three rows of 50 the frames stand at 100, 50 and 0, so the last one lies on the
        // panel's bottom edge.
        row.frame->setPosition({0.0f, height - m_rowHeight * static_cast<float>(k + 1)});
        row.frame->setLocalZOrder(0);
    }
    if (pairFirst >= 0) {
        WeaponRow& first = *m_rows[static_cast<size_t>(pairFirst)];
        const WeaponRow& second = *m_rows[static_cast<size_t>(pairSecond)];
        // Brings the first row level with the second and just past its right edge.
        const ax::Vec2 offset = second.frame->getPosition() - first.frame->getPosition() + ax::Vec2(second.rightEdge, 0.0f);
        moveRow(first, offset);
        // Remembered for the next update, which moves the row back by this amount. The height
        // needs no record, as it is set anew each time.
        first.shift = offset.x;
        // The first row's line is now empty. Heights count from the bottom, so the rows below it
        // stay and only those above come down: with three rows of 50 and rows 1 and 2 paired, row
        // 0's frame drops from 100 to 50 and the panel shrinks from 150 to 100.
        height -= m_rowHeight;
        m_panel->setContentSize({width, height});
        for (int32_t k = 0; k < pairFirst; ++k)
            moveRow(*m_rows[static_cast<size_t>(k)], {0.0f, -m_rowHeight});
        // The paired frames keep their own widths, because at full width they would overlap on
        // their shared line.
        for (size_t k = 0; k < used; ++k)
            if (static_cast<int32_t>(k) != pairFirst && static_cast<int32_t>(k) != pairSecond)
                m_rows[k]->frame->setContentSize({width, m_rows[k]->frame->getContentSize().height});
    }
    // Rows left from a unit with more weapons are hidden and kept for reuse, not removed.
    for (size_t k = used; k < m_rows.size(); ++k) {
        m_rows[k]->weaponIndex = -1;
        for (ax::ui::Widget* widget : m_rows[k]->widgets())
            widget->setVisible(false);
    }
    // Uses the height after a possible pairing, so the triangle sits at the panel's actual top
    // edge.
    m_disclosureTriangle->setPositionY(height);
    // A positive global order draws it after the nodes that keep the default of 0, whatever their
    // place in the tree.
    m_disclosureTriangle->setGlobalZOrder(1000.0f);
}

// To be called after update, which hides the panel each time it runs.
void FullWeaponsView::setVisible(bool visible)
{
    if (m_valid)
        m_panel->setVisible(visible);
}

void FullWeaponsView::setPositionY(float y)
{
    if (m_valid)
        m_panel->setPositionY(y);
}

} // namespace gameui
