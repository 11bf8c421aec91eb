#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <tsl/robin_map.h>

namespace ax {

/// The engine's string hash: transparent, so maps keyed by std::string accept a string view
/// (or a C string) as the look-up key without building a temporary string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

/// Equality by content, transparent like StringHash.
struct StringEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

/// A robin-map keyed by strings with the engine's hash and equality. Iteration follows the
/// buckets: never let results depend on it.
template <typename T>
using StringMap = tsl::robin_map<std::string, T, StringHash, StringEqual>;

} // namespace ax
