// Fuzz target: a message catalogue (a ".po" file of data/messages/) over arbitrary bytes, read as
// the program reads a translation, then every kind of format the program fills through the
// catalogue filled through it: the bytes as a whole file, and the bytes as the translation of each
// format. A translation the catalogue keeps must take its text's arguments, so no fill may throw
// (fmt::format_error ends the program) or read an argument that is not there.
#include "../../QuietFuzzing.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace {

struct Format {
    const char* text;
    std::function<std::string(const char*)> fill;
};

// The program's own formats of each kind, with the arguments it passes.
const Format kFormats[] = {
    {"or %s", [](const char* f) { return fmt::sprintf(f, "Lancers"); }},
    {"'%s' is saved.", [](const char* f) { return fmt::sprintf(f, "Wellington's Army 1"); }},
    {"Not enough points for '%s': it costs %d and %d of %d are left.",
        [](const char* f) { return fmt::sprintf(f, "Rifles", 12, 3, 60); }},
    {"'%s' replaces '%s': an army takes only one of them.", [](const char* f) { return fmt::sprintf(f, "a", "b"); }},
    {"Campaign score of %i points!", [](const char* f) { return fmt::sprintf(f, 1250); }},
    {"Press the new key for '%s'", [](const char* f) { return fmt::sprintf(f, "End Turn"); }},
    {"%s Score: %.0f", [](const char* f) { return fmt::sprintf(f, "France", 12.5); }},
    {"{} attacks, each with", [](const char* f) { return fmt::format(fmt::runtime(f), 3); }},
    {"{:.0f} chance of success", [](const char* f) { return fmt::format(fmt::runtime(f), 41.5f); }},
    {"Turn {}, {}", [](const char* f) { return fmt::format(fmt::runtime(f), 3, "Prussia"); }},
    {"Side {} rolls {} AP for a total {}AP for turn {}.",
        [](const char* f) { return fmt::format(fmt::runtime(f), 1, 4, 9, 2); }},
};

// `text` as one quoted catalogue string.
std::string quoted(std::string_view text)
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

void fillAll()
{
    for (const Format& format : kFormats)
        (void)format.fill(vdl::utils::translate(format.text));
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
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vdl::utils::MessageCatalogue::parse(bytes, "fuzz.po");
    fillAll();
    for (const Format& format : kFormats)
        vdl::utils::MessageCatalogue::parse("msgid " + quoted(format.text) + "\nmsgstr " + quoted(bytes) + "\n", "fuzz.po");
    fillAll();
    return 0;
}
