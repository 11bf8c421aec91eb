// Fuzz target: a message catalogue (a ".po" file of data/messages/) over arbitrary bytes, read as
// the program reads a translation, then texts filled through it as the program fills them: the
// bytes as a whole file, the bytes as the translation of each text of the game's own catalogues,
// and the bytes split at their first NUL into a text of their own and its translation. Each text
// is filled, as printf and as fmt formats, with arguments of the kinds the catalogue itself reads
// in it. Wherever the text fills, its kept translation must fill too: no fill may throw
// (fmt::format_error ends the program) or read an argument that is not there.
#include "../../QuietFuzzing.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <fmt/args.h>
#include <fmt/format.h>
#include <fmt/printf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The arguments a format takes, as the catalogue reads them ("%5.1f;{};{:.0f};"), one entry each.
std::vector<std::string> argumentsOf(std::string_view text)
{
    std::vector<std::string> arguments;
    const std::string all = vdl::utils::MessageCatalogue::formatArguments(text);
    size_t start = 0;
    for (size_t end = all.find(';'); end != std::string::npos; end = all.find(';', start = end + 1))
        arguments.push_back(all.substr(start, end - start));
    return arguments;
}

enum class Kind { Integer, Real, Text, Pointer };

// The kind of value a conversion ("%.0f") or a field's format ("{:.0f}") formats.
Kind kindOf(char last)
{
    switch (last) {
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': case '%': return Kind::Real;
    case 's': return Kind::Text;
    case 'p': return Kind::Pointer;
    default: return Kind::Integer;
    }
}

template <typename Store>
void push(Store& store, Kind kind)
{
    static const int kSomething = 0;
    switch (kind) {
    case Kind::Integer: store.push_back(3); break;
    case Kind::Real: store.push_back(41.5); break;
    case Kind::Text: store.push_back("Lancers"); break;
    case Kind::Pointer: store.push_back(static_cast<const void*>(&kSomething)); break;
    }
}

// `format` filled as a printf format with the arguments `text` takes; false when it throws.
bool fillsAsPrintf(const char* format, const std::vector<std::string>& arguments)
{
    fmt::dynamic_format_arg_store<fmt::printf_context> store;
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument[0] != '%')
            continue;
        for (const char c : argument)
            if (c == '*')
                push(store, Kind::Integer);
        push(store, kindOf(argument.back()));
    }
    try {
        (void)fmt::vsprintf(fmt::string_view(format), store);
        return true;
    } catch (const fmt::format_error&) {
        return false;
    }
}

// `format` filled as an fmt format with the arguments `text` takes; false when it throws.
bool fillsAsFormat(const char* format, const std::vector<std::string>& arguments)
{
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument[0] != '{')
            continue;
        // A field nested in a field's format ("{:{}}") takes an integer of its own.
        for (size_t k = 1; k < argument.size(); ++k)
            if (argument[k] == '{')
                push(store, Kind::Integer);
        const size_t colon = argument.find(':');
        push(store, colon == std::string::npos || argument.size() < 2 ? Kind::Integer
                                                                      : kindOf(argument[argument.size() - 2]));
    }
    try {
        (void)fmt::vformat(fmt::string_view(format), store);
        return true;
    } catch (const fmt::format_error&) {
        return false;
    }
}

// Whether a field of `text` is given a width or precision of four digits or more.
bool asksForAHugeField(std::string_view text)
{
    for (const std::string& argument : argumentsOf(text)) {
        size_t digits = 0;
        for (const char c : argument) {
            digits = c >= '0' && c <= '9' ? digits + 1 : 0;
            if (digits >= 4)
                return true;
        }
    }
    return false;
}

// Fills `text` and its translation each way the text itself fills.
void fill(const std::string& text)
{
    const std::vector<std::string> arguments = argumentsOf(text);
    const char* translated = vdl::utils::translate(text.c_str());
    if (fillsAsPrintf(text.c_str(), arguments) && !fillsAsPrintf(translated, arguments))
        std::abort();
    if (fillsAsFormat(text.c_str(), arguments) && !fillsAsFormat(translated, arguments))
        std::abort();
}

// The texts of the game's own catalogues (their "msgid" lines).
std::vector<std::string> catalogueTexts()
{
    std::vector<std::string> texts;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(VANDREL_SOURCE_DIR "data/messages", ignored)) {
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) {
            constexpr std::string_view kId = "msgid \"";
            if (line.rfind(kId, 0) != 0 || line.size() < kId.size() + 1 || line.back() != '"')
                continue;
            std::string text;
            for (size_t k = kId.size(); k + 1 < line.size(); ++k) {
                char c = line[k];
                if (c == '\\' && k + 2 < line.size()) {
                    c = line[++k];
                    c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
                }
                text += c;
            }
            if (!text.empty())
                texts.push_back(text);
        }
    }
    return texts;
}

// `text` as one quoted catalogue string.
std::string poString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each dropped translation is a warning: thousands a second.
    static const bool quiet = [] {
        logger_setLevel(LOGGER_FATAL);
        return true;
    }();
    (void)quiet;
    static const std::vector<std::string> texts = catalogueTexts();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vdl::utils::MessageCatalogue::parse(bytes, "fuzz.po");
    for (const std::string& text : texts)
        fill(text);
    for (const std::string& text : texts) {
        vdl::utils::MessageCatalogue::parse("msgid " + poString(text) + "\nmsgstr " + poString(bytes) + "\n", "fuzz.po");
        fill(text);
    }
    // A text of the input's own, before its first NUL, translated by the rest. The program's texts
    // ask for no field wider than a few characters; one of a billion fills for minutes, the text as
    // much as its translation (which must ask for the same fields).
    const size_t split = bytes.find('\0');
    if (split != std::string_view::npos && split > 0 && !asksForAHugeField(bytes.substr(0, split))) {
        const std::string text(bytes.substr(0, split));
        vdl::utils::MessageCatalogue::parse(
            "msgid " + poString(text) + "\nmsgstr " + poString(bytes.substr(split + 1)) + "\n", "fuzz.po");
        fill(text);
    }
    return 0;
}
