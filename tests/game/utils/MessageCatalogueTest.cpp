/*
 * Checks how MessageCatalogue reads .po text and which translations it accepts. parse, load and
 * loadFile add to one process-wide catalogue, and translate looks texts up in it, giving back the
 * original when there is no entry. Entries outlive the test that added them, so ids carry prefixes
 * such as "args:" and "long:" to keep the tests apart. A translation that takes other arguments
 * than its text, or is far longer, is dropped with a warning when it is read.
 */
#include "utils/MessageCatalogue.h"

#include "utils/Files.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vdl::utils::MessageCatalogue;
using vdl::utils::translate;

// Turns the result into a std::string so that the expectations compare characters and not
// addresses.
std::string translated(const char* text)
{
    return translate(text);
}

// Each case uses its own ids: the catalogue is process-wide and never cleared.
TEST(MessageCatalogueTest, EntriesAndTheirQuirks)
{
    MessageCatalogue::parse(R"(# header
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#: src/window.cpp:12
msgid "Hello"
msgstr "Bon"
"jour"

msgid "Quote \"me\"\tplease\\"
#, fuzzy
msgstr "Zitat\n\q"

msgid "Empty"
msgstr ""

msgid "Twice"
msgstr "first"

msgid "Twice"
msgstr "second"

msgctxt "menu"
msgid "Open"
msgstr "Öffnen"

msgctxt
msgid "Close"
msgstr "Schließen"

msgid "One file"
msgid_plural "%d files"
msgstr[0] "eine Datei"
msgstr[1] "%d Dateien"

msgid "Last"
msgstr "Letzte")");
    EXPECT_EQ(translated("Hello"), "Bonjour");
    // An escape the parser does not know, \q, leaves nothing behind. The fuzzy mark is skipped
    // like any other comment, so the entry is still used.
    EXPECT_EQ(translated("Quote \"me\"\tplease\\"), "Zitat\n");
    EXPECT_EQ(translated("Empty"), "Empty");
    EXPECT_EQ(translated("Twice"), "second");
    // The context is not part of the key: the entry is found by its msgid alone, and a msgctxt
    // without a string does no harm to the entry after it.
    EXPECT_EQ(translated("Open"), "Öffnen");
    EXPECT_EQ(translated("Close"), "Schließen");
    // A plural entry is filed under its msgid_plural with the text of msgstr[1]. The singular gets
    // no entry of its own, as the next check shows.
    EXPECT_EQ(translated("%d files"), "%d Dateien");
    EXPECT_EQ(translated("One file"), "One file");
    // The text ends right after the closing quote, so the last entry has to be stored without a
    // newline or blank line following it.
    EXPECT_EQ(translated("Last"), "Letzte");
    EXPECT_EQ(MessageCatalogue::find(""), nullptr); // the header is never stored
}

TEST(MessageCatalogueTest, UntranslatedTextReturnsTheSamePointer)
{
    const char* text = "Nobody translated this";
    // Both sides are `const char*`, so this compares addresses: the caller gets its own pointer
    // back, not a copy.
    EXPECT_EQ(translate(text), text);
}

TEST(MessageCatalogueTest, UnterminatedLastStringIsDropped)
{
    MessageCatalogue::parse("msgid \"Dangling\"\nmsgstr \"never closed");
    EXPECT_EQ(translated("Dangling"), "Dangling");
    MessageCatalogue::parse("msgid \"CRLF\"\r\nmsgstr \"Windows\"\r\n");
    // The carriage return lies outside the quotes and must not end up in the translation.
    EXPECT_EQ(translated("CRLF"), "Windows");
}

TEST(MessageCatalogueTest, LoadReadsTheLanguageFileOfTheSampleData)
{
    MessageCatalogue::load("de-DE");
    EXPECT_EQ(translated("End Turn"), "Zug beenden");
    MessageCatalogue::load("xx-YY"); // missing: silently nothing
    // A language without a file leaves the entries loaded earlier in place.
    EXPECT_EQ(translated("End Turn"), "Zug beenden");
}

