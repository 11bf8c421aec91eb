/*
 * Keeps a list of wrapped lines, top line first, and writes it as one string into the bound text
 * control. A message sent while no control is bound waits and goes through `addTimedMessage` again
 * at the next bind. Each line carries its own age and expiry. `update` ages the lines and drops
 * those past their time, and the control is rewritten when the list changes rather than every
 * frame.
 */
#include "gameui/common/NotificationView.h"

#include "ui/Text.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace {

// Counts the steps from blank to non-blank, so repeated or leading blanks add nothing and an empty
// text gives 0.
int countWords(const std::string& text)
{
    int words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

// Characters are UTF-8 code points: continuation bytes do not count.
size_t countCharacters(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The byte length of the first `characters` characters of `text`.
size_t prefixBytes(const std::string& text, size_t characters)
{
    // Stops at the lead byte of the first character beyond the count, so a multi-byte character is
    // never split. For "aéb" and 2 characters the result is 3 bytes. A shorter text gives its
    // whole length.
    size_t bytes = 0;
    for (size_t seen = 0; bytes < text.size(); ++bytes) {
        if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80) {
            if (seen == characters)
                break;
            ++seen;
        }
    }
    return bytes;
}

} // namespace

void NotificationView::bindText(ax::ui::Text* text)
{
    const bool wasBound = m_text != nullptr;
    m_text = text;
    if (text == nullptr || wasBound)
        return;
    std::vector<Pending> waiting;
    // Emptying the queue here keeps its messages from being shown again at a later bind. Messages
    // queue only while nothing is bound, so swapping one bound control for another has none to
    // replay.
    waiting.swap(m_pending);
    for (const Pending& message : waiting)
        addTimedMessage(message.message, message.seconds);
}

void NotificationView::addMessage(const std::string& message)
{
    // Three words, for example, give 1.8 + 3 x 0.6 = 3.6 seconds.
    addTimedMessage(message, 1.8f + 0.6f * static_cast<float>(countWords(message)));
}

std::vector<std::string> NotificationView::wrap(const std::string& message, float width)
{
    const auto fits = [width](const std::string& line) {
        return width > kCharacterWidth * static_cast<float>(countCharacters(line));
    };
    std::vector<std::string> words = vdl::utils::splitString(message, ' ');
    std::vector<std::string> lines;
    size_t first = 0;
    while (first < words.size()) {
        size_t end = words.size();
        std::string line = vdl::utils::joinStrings(words, " ", first, end);
        // Starts from all the remaining words and drops the last one until the line fits. Ending
        // with `end` equal to `first` means that even a single word is too wide.
        while (end > first && !fits(line))
            line = vdl::utils::joinStrings(words, " ", first, --end);
        if (end > first) {
            lines.push_back(std::move(line));
            first = end;
            continue;
        }
        // Not even the first word fits: as many of its characters as fit (at least one) make a
        // line, and the rest of the word goes on.
        std::string& word = words[first];
        // Agrees with the strict test in `fits`: a width of 50 gives 9 characters, since 10 would
        // take exactly 50, while a width of 52 gives 10.
        const float room = std::ceil(width / kCharacterWidth) - 1.0f;
        const size_t take = room >= 1.0f ? static_cast<size_t>(room) : 1;
        const size_t bytes = prefixBytes(word, take);
        lines.push_back(word.substr(0, bytes));
        // The rest of the word stays at `first`, so the next pass may put it on a line together
        // with the words after it.
        word.erase(0, bytes);
        if (word.empty())
            ++first;
    }
    return lines;
}

void NotificationView::addTimedMessage(const std::string& message, float seconds)
{
    // Comes before the command tests, so a "clearLog" sent while unbound waits its turn too and,
    // when replayed, wipes only the messages before it.
    if (m_text == nullptr) {
        m_pending.push_back({message, seconds});
        return;
    }
    if (message == "clearLog") {
        clear();
        return;
    }
    if (message != ".") {
        float remaining = 0.0f;
        bool duplicate = false;
        for (const Entry& entry : m_entries) {
            // The longest time any shown line has left is added to the new message's own. If a
            // line has 2.6 seconds to go, a message of 2.4 seconds expires at 5.0, after the older
            // one.
            remaining = std::max(remaining, entry.expiry - entry.age);
            duplicate = duplicate || (entry.age < kDuplicateWindow && entry.message == message);
        }
        if (!duplicate) {
            std::vector<Entry> added;
            for (std::string& line : wrap(message, m_text->getContentSize().width))
                added.push_back({std::move(line), message, 0.0f, remaining + seconds});
            // Put in front as one block, so the lines of a message keep their reading order above
            // the older messages.
            m_entries.insert(m_entries.begin(), added.begin(), added.end());
        }
    }
    redraw();
}

void NotificationView::clear()
{
    // Messages still waiting for a control are kept.
    m_entries.clear();
    if (m_text != nullptr)
        m_text->setString("");
}

void NotificationView::withdraw(const std::string& message)
{
    // Compares the whole message rather than the wrapped line, so all lines of a message go
    // together. It is generic because both lists are filtered with it.
    const auto same = [&message](const auto& shown) { return shown.message == message; };
    const size_t before = m_entries.size();
    std::erase_if(m_entries, same);
    std::erase_if(m_pending, same);
    if (m_entries.size() != before)
        redraw();
}

void NotificationView::update(float dt)
{
    // Without a control nothing ages, so lines do not run out unseen.
    if (m_text == nullptr || m_entries.empty())
        return;
    for (Entry& entry : m_entries)
        entry.age += dt;
    const size_t before = m_entries.size();
    std::erase_if(m_entries, [](const Entry& entry) { return entry.age > entry.expiry; });
    if (m_entries.size() != before)
        redraw();
}

void NotificationView::redraw()
{
    std::string shown;
    for (const Entry& entry : m_entries)
        shown += entry.line + '\n';
    m_text->setString(shown);
}

} // namespace gameui
