#include "utils/MessageCatalogue.h"

#include "utils/Files.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using vdl::utils::MessageCatalogue;
using vdl::utils::translate;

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
    EXPECT_EQ(translated("Quote \"me\"\tplease\\"), "Zitat\n");
    EXPECT_EQ(translated("Empty"), "Empty");
    EXPECT_EQ(translated("Twice"), "second");
    EXPECT_EQ(translated("Open"), "Öffnen");
    EXPECT_EQ(translated("Close"), "Schließen");
    EXPECT_EQ(translated("%d files"), "%d Dateien");
    EXPECT_EQ(translated("One file"), "One file");
    EXPECT_EQ(translated("Last"), "Letzte");
    EXPECT_EQ(MessageCatalogue::find(""), nullptr); // the header is never stored
}

TEST(MessageCatalogueTest, UntranslatedTextReturnsTheSamePointer)
{
    const char* text = "Nobody translated this";
    EXPECT_EQ(translate(text), text);
}

TEST(MessageCatalogueTest, UnterminatedLastStringIsDropped)
{
    MessageCatalogue::parse("msgid \"Dangling\"\nmsgstr \"never closed");
    EXPECT_EQ(translated("Dangling"), "Dangling");
    MessageCatalogue::parse("msgid \"CRLF\"\r\nmsgstr \"Windows\"\r\n");
    EXPECT_EQ(translated("CRLF"), "Windows");
}

TEST(MessageCatalogueTest, LoadReadsTheLanguageFileOfTheSampleData)
{
    MessageCatalogue::load("de-DE");
    EXPECT_EQ(translated("End Turn"), "Zug beenden");
    MessageCatalogue::load("xx-YY"); // missing: silently nothing
    EXPECT_EQ(translated("End Turn"), "Zug beenden");
}

TEST(MessageCatalogueTest, LoadFileAddsToTheCatalogue)
{
    vdl::test::TempFolder folder;
    std::ofstream(folder.file("fr-FR.po")) << "msgid \"Retreat\"\nmsgstr \"Retraite\"\n";
    MessageCatalogue::loadFile(folder.file("fr-FR.po"));
    EXPECT_EQ(translated("Retreat"), "Retraite");
    MessageCatalogue::loadFile(folder.file("none.po"));
}

} // namespace