TEST(MessageCatalogueTest, LoadFileAddsToTheCatalogue)
{
    vdl::test::TempFolder folder;
    std::ofstream(folder.file("fr-FR.po")) << "msgid \"Retreat\"\nmsgstr \"Retraite\"\n";
    MessageCatalogue::loadFile(folder.file("fr-FR.po"));
    EXPECT_EQ(translated("Retreat"), "Retraite");
    // Passes if it returns: a file that does not exist is not an error for the caller.
    MessageCatalogue::loadFile(folder.file("none.po"));
}

// A translation is kept only when it takes the arguments of its text, printf or {} style: one that
// does not would read arguments never passed (fmt throws, printf reads past them).
TEST(MessageCatalogueTest, ATranslationTakingOtherArgumentsIsDroppedWhereTheCatalogueIsRead)
{
    struct Case {
        const char* id;
        const char* translation;
        bool kept;
    };
    // Both texts are reduced to their lists of arguments, which must be equal. %i counts as %d,
    // while flags, precision and length must match. %% and doubled braces take no argument, and a
    // lone % matches another lone %.
    const Case cases[] = {
        {"args: or %s", "ou %s", true},
        {"args: or %s twice", "ou %s et %s", false},
        {"args: none", "%s", false},
        {"args: %s lost", "perdu", false},
        {"args: %d kind", "%s sorte", false},
        {"args: %i same", "%d pareil", true},
        {"args: %5.1f width", "%5.1f largeur", true},
        {"args: %.1f precision", "%.2f précision", false},
        {"args: %s flag", "%#s drapeau", false},
        {"args: %ld length", "%d longueur", false},
        {"args: %*d star", "%d étoile", false},
        {"args: 100%% sure", "sûr à 100%%", true},
        {"args: open %", "ouvert %", true},
        {"args: {} braces", "{} accolades", true},
        {"args: {} braces twice", "{} et {}", false},
        {"args: {:.0f} spec", "{} spec", false},
        {"args: {{literal}}", "{{littéral}}", true},
        {"args: {{escaped}} {}", "{} {{échappé}}", true},
        {"args: unclosed {", "pas fermé", false},
        {"args: {} stray", "{} égaré }", false},
    };
    vdl::test::TempFolder folder;
    std::string po;
    for (const Case& c : cases)
        po += std::string("msgid \"") + c.id + "\"\nmsgstr \"" + c.translation + "\"\n\n";
    std::ofstream(folder.file("fr-FR.po")) << po;
    vdl::test::LogCapture log;
    MessageCatalogue::loadFile(folder.file("fr-FR.po"));
    for (const Case& c : cases) {
        EXPECT_EQ(translated(c.id), c.kept ? c.translation : c.id) << c.id;
        // The count pins down one warning for each dropped entry and none for a kept one.
        EXPECT_EQ(log.count(std::string("warning: ") + folder.file("fr-FR.po") + ": the translation of \"" + c.id +
                      "\" does not take the same arguments; the original is used"),
            c.kept ? 0u : 1u)
            << c.id;
    }
}

// A translation far longer than its text is dropped where the catalogue is read: the screens are
// laid out for about the original's length, and a label of megabytes costs as much memory.
TEST(MessageCatalogueTest, ATranslationFarLongerThanItsTextIsDropped)
{
    struct Case {
        std::string id;
        size_t length;
        bool kept;
    };
    const std::string word = "long: Retreat";
    // Six characters and 994 more make an id of 1000 bytes, so the longest translation allowed is
    // 8 * 1000 + 256 = 8256 bytes. The table tries that length and one byte more.
    const std::string sentence = "long: " + std::string(994, 'x');
    const std::vector<Case> cases = {
        {word, MessageCatalogue::longestTranslation(word.size()), true},
        {word, MessageCatalogue::longestTranslation(word.size()) + 1, false},
        {sentence, 8 * sentence.size() + 256, true},
        {sentence, 8 * sentence.size() + 257, false},
        {"long: empty", 256, true},
        {"long: a million", 1000000, false},
    };
    // The order of the cases matters. An id is first given a translation that just fits, then one
    // a byte too long, and the second must remove the first, since the original text is expected
    // back.
    for (const Case& c : cases) {
        vdl::test::LogCapture log;
        // The second argument is the name that warnings give as the source of the text.
        MessageCatalogue::parse("msgid \"" + c.id + "\"\nmsgstr \"" + std::string(c.length, 'y') + "\"\n", "long.po");
        EXPECT_EQ(translated(c.id.c_str()), c.kept ? std::string(c.length, 'y') : c.id) << c.id << " " << c.length;
        EXPECT_EQ(log.count("warning: long.po: the translation of \"" + c.id + "\" is " + std::to_string(c.length) +
                      " bytes, far longer than the original; the original is used"),
            c.kept ? 0u : 1u)
            << c.id << " " << c.length;
    }
}

