// FxScriptKeywords: the words of particle and material scripts, by keyword id. Translators compare
// a property's name or a block's type word with an entry byte for byte, case included.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ax {

inline constexpr size_t kFxKeywordCount = 423;

extern const std::array<std::string_view, kFxKeywordCount> FxScriptKeywords;

// True when the text is the keyword of that id.
inline bool isFxKeyword(std::string_view text, size_t id) { return id < kFxKeywordCount && FxScriptKeywords[id] == text; }

}  // namespace ax
