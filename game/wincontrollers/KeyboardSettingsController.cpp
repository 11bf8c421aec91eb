/*
 * Builds one row of texts per configurable key and turns a tap on a row, followed by a key press,
 * into changed settings. The touch ends in onRowTouched, which remembers the entry and puts a
 * capture on the key handler; the pressed key then arrives in onKeyCaptured. Settings come first
 * and the rest is derived from them: a change is written to the config, the bindings are reloaded,
 * and the row texts are rebuilt from the bindings, in that order. The text vectors run parallel to
 * the key list, so index i means the same entry in each of them.
 */
#include "wincontrollers/KeyboardSettingsController.h"

#include "core/Config.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "menuui/UILookup.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <fmt/printf.h>

#include <cmath>

namespace wincontrollers {

namespace keyboardsettingscontroller {

using KeySet = vdl::utils::KeyDescriptions::KeySet;

// The callbacks cast the toolkit's enums to int, so this must stay equal to
// Widget::TouchEventType::ENDED, which follows BEGAN and MOVED.
constexpr int kTouchEnded = 2;
constexpr int kSliderPercentChanged = 0;
// Out of 255, so about a tenth: a faint dark band behind every second row.
constexpr uint8_t kEvenRowOpacity = 26;

float nearest(float value)
{
    return std::nearbyint(value);
}

// The anchor is the lower left corner, which lets layOutColumns place texts by their left edge.
// Touch is off so that a tap on a text goes to the row behind it.
ax::ui::Text* shortcutTextWidget(const std::string& font, float size, const ax::Color3B& colour)
{
    ax::ui::Text* text = ax::ui::Text::create();
    text->setFontName(font);
    text->setFontSize(size);
    text->setTextColor(ax::Color4B(colour, 255));
    text->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    text->setTouchEnabled(false);
    return text;
}

// Code 0 means that no key is bound and gives an empty text, not a pair of brackets.
std::string bracketed(const menuui::KeyMap& names, int32_t code)
{
    return code != 0 ? "[" + names.shortcutText(code) + "]" : std::string();
}

// A shortcut code whose key (without its modifier bits) has a name a setting can store.
bool canBeStored(const menuui::KeyMap& names, int32_t code)
{
    // The modifiers were added to the key as numbers, so they are taken off by subtraction, the
    // command bit first. This relies on the command bit being larger than the control bit and on
    // plain key codes lying below both; with another order of the bits the wrong one would be
    // removed.
    int32_t key = code;
    if (key >= menuui::KeyMap::kCommandBit)
        key -= menuui::KeyMap::kCommandBit;
    if (key >= menuui::KeyMap::kControlBit)
        key -= menuui::KeyMap::kControlBit;
    return names.nameForCode(key) != nullptr;
}

} // namespace keyboardsettingscontroller

// The key list is held by reference, and m_pending later points into it, so the caller's vector
// must outlive this object and must not be changed meanwhile. Without the list or the panel the
// constructor stops early: the text vectors stay empty and "resetShortcuts" is not registered.
KeyboardSettingsController::KeyboardSettingsController(ax::Node* root, scripting::CommandManager& commands,
    const staticmodel::Mod& mod, core::Config& config, menuui::KeyHandler& keyHandler, const menuui::KeyMap& keyNames,
    vdl::utils::KeyDescriptions& bindings, const std::vector<vdl::utils::ConfigurableKey>& configurableKeys)
    : m_root(root)
    , m_commands(commands)
    , m_config(config)
    , m_keyHandler(keyHandler)
    , m_keyNames(keyNames)
    , m_bindings(bindings)
    , m_keys(configurableKeys)
{
    using namespace keyboardsettingscontroller;
    m_shortcutList = menuui::findChildListView(m_root, "listShortcuts");
    if (m_shortcutList != nullptr) {
        m_shortcutList->setScrollBarAutoHideEnabled(true);
        m_shortcutList->setScrollBarAutoHideTime(5000.0f);
        m_shortcutList->setScrollBarEnabled(true);
        m_shortcutList->setScrollBarOpacity(255);
        m_shortcutList->setScrollBarWidth(20.0f);
    }
    m_slider = menuui::findChildSlider(m_root, "mainSlider");
    m_typeKeyPanel = menuui::findChildLayout(m_root, "typeKeyPanel");
    m_typeKeyText = menuui::findChildText(m_root, "typeKeyText");
    if (m_shortcutList == nullptr || m_typeKeyPanel == nullptr)
        return;

    m_typeKeyPanel->setVisible(false);

    // In design points: the window keeps its design size on every display.
    const float fs = mod.generalUIFontPoints();
    const float width = m_shortcutList->getContentSize().width;
    // The row is 1.8 times the font size and the inset is half of what the text leaves free. A
    // font of 20 points gives a row of 36 and an inset of 8.
    const float rowH = nearest(fs * 1.8f);
    m_fontSize = fs;
    m_pad = nearest((rowH - fs) * 0.5f);
    const std::string& font = mod.getGeneralUIFont(); // already under "fonts/"
    const ax::Color3B colour = mod.getGeneralUIFontColour();

    // One row per entry, in the order of the key list. The row owns its texts as child nodes and
    // the list owns the row, so the vectors hold plain pointers that last as long as the list
    // keeps its rows.
    for (size_t r = 0; r < m_keys.size(); ++r) {
        ax::ui::Text* primary = shortcutTextWidget(font, fs, colour);
        ax::ui::Text* alternate = shortcutTextWidget(font, fs, colour);
        for (ax::ui::Text* text : {primary, alternate}) {
            text->setTextHorizontalAlignment(ax::TextHAlignment::CENTER);
            text->setTextVerticalAlignment(ax::TextVAlignment::CENTER);
        }
        m_primaryTexts.push_back(primary);
        m_alternateTexts.push_back(alternate);

        ax::ui::Text* description = shortcutTextWidget(font, fs, colour);
        description->setString(m_keys[r].name);
        // onRowTouched finds the description by this name and reads its text to learn which entry
        // was tapped, so neither the name nor the text can change on its own.
        description->setName("label");
        description->setLocalZOrder(10);
        description->setTextVerticalAlignment(ax::TextVAlignment::CENTER);
        description->setTextHorizontalAlignment(ax::TextHAlignment::LEFT);
        m_descriptions.push_back(description);

        ax::ui::Layout* row = ax::ui::Layout::create();
        row->setContentSize(ax::Size(width, rowH));
        row->addChild(primary);
        row->addChild(alternate);
        row->addChild(description);
        row->setTouchEnabled(true);
        row->setTouchCallback([this](ax::Object* sender, ax::ui::Widget::TouchEventType type) {
            onRowTouched(sender, static_cast<int>(type));
        });
        if (r % 2 == 0) {
            row->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::SOLID);
            row->setBackGroundColor(ax::Color3B(0, 0, 0));
            row->setBackGroundColorOpacity(kEvenRowOpacity);
        }
        m_shortcutList->addItem(row);
    }
    // Comes after the loop because the column width depends on the texts of all the rows.
    refreshShortcutTexts();
    m_commands.registerCommand("resetShortcuts", [this] { resetShortcuts(); }, "", this);