// A catalogue file larger than any document the game reads is refused unread, not held whole.
TEST(MessageCatalogueTest, AHugeCatalogueFileIsRefusedUnread)
{
    vdl::test::TempFolder folder;
    {
        std::ofstream file(folder.file("huge.po"));
        // A valid entry stands at the very start, so reading even part of the file would make the
        // translation appear.
        file << "msgid \"huge: Retreat\"\nmsgstr \"Retraite\"\n";
        const std::string filler(1 << 20, '#');
        // The loop runs on while the count equals the limit, so the file always ends up larger
        // than allowed. The inner scope then closes it, which puts all of it on disk before it is
        // loaded.
        for (uint64_t written = 0; written <= vdl::utils::kMaxJsonDocumentBytes; written += filler.size())
            file << filler << '\n';
    }
    vdl::test::LogCapture log;
    MessageCatalogue::loadFile(folder.file("huge.po"));
    EXPECT_EQ(translated("huge: Retreat"), "huge: Retreat");
    EXPECT_EQ(log.warnings(), 1) << "the file is named with its size";
}

TEST(MessageCatalogueTest, ALaterTranslationTakingOtherArgumentsDropsTheEarlierOne)
{
    vdl::test::LogCapture log;
    MessageCatalogue::parse("msgid \"args: Turn %d of %d\"\nmsgstr \"Tour %d sur %d\"\n");
    EXPECT_EQ(translated("args: Turn %d of %d"), "Tour %d sur %d");
    MessageCatalogue::parse("msgid \"args: Turn %d of %d\"\nmsgstr \"Tour %s\"\n");
    // The rejected entry does not fall back to the earlier good translation; the id has none at
    // all afterwards.
    EXPECT_EQ(translated("args: Turn %d of %d"), "args: Turn %d of %d");
    EXPECT_TRUE(log.has("warning: catalogue text: the translation of \"args: Turn %d of %d\" does not take the same "
                        "arguments; the original is used"));
}

TEST(MessageCatalogueTest, FormatArgumentsListsWhatATextWouldRead)
{
    EXPECT_EQ(MessageCatalogue::formatArguments("plain text"), "");
    // The %i is listed as %d, which makes the two interchangeable in a translation, while the
    // flag, width, precision and length of the other conversion are kept. The %% adds nothing.
    EXPECT_EQ(MessageCatalogue::formatArguments("%i of %-3.2lf and %%"), "%d;%-3.2lf;");
    EXPECT_EQ(MessageCatalogue::formatArguments("{} and {:>4} {{not}}"), "{};{:>4};");
    // A % that ends the text is listed without a semicolon, unlike the unclosed brace below.
    EXPECT_EQ(MessageCatalogue::formatArguments("cut %"), "<open>");
    EXPECT_EQ(MessageCatalogue::formatArguments("cut {:"), "<open>;");
    // A printf text with a brace never closed: the conversions after it still count, so a
    // translation cannot slip an argument in behind the brace.
    EXPECT_EQ(MessageCatalogue::formatArguments("%d { %s"), "%d;<open>;%s;");
    EXPECT_NE(MessageCatalogue::formatArguments("%d { %s"), MessageCatalogue::formatArguments("%d {"));
    // A closing brace without a partner is listed too, so a translation that adds one no longer
    // matches its text.
    EXPECT_EQ(MessageCatalogue::formatArguments("stray } and {}"), "};{};");
}

} // namespace
