// The process-wide message catalogue: interface texts are written in the source language and
// translated at run time from one gettext-style ".po" file per language under data/messages/.
// A message is identified by its exact source text; there is no plural handling and no context.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vdl::utils {

class MessageCatalogue {
public:
    // Adds "data/messages/<language>.po" of the executable folder to the catalogue; an empty
    // language means the device's preferred one. A missing file leaves the catalogue as it was.
    static void load(const std::string& language);
    // Adds the catalogue file at `path` (silently nothing when it can't be read; one larger than
    // kMaxJsonDocumentBytes is refused unread with a warning naming it and its size).
    static void loadFile(const std::string& path);
    // Adds the entries of catalogue text; a later entry for the same id replaces an earlier one.
    // A translation that does not take the arguments its text takes (printf conversions or {}
    // fields, in order: see `formatArguments`) is dropped with a warning naming `source` and the
    // text, and the text then stands for itself: formatting it would read arguments never passed.
    // So is a translation longer than `longestTranslation` of its text: the screens are laid out
    // for texts of about the original's length, and a label of megabytes swells memory.
    static void parse(std::string_view text, std::string_view source = "catalogue text");
    // The longest translation kept for a text of `originalLength` bytes: eight times as long, and
    // 256 bytes more for the shortest texts.
    static size_t longestTranslation(size_t originalLength);
    // The arguments a text would take as a format, in order: each printf conversion whole (flags,
    // width, precision, length and kind, 'i' read as 'd'; "%%" takes none) and each {} replacement
    // field by its contents ("{{" and "}}" take none, a lone '}' counts as one); "<open>" ends a text
    // whose last conversion is unfinished, and stands for a field never closed.
    static std::string formatArguments(std::string_view text);
    // The translation of `text`, or null when there is none.
    static const std::string* find(const std::string& text);
};

// The translation stored under exactly `text`, or `text` itself. The result stays valid while the
// catalogue is not changed.
const char* translate(const char* text);

} // namespace vdl::utils
