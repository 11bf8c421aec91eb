/*
 * Checks the translation of OpenGL blend factor numbers to the backend's BlendFactor and back.
 */
#include "renderer/GLBlendFactors.h"

#include <gtest/gtest.h>

#include <ios>
#include <utility>

namespace utils = ax::utils;
using ax::backend::BlendFactor;

TEST(GLBlendFactorsTest, BothWays)
{
    // Numbers without a backend counterpart, such as 12345, fall back to 1.
    const std::pair<int, int> toBackend[] = {{0, 0},      {1, 1},       {0x300, 2},   {0x301, 3},  {0x302, 4},
                                             {0x303, 5},  {0x306, 6},   {0x307, 7},   {0x304, 8},  {0x305, 9},
                                             {0x8003, 10}, {0x308, 11}, {0x8004, 12}, {0x8005, 13}, {0x8001, 1},
                                             {0x8002, 1}, {12345, 1}};
    for (const auto& [gl, backend] : toBackend)
        EXPECT_EQ(static_cast<int>(utils::toBackendBlendFactor(gl)), backend) << std::hex << gl;
    // Indexed by backend value. The two directions are not inverse everywhere: 0x8003 becomes 10,
    // but 10 comes back as 1.
    const int toGL[] = {0, 1, 0x300, 0x301, 0x302, 0x303, 0x306, 0x307, 0x304, 0x305, 1, 0x308, 1, 0x8005, 1, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(utils::toGLBlendFactor(static_cast<BlendFactor>(i)), toGL[i]) << i;
}
