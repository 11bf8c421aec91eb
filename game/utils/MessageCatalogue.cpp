// A single pass over the ".po" bytes with a small state machine. Keywords are classified by
// prefix only ("msgid" also matches msgid_plural, "msgstr" also msgstr[0]); consecutive quoted
// strings join into one text; unknown keywords (msgctxt) skip their line. An entry is stored
// when the next keyword or comment ends its msgstr text, or at the end of the file, once its
// arguments match the id's.
#include "utils/MessageCatalogue.h"

#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Platform.h"

#include <cstring>

#include <unordered_map>

namespace vdl::utils {

namespace {

std::unordered_map<std::string, std::string>& catalogue()
{
    static std::unordered_map<std::string, std::string> messages;
    return messages;
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

enum class State { LineStart, Comment, Keyword, ExpectStrings, InString, Escape, SkipLine };

class PoParser {
public:
    PoParser(std::string_view text, std::string_view source) : m_text(text), m_source(source) {}

    void run()
    {
        for (m_at = 0; m_at < m_text.size(); ++m_at)
            step(m_text[m_at]);
        if (m_state == State::ExpectStrings && m_isMessageString && !m_pendingId.empty() && !m_current.empty())
            store();
    }

private:
    void step(char c)
    {
        switch (m_state) {
        case State::LineStart:
            if (isWhitespace(c))
                m_tokenStart = m_at + 1;
            else if (c == '#')
                m_state = State::Comment;
            else if (c >= 'A' && c <= '~')
                m_state = State::Keyword;
            break;
        case State::Comment:
        case State::SkipLine:
            if (isLineBreak(c)) {
                m_state = State::LineStart;
                m_tokenStart = m_at + 1;
            }
            break;
        case State::Keyword:
            if (isWhitespace(c))
                endKeyword(c);
            break;
        case State::ExpectStrings:
            if (c == ' ' || c == '\t') {
            } else if (isLineBreak(c)) {
                m_tokenStart = m_at + 1;
            } else if (c == '"') {
                m_state = State::InString;
            } else if (isLetter(c) || c == '#') {
                bool ended = endPart();
                m_state = isLetter(c) || !ended ? State::Keyword : State::Comment;
            } else {
                m_state = State::SkipLine;
            }
            break;
        case State::InString:
            if (c == '\\')
                m_state = State::Escape;
            else if (c == '"')
                m_state = State::ExpectStrings;
            else
                m_current += c;
            break;
        case State::Escape:
            if (c == '"' || c == '\\')
                m_current += c;
            else if (c == 'n')
                m_current += '\n';
            else if (c == 't')
                m_current += '\t';
            m_state = State::InString;
            break;
        }
    }

    void endKeyword(char whitespace)
    {
        std::string_view rest = m_text.substr(std::min(m_tokenStart, m_text.size()));
        if (rest.size() >= 5 && rest.substr(0, 5) == "msgid") {
            m_isMessageString = false;
            m_state = State::ExpectStrings;
        } else if (rest.size() >= 6 && rest.substr(0, 6) == "msgstr") {
            m_isMessageString = true;
            m_state = State::ExpectStrings;
        } else {
            m_state = isLineBreak(whitespace) ? State::LineStart : State::SkipLine;
        }
        if (isLineBreak(whitespace))
            m_tokenStart = m_at + 1;
    }

    // Ends the strings of a keyword; false when there was no text (nothing changes then).
    bool endPart()
    {
        if (m_current.empty())
            return false;
        if (!m_isMessageString)
            m_pendingId = m_current;
        else if (!m_pendingId.empty())
            store();
        m_current.clear();
        return true;
    }

    // The current text as the pending id's translation, when it takes the same arguments and is of
    // a length its screens can show.
    void store()
    {
        if (m_current.size() > MessageCatalogue::longestTranslation(m_pendingId.size())) {
            logger_log(LOGGER_WARNING, "%.*s: the translation of \"%s\" is %zu bytes, far longer than the original; the original is used",
                static_cast<int>(m_source.size()), m_source.data(), m_pendingId.c_str(), m_current.size());
            catalogue().erase(m_pendingId);
            return;
        }
        if (MessageCatalogue::formatArguments(m_current) != MessageCatalogue::formatArguments(m_pendingId)) {
            logger_log(LOGGER_WARNING, "%.*s: the translation of \"%s\" does not take the same arguments; the original is used",
                static_cast<int>(m_source.size()), m_source.data(), m_pendingId.c_str());
            catalogue().erase(m_pendingId);
            return;
        }
        catalogue()[m_pendingId] = m_current;
    }

    std::string_view m_text;
    std::string_view m_source;
    size_t m_at = 0;
    size_t m_tokenStart = 0;
    State m_state = State::LineStart;
    bool m_isMessageString = false;
    std::string m_pendingId;
    std::string m_current;
};

} // namespace

void MessageCatalogue::load(const std::string& language)
{
    std::string code = language.empty() ? preferredLanguage() : language;
    std::string path = getExecutableDirectory() + "data/messages/" + code + ".po";
    if (fileExists(path))
        loadFile(path);
}

void MessageCatalogue::loadFile(const std::string& path)
{
    // A catalogue larger than any document the game reads is refused unread (and named), not
    // held whole in memory.
    std::string text;
    if (readDocumentFile(path, text) == DocumentRead::Read)
        parse(text, relativeToExecutableDirectory(path));
}

size_t MessageCatalogue::longestTranslation(size_t originalLength)
{
    return 8 * originalLength + 256;
}

void MessageCatalogue::parse(std::string_view text, std::string_view source)
{
    PoParser(text, source).run();
}

std::string MessageCatalogue::formatArguments(std::string_view text)
{
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '%') {
            if (++at < text.size() && text[at] == '%')
                continue;
            // Flags, width and precision count too: fmt refuses some of them for some kinds.
            std::string conversion = "%";
            while (at < text.size() && std::strchr("-+ #0123456789.hlLqjzt*$", text[at]) != nullptr)
                conversion += text[at++];
            if (at == text.size())
                return out + "<open>";
            conversion += text[at] == 'i' ? 'd' : text[at];
            out += conversion + ';';
        } else if (c == '{' || c == '}') {
            if (at + 1 < text.size() && text[at + 1] == c) {
                ++at;
                continue;
            }
            // A lone '}' is no text but a fault of the format.
            if (c == '}') {
                out += "};";
                continue;
            }
            // An unclosed '{' is a fault of an fmt format, but the printf conversions after it are
            // still read: a printf text takes them.
            const size_t close = text.find('}', at);
            if (close == std::string_view::npos) {
                out += "<open>;";
                continue;
            }
            out.append(text.substr(at, close - at + 1)).append(";");
            at = close;
        }
    }
    return out;
}

const std::string* MessageCatalogue::find(const std::string& text)
{
    auto it = catalogue().find(text);
    return it == catalogue().end() ? nullptr : &it->second;
}

const char* translate(const char* text)
{
    const std::string* translation = MessageCatalogue::find(text);
    return translation != nullptr ? translation->c_str() : text;
}

} // namespace vdl::utils
