// Name tables of the enumerations that data files spell by name.
//
// A table lists the names in value order; data files match them exactly (case-sensitive), and a
// value outside the table prints as "[Unknown <EnumName>]".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace staticmodel {

template <typename Enum, std::size_t N>
struct NameTable {
    const char* unknown; // "[Unknown <EnumName>]"
    std::array<const char*, N> names;

    static constexpr std::size_t size() { return N; }

    // The name of `value`, or the unknown text when it lies outside the table.
    const char* nameOf(Enum value) const
    {
        auto index = static_cast<long long>(value);
        return index >= 0 && index < static_cast<long long>(N) ? names[static_cast<std::size_t>(index)] : unknown;
    }

    // Finds the value named `name`; false (and `out` untouched) when no name matches.
    bool find(std::string_view name, Enum& out) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (name == names[i]) {
                out = static_cast<Enum>(i);
                return true;
            }
        }
        return false;
    }
};

} // namespace staticmodel
