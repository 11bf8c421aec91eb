/*
 * Builds shader containers in memory as byte strings and checks what the module parser makes of
 * them: complete, cut short, wrongly tagged, or taken from the built-in table. The builder appends
 * to one string, so the order of calls is the layout: header, reflection, inputs, a block followed
 * by its members, then textures. Modules are created with a null device, so the checks concern
 * parsing and not compiled functions.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/backend/BuiltinShaders.h"
#include "renderer/backend/metal/ShaderModuleMTL.h"

namespace ax::backend {
namespace {

// Writes containers field by field, as the shader tools lay them out.
class ContainerBuilder {
public:
  // Exactly four bytes are copied, so a shorter tag needs its padding written out, as in "SGS ".
  ContainerBuilder& tag(const char* text) {
    bytes.append(text, 4);
    return *this;
  }
  // Lowest byte first, whatever the host's byte order: 310 is 0x136 and becomes 36 01 00 00.
  ContainerBuilder& u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<char>(value >> (8 * i)));
    }
    return *this;
  }
  ContainerBuilder& u16(uint16_t value) {
    bytes.push_back(static_cast<char>(value));
    bytes.push_back(static_cast<char>(value >> 8));
    return *this;
  }
  ContainerBuilder& name(std::string text) {
    // Names fill a fixed 32 bytes. Shorter ones are padded with NULs, and one of exactly 32
    // characters has no terminator.
    text.resize(32, '\0');
    bytes += text;
    return *this;
  }
  ContainerBuilder& header(const std::string& source) {
    tag("SGS ").u32(0).tag("GLSL").u32(310).tag("STAG").u32(0).tag("VERT").tag("CODE");
    // The stored size includes the closing NUL: a 15-character source is recorded as 16.
    u32(static_cast<uint32_t>(source.size() + 1));
    bytes += source;
    bytes.push_back('\0');
    return *this;
  }
  // These counts must match the records appended afterwards, because nothing here checks them.
  ContainerBuilder& reflection(uint32_t inputs, uint32_t textures, uint32_t blocks) {
    return tag("REFL").u32(0).name("test").u32(inputs).u32(textures).u32(blocks).u32(0).u32(0).u16(0).u16(0);
  }
  ContainerBuilder& input(const std::string& inputName, uint32_t location) {
    return name(inputName).u32(location).name("").u32(0).u32(0);
  }
  ContainerBuilder& block(uint32_t binding, uint32_t size, uint16_t members) {
    return name("vs_ub").u32(binding).u32(size).u16(0).u16(members);
  }
  // A member belongs to the block written just before it, and that block's `members` argument must
  // count it.
  ContainerBuilder& member(const std::string& memberName, uint32_t offset, uint32_t size) {
    return name(memberName).u32(offset).u32(6).u32(size).u16(0);
  }
  ContainerBuilder& texture(const std::string& textureName, uint32_t binding) {
    name(textureName).u32(binding).u32(2);
    bytes.push_back('\0');
    bytes.push_back('\0');
    return *this;
  }
  std::string bytes;
};

std::string fullContainer() {
  ContainerBuilder builder;
  builder.header("void main0() {}").reflection(2, 1, 1);
  builder.input("a_position", 0).input("a_texCoord", 1);
  builder.block(0, 80, 2).member("u_MVPMatrix", 64, 64).member(std::string(32, 'x'), 0, 16);
  builder.texture("u_tex0", 0);
  return builder.bytes;
}

TEST(ShaderContainerTest, ReflectionGivesLocationsOffsetsAndTextures) {
  ShaderModuleMTL module(nullptr, ShaderStage::VERTEX, fullContainer());
  EXPECT_EQ(module.getAttributeLocation("a_texCoord"), 1);
  EXPECT_EQ(module.getAttributeLocation("a_normal"), -1);
  EXPECT_EQ(module.getUniformInfo("u_MVPMatrix").location, 0);
  // The offset is the one stored in the record, not one worked out from list order: the matrix is
  // listed first yet lies at 64.
  EXPECT_EQ(module.getUniformInfo("u_MVPMatrix").bufferOffset, 64);
  // A 32-character name has no NUL and is read in full.
  EXPECT_EQ(module.getUniformInfo(std::string(32, 'x')).size, 16u);
  // A texture is found by name like a uniform but has no place in the uniform buffer, hence offset
  // -1. An unknown name is told by location -1.
  EXPECT_EQ(module.getUniformInfo("u_tex0").bufferOffset, -1);
  EXPECT_EQ(module.getUniformInfo("missing").location, -1);
  EXPECT_EQ(module.getUniformBufferSize(), 80u);
  EXPECT_EQ(module.getMaxLocation(), 1);
}

TEST(ShaderContainerTest, ContainerEndingAfterItsSourceHasNoReflection) {
  ContainerBuilder builder;
  builder.header("void main0() {}");
  ShaderModuleMTL module(nullptr, ShaderStage::FRAGMENT, builder.bytes);
  EXPECT_EQ(module.getUniformBufferSize(), 0u);
  EXPECT_TRUE(module.getActiveUniforms().empty());
  EXPECT_TRUE(module.getAttributeInfo().empty());
}

TEST(ShaderContainerTest, EveryTruncationFailsCleanlyWithALogLine) {
  const std::string container = fullContainer();
  // Nine 4-byte fields come before the source, making 36 bytes. With 15 characters and the NUL the
  // source ends at 52.
  const size_t sourceEnd = 36 + std::string("void main0() {}").size() + 1;
  for (size_t length = 0; length < container.size(); ++length) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The view points into `container`, which outlives the module. Output is captured around the
    // constructor, so the log line must come from there.
    ShaderModuleMTL module(nullptr, ShaderStage::VERTEX, std::string_view(container).substr(0, length));
    const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    // A container cut right after its source is complete; any other cut is truncated.
    if (length == sourceEnd) {
      // Length 52 is a valid container without reflection, covered by the test above.
      continue;
    }
    EXPECT_EQ(module.getMTLFunction(), nullptr) << length;
    EXPECT_EQ(module.getUniformBufferSize(), 0u) << length;
    EXPECT_NE(out.find("truncated"), std::string::npos) << length;
  }
}

TEST(ShaderContainerTest, WrongTagsGiveAModuleWithoutFunction) {
  for (const char* magic : {"SGX ", "XXXX"}) {
    std::string container = fullContainer();
    // Replacing four bytes with four leaves the sizes and later fields intact, so the wrong tag is
    // the sole reason for failure.
    container.replace(0, 4, magic);
    ShaderModuleMTL module(nullptr, ShaderStage::VERTEX, container);
    EXPECT_EQ(module.getMTLFunction(), nullptr);
    EXPECT_TRUE(module.getActiveUniforms().empty());
  }
}

TEST(ShaderContainerTest, BuiltinContainersComeFromTheTable) {
  const std::string_view sprite = builtinShaderContainer("positionTextureColor_vs");
  ASSERT_GE(sprite.size(), 4u);
  EXPECT_EQ(sprite.substr(0, 4), "SGS ");
  ShaderModuleMTL module(nullptr, ShaderStage::VERTEX, sprite);
  EXPECT_EQ(module.getUniformInfo("u_MVPMatrix").bufferOffset, 0);
  // The matrix is the whole buffer: 16 floats of 4 bytes make 64, starting at offset 0.
  EXPECT_EQ(module.getUniformBufferSize(), 64u);
  EXPECT_GE(module.getAttributeLocation("a_color"), 0);
  // An unknown name yields an empty view, which callers can test for before building a module.
  EXPECT_TRUE(builtinShaderContainer("noSuchShader_vs").empty());
}

}  // namespace
}  // namespace ax::backend
