// The side masks of the two sides most test battles are fought between. A test file brings
// them in with `using vdl::test::kBlue;` rather than defining its own, so the files of one
// test program can be compiled together in one unit.
#pragma once

#include <cstdint>

namespace vdl::test {

inline constexpr uint32_t kBlue = 1;
inline constexpr uint32_t kRed = 2;

}  // namespace vdl::test
