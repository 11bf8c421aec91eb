// Save files: where saved games and campaign saves live, and the compressed ".bin" form of a
// state document.
//
// The ".bin" form is the 32-bit little-endian length n of the JSON text followed by the text as
// one zlib stream. Loaders accept n from 1 to kMaxStateTextLength; the writer refuses to produce
// anything a loader would reject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace state {

// Largest JSON text a ".bin" save may hold (4 MiB).
constexpr uint32_t kMaxStateTextLength = 0x400000u;

// ---- Folders and names ----
// The library folder + "savedgames/", created with its parents when missing.
std::string savedGamesFolder();
// The library folder + "campaigns/", created with its parents when missing.
std::string campaignsFolder();
// A saved game's path: savedGamesFolder() + name.
std::string savedGamePath(const std::string& fileName);
// A campaign save's path: campaignsFolder() + name.
std::string campaignPath(const std::string& fileName);
// Whether that saved game exists; false for an empty name without touching the file system.
bool savedGameExists(const std::string& fileName);
// Whether that campaign save exists; false for an empty name without touching the file system.
bool campaignExists(const std::string& fileName);
// "autosave.json".
const char* autosaveFileName();
// The path with its extension replaced by ".bin" (same folder and base name).
std::string binPathFor(const std::string& path);
// Whether the path names the compressed form (ends in ".bin").
bool isBinPath(const std::string& path);

// ---- The ".bin" form ----
// The whole ".bin" file for `text`; false (with "Can't compress state") when it can't be
// compressed or the text is empty or longer than kMaxStateTextLength.
bool encodeBinState(const std::string& text, std::vector<unsigned char>& file);
// The JSON text of a ".bin" file's bytes; false with a warning ("Invalid uncompressed length %d",
// "Failed to uncompress %s") for a bad length, truncated or garbage data. `name` names the file.
bool decodeBinState(const unsigned char* bytes, size_t size, const std::string& name, std::string& text);

// ---- Loading ----
// The JSON text of a state file: a ".bin" file is decoded, anything else read as it is; `name`
// gets what parse messages should call the document. False (logged) when the file can't be read
// or decoded.
bool readStateText(const std::string& path, std::string& text, std::string& name);

// ---- Small string helpers ----
// A copy of a path string.
std::string copyPath(const std::string& path);
// A copy of a C path string (null gives the empty string).
std::string copyPath(const char* path);
// Empties a string in place.
void clearString(std::string& text);
// The text on the system's general pasteboard as UTF-8, empty when it holds none; text entry
// fields paste it.
std::string clipboardText();

} // namespace state