    // With a slider in the layout the list gives up its own scroll bar and dragging, and the
    // slider and the mouse wheel move it instead.
    if (m_slider != nullptr) {
        m_shortcutList->setScrollBarEnabled(false);
        m_shortcutList->setTouchEnabled(false);
        // The slider is wired up only when the rows are taller than the list: 20 rows of 36 need
        // 720, so a list 600 high gets it, while one 720 high or more hides it.
        if (rowH * static_cast<float>(m_keys.size()) > m_shortcutList->getContentSize().height) {
            m_slider->setEventCallback([this](ax::Object*, ax::ui::Slider::EventType type) {
                onSliderEvent(static_cast<int>(type));
            });
        } else {
            m_slider->setVisible(false);
        }
    }
}

KeyboardSettingsController::~KeyboardSettingsController()
{
    // The capture holds a pointer to this object, so it must be gone before the object is.
    m_keyHandler.setKeyCapture({});
}

std::string KeyboardSettingsController::settingName(const vdl::utils::ConfigurableKey& entry,
                                                    vdl::utils::KeyDescriptions::KeySet set) const
{
    using KeySet = vdl::utils::KeyDescriptions::KeySet;
    return (set == KeySet::Primary ? m_bindings.primaryPrefix() : m_bindings.alternatePrefix()) + entry.name;
}

std::string KeyboardSettingsController::primaryText(size_t index) const
{
    // An index past the end gives the same empty text as a row without a key.
    return index < m_primaryTexts.size() ? m_primaryTexts[index]->getString() : std::string();
}

std::string KeyboardSettingsController::alternateText(size_t index) const
{
    return index < m_alternateTexts.size() ? m_alternateTexts[index]->getString() : std::string();
}

