/*
 * Turns the macro tables of ModKeys.h and ModKeyReference.h into one list of documented keys, and
 * derives from it the names for the unknown-key warning and the Markdown reference page.
 * modKeyReference() expands the tables, with small helpers that turn each row's kind, range and
 * default into text. knownModKeys() holds views into that list and modKeyReferencePage() walks it,
 * so a row added to a table reaches both without further code here. The two lists are
 * function-local statics, filled at the first call and constant afterwards, so callers need no
 * set-up call and may keep the references.
 */
#include "staticmodel/ModKeyReference.h"

#include "staticmodel/Mod.h"
#include "utils/ReferencePage.h"

#include <fmt/format.h>

#include <map>

namespace staticmodel {

namespace {

using namespace vdl::utils::ranges;

// `kind` is the type word of a simple row, made into text by #kind; the same word picks the
// VANDREL_MOD_TYPE_ macro in Mod.h. A new kind therefore needs an entry here, a type there and, if
// that type is new, a modKeyDefault overload.
std::string modKeyForm(std::string_view kind)
{
    static const std::map<std::string_view, const char*> kForms = {
        {"TRUE_ONLY", "true or absent (true only when literally true)"},
        {"BOOL", "true or false"},
        {"INT", "integer"},
        {"NUMBER", "number"},
        {"OFFSET", "offset: [x, y]"},
        {"RGB", "colour: [r, g, b], 0 to 255 each"},
        {"RGBA", "colour: [r, g, b, a], 0 to 255 each"},
        {"STRING", "string"},
    };
    // at() throws std::out_of_range for a kind without an entry, so a forgotten one stops the
    // building of the reference instead of leaving a blank form.
    return kForms.at(kind);
}

// The C++ type of a row's fallback expression picks the overload, not its kind word. A float
// fallback needs its f suffix: a plain 1.5 is a double, which converts equally well to bool,
// int32_t and float, and the call would be ambiguous.
std::string modKeyDefault(bool value) { return value ? "true" : "false"; }
std::string modKeyDefault(int32_t value) { return fmt::format("{}", value); }
std::string modKeyDefault(float value) { return fmt::format("{}", value); }
// Without this overload a string literal would convert from pointer to bool and print as true. The
// added quotes also keep an empty default from becoming empty text, which the page shows as
// "(required)".
std::string modKeyDefault(const char* value) { return fmt::format("\"{}\"", value); }
std::string modKeyDefault(const ax::Vec2& value) { return fmt::format("[{}, {}]", value.x, value.y); }
// fmt prints the 8-bit channels as numbers, not as characters, so white comes out as [255, 255,
// 255].
std::string modKeyDefault(const ax::Color3B& value) { return fmt::format("[{}, {}, {}]", value.r, value.g, value.b); }
std::string modKeyDefault(const ax::Color4B& value) { return fmt::format("[{}, {}, {}, {}]", value.r, value.g, value.b, value.a); }

std::string modKeyNumbers(vdl::utils::FieldRange range)
{
    // A default-constructed range marks a key without a number. Only the two bounds are compared,
    // so a real range must differ from kNoNumber in at least one of them or its numbers cell stays
    // blank.
    if (range.low == kNoNumber.low && range.high == kNoNumber.high)
        return "";
    return vdl::utils::numbersText(range);
}

} // namespace

// The simple rows go in first and the structured ones after them, and the page keeps that order.
// The vector must not change once built, because knownModKeys() hands out views into its strings.
const std::vector<ModKeyDoc>& modKeyReference()
{
    // The lambda runs once, at the first call; C++ makes other threads wait for it. If it throws,
    // the static stays unbuilt and the next call tries again.
    static const std::vector<ModKeyDoc> keys = [] {
        std::map<std::string_view, std::string_view> meanings;
// emplace keeps the first meaning if a key is listed twice. The views are sound because both parts
// are string literals, which live as long as the program.
#define VANDREL_MOD_MEANING(key, meaning) meanings.emplace(key, meaning);
        VANDREL_MOD_SIMPLE_KEY_MEANINGS(VANDREL_MOD_MEANING)
#undef VANDREL_MOD_MEANING
        std::vector<ModKeyDoc> made;
        // The match is exact, letter case included. A simple key without a meaning gets an empty
        // cell, and a meaning whose key has no row is dropped without notice.
        const auto meaningOf = [&](std::string_view key) {
            const auto it = meanings.find(key);
            return it == meanings.end() ? std::string() : std::string(it->second);
        };
// The fallback is the same token that Mod.h uses to initialise the member, so the documented
// default of a simple key follows the code. The values must stand in the field order of ModKeyDoc:
// all five are strings, so two swapped ones would still compile.
#define VANDREL_MOD_SIMPLE_DOC(kind, accessor, key, fallback, range) \
    made.push_back({key, modKeyForm(#kind), modKeyNumbers(range), modKeyDefault(fallback), meaningOf(key)});
        VANDREL_MOD_SIMPLE_KEYS(VANDREL_MOD_SIMPLE_DOC)
#undef VANDREL_MOD_SIMPLE_DOC
#define VANDREL_MOD_STRUCTURED_DOC(key, form, fallback, range, meaning) \
    made.push_back({key, form, modKeyNumbers(range), fallback, meaning});
        VANDREL_MOD_STRUCTURED_KEYS(VANDREL_MOD_STRUCTURED_DOC)
#undef VANDREL_MOD_STRUCTURED_DOC
        return made;
    }();
    return keys;
}

// The views point at the key strings owned by modKeyReference(). That static is complete before
// this one, so it is also destroyed later and the views do not outlive their text.
const std::vector<std::string_view>& knownModKeys()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> made;
        // The loop variable has to be a reference: a copy would end with each turn and leave its
        // view dangling.
        for (const ModKeyDoc& doc : modKeyReference())
            made.push_back(doc.key);
        return made;
    }();
    return names;
}

// The text is built afresh at each call. A change to a table row or to the prose below changes the
// page, so docs/formats/mod-keys.md has to be written again to match.
std::string modKeyReferencePage()
{
    using vdl::utils::markdownCell;
    std::string page = vdl::utils::generatedPageHeader("The keys of mod.json",
        "the tables its reader uses (game/staticmodel/ModKeys.h,\n"
        "game/staticmodel/ModKeyReference.h, the ranges of game/utils/FieldRange.h)");
    // This prose is written by hand and does not follow from the tables, so a change in how the
    // reader treats missing, misplaced or out-of-range values has to be made here too. The last
    // two lines set five columns, which the loop below must fill in the same order.
    page +=
        "Every key the program reads at the top of `data/mod.json`. A key not listed here is ignored,\n"
        "with a warning that names the file, the key and the nearest listed key; `vandrel --check-mod`\n"
        "exits 1 on any such warning. A required key that is missing, or a value of the wrong kind where\n"
        "no default is given, refuses the file; a number outside its range refuses the file, naming the\n"
        "key and the range. A default is what a key that is absent (or, for the simple switches, not of\n"
        "its form) stands for.\n"
        "\n"
        "| key | form | numbers | default | meaning |\n"
        "|---|---|---|---|---|\n";
    // An empty fallback is what marks a key as required: rdns, with "" in its row, shows
    // "(required)". Simple keys cannot show it, since each modKeyDefault overload returns some
    // text. The key goes between backticks without markdownCell, so it must not hold a backtick or
    // a pipe.
    for (const ModKeyDoc& doc : modKeyReference())
        page += "| `" + doc.key + "` | " + markdownCell(doc.form) + " | " + markdownCell(doc.numbers) + " | " +
            markdownCell(doc.fallback.empty() ? "(required)" : doc.fallback) + " | " + markdownCell(doc.meaning) + " |\n";
    return page;
}

} // namespace staticmodel