void KeyboardSettingsController::refreshShortcutTexts()
{
    using KeySet = vdl::utils::KeyDescriptions::KeySet;
    // The second bound matters when the constructor stopped early: there are entries then, but no
    // texts to write to.
    for (size_t i = 0; i < m_keys.size() && i < m_primaryTexts.size(); ++i) {
        m_primaryTexts[i]->setString(
            keyboardsettingscontroller::bracketed(m_keyNames, m_bindings.keyForDescription(&m_keys[i], KeySet::Primary)));
        m_alternateTexts[i]->setString(keyboardsettingscontroller::bracketed(
            m_keyNames, m_bindings.keyForDescription(&m_keys[i], KeySet::Alternate)));
    }
    // New key names can change the width the columns need, so the layout is redone after each
    // refresh.
    layOutColumns();
}

void KeyboardSettingsController::layOutColumns()
{
    using keyboardsettingscontroller::nearest;
    if (m_shortcutList == nullptr)
        return;
    const float width = m_shortcutList->getContentSize().width;
    // A key column is a fifth of the list, wider when a key's name needs it: names are never
    // broken, and the description starts one inset after the last key column.
    float keyWidth = nearest(width * 0.2f);
    // Both key columns share one width, taken from the widest name in any row. The auto-render
    // size is that of the unwrapped text, whatever text area an earlier pass set, so the columns
    // can also become narrower again.
    for (const std::vector<ax::ui::Text*>* column : {&m_primaryTexts, &m_alternateTexts}) {
        for (ax::ui::Text* text : *column)
            keyWidth = std::max(keyWidth, std::ceil(text->getAutoRenderSize().width) + 2.0f * m_pad);
    }
    // With a list 600 wide and an inset of 8, the key columns are 120 each unless a name needs
    // more. The indent is then 32, the description starts at 32 + 240 + 8 = 280 and is 600 - 280 -
    // 8 = 312 wide.
    const float indent = 4.0f * m_pad;
    const float descriptionX = indent + 2.0f * keyWidth + m_pad;
    // Very long key names can use up the whole width; the description then gets a width of 0, not
    // a negative one.
    const float descriptionWidth = std::max(width - descriptionX - m_pad, 0.0f);
    for (size_t i = 0; i < m_primaryTexts.size(); ++i) {
        m_primaryTexts[i]->setTextAreaSize(ax::Size(keyWidth, m_fontSize));
        m_primaryTexts[i]->setPosition(ax::Vec2(indent, m_pad));
        m_alternateTexts[i]->setTextAreaSize(ax::Size(keyWidth, m_fontSize));
        m_alternateTexts[i]->setPosition(ax::Vec2(indent + keyWidth, m_pad));
    }
    for (ax::ui::Text* description : m_descriptions) {
        description->setTextAreaSize(ax::Size(descriptionWidth, m_fontSize));
        description->setPosition(ax::Vec2(descriptionX, m_pad));
    }
}

void KeyboardSettingsController::onRowTouched(ax::Object* sender, int touchType)
{
    if (touchType != keyboardsettingscontroller::kTouchEnded || m_typeKeyPanel == nullptr ||
        m_typeKeyText == nullptr || sender == nullptr)
        return;
    // The row carries no index, so the entry is found through the description's text, which the
    // constructor copied from the entry's name.
    auto* row = dynamic_cast<ax::Node*>(sender);
    auto* label = row != nullptr ? dynamic_cast<ax::ui::Text*>(row->getChildByName("label")) : nullptr;
    if (label == nullptr)
        return;
    const vdl::utils::ConfigurableKey* entry = nullptr;
    for (const vdl::utils::ConfigurableKey& candidate : m_keys)
        if (candidate.name == label->getString()) {
            entry = &candidate;
            break;
        }
    if (entry == nullptr)
        return;
    // Tapping another row while one is waiting simply replaces the pending entry and the prompt.
    m_pending = entry;
    // Keys are taken only while a row waits for one: otherwise escape closes the window as in any other.
    m_keyHandler.setKeyCapture([this](int32_t key, bool ctrl, bool cmd) { onKeyCaptured(key, ctrl, cmd); });
    m_typeKeyPanel->setPosition(ax::Vec2(0.0f, 0.0f));
    m_typeKeyPanel->setVisible(true);
    m_typeKeyText->setString(fmt::sprintf(vdl::utils::translate("Press the new key for '%s'"), entry->name));
}

void KeyboardSettingsController::clearConflicts(int32_t code)
{
    using KeySet = vdl::utils::KeyDescriptions::KeySet;
    // The text for code 0 is stored explicitly. Dropping the setting instead would bring back the
    // entry's default, which may be the very key being taken away.
    const std::string none = m_keyNames.shortcutText(0);
    for (size_t i = 0; i < m_keys.size() && i < m_primaryTexts.size(); ++i) {
        const vdl::utils::ConfigurableKey& entry = m_keys[i];
        if (m_bindings.keyForDescription(&entry, KeySet::Primary) == code)
            m_config.setString(settingName(entry, KeySet::Primary), none);
        if (m_bindings.keyForDescription(&entry, KeySet::Alternate) == code)
            m_config.setString(settingName(entry, KeySet::Alternate), none);
    }
}

void KeyboardSettingsController::onKeyCaptured(int32_t key, bool ctrl, bool cmd)
{
    using KeySet = vdl::utils::KeyDescriptions::KeySet;
    // Without a pending entry the key has nowhere to go and is ignored.
    if (m_pending == nullptr || m_typeKeyPanel == nullptr)
        return;
    // The same sum that canBeStored takes apart again, so each modifier must be added at most
    // once.
    const int32_t code = key + (ctrl ? menuui::KeyMap::kControlBit : 0) + (cmd ? menuui::KeyMap::kCommandBit : 0);
    if (!keyboardsettingscontroller::canBeStored(m_keyNames, code)) {
        // Stored as an empty text it would silently fall back to the default: keep the binding.
        logger_log(LOGGER_WARNING, "KeyboardSettings: key %d has no name; '%s' keeps its keys", key,
                   m_pending->name.c_str());
        if (m_typeKeyText != nullptr)
            m_typeKeyText->setString(
                fmt::sprintf(vdl::utils::translate("That key can't be used. Press another key for '%s'"), m_pending->name));
        // The capture, the panel and the pending entry all stay as they are, so the next key press
        // is another try.
        return;
    }
    const vdl::utils::ConfigurableKey& entry = *m_pending;
    // Must run before the writes below, because it can also clear this entry's own settings. With
    // primary A and alternate B, pressing B first sets the alternate to none; then B is written as
    // primary and A as alternate.
    clearConflicts(code);
    const int32_t old = m_bindings.keyForDescription(&entry, KeySet::Primary);
    if (code == entry.primaryDefault)
        m_config.resetToDefault(settingName(entry, KeySet::Primary));
    else
        m_config.setString(settingName(entry, KeySet::Primary), m_keyNames.shortcutText(code));
    // An entry that had no primary key has nothing to pass on, so its alternate setting is not
    // written here.
    if (old != 0) {
        if (old == entry.alternateDefault)
            m_config.resetToDefault(settingName(entry, KeySet::Alternate));
        else
            m_config.setString(settingName(entry, KeySet::Alternate), m_keyNames.shortcutText(old));
    }
    // The writes above changed only the config. The bindings have to read it again before
    // refreshShortcutTexts asks them for the new keys.
    m_bindings.reload();
    m_typeKeyPanel->setVisible(false);
    m_pending = nullptr;
    m_keyHandler.setKeyCapture({});
    refreshShortcutTexts();
}

// Works on the settings alone: a row that is waiting for a key keeps waiting.
void KeyboardSettingsController::resetShortcuts()
{
    using KeySet = vdl::utils::KeyDescriptions::KeySet;
    for (const vdl::utils::ConfigurableKey& entry : m_keys) {
        m_config.resetToDefault(settingName(entry, KeySet::Primary));
        m_config.resetToDefault(settingName(entry, KeySet::Alternate));
    }
    m_bindings.reload();
    refreshShortcutTexts();
}

bool KeyboardSettingsController::mouseScrolled(const ax::Vec2& /*point*/, const ax::Vec2& scroll)
{
    // A purely horizontal scroll does not move the list and returns false.
    if (scroll.y == 0.0f || m_shortcutList == nullptr)
        return false;
    return menuui::scrollContentBy(m_shortcutList, scroll.y, m_slider);
}

void KeyboardSettingsController::onSliderEvent(int eventType)
{
    // The slider's percentage is passed on unscaled: 0 shows the top of the list and 100 its end.
    if (eventType == keyboardsettingscontroller::kSliderPercentChanged && m_slider != nullptr && m_shortcutList != nullptr)
        m_shortcutList->jumpToPercentVertical(static_cast<float>(m_slider->getPercent()));
}

} // namespace wincontrollers
