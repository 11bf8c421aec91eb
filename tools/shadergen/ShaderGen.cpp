// Build-time generator of the built-in shader containers.
//
//   vandrel_shadergen TABLE SOURCE_DIR OUTPUT.cpp
//
// TABLE lists one container a line: "<name> vertex|fragment [<source>]" ('#' starts a comment).
// A container's GLSL is SOURCE_DIR/<source>.glsl, the source being the name unless given (so
// containers the same program needs under two names share one file). Its reflection is read from the declarations:
//   layout(location = N) in TYPE NAME;                      a vertex input
//   layout(std140, binding = B) uniform BLOCK { TYPE NAME[;|[N];] ... };   the uniform block
//   layout(binding = B) uniform sampler2D|samplerCube NAME;  a texture
// and the uniform members get their std140 offsets. A line `#include "part.glsl"` is replaced by
// that file of SOURCE_DIR (parts shared by several shaders; a part includes no other). The GPU interface binds vertex bytes at
// block binding 0 and fragment bytes at 1, and vertex texture slot i at unit 8 + i; the
// reflection gives what the engine sees: the stage's uniform buffer (0) and the slot. OUTPUT.cpp defines
// ax::backend::builtinShaderContainer(name) over the containers' bytes.
// Any line the generator cannot read fails the build with the file and line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Input {
  std::string name;
  int32_t location = 0;
  uint32_t format = 0;
};
struct Member {
  std::string name;
  int32_t offset = 0;
  uint32_t format = 0;
  uint32_t size = 0;
  uint16_t count = 0;
};
struct TextureRecord {
  std::string name;
  int32_t binding = 0;
  uint32_t dimension = 2;
};
struct Reflection {
  std::vector<Input> inputs;
  std::string blockName;
  int32_t blockBinding = -1;
  uint32_t blockSize = 0;
  std::vector<Member> members;
  std::vector<TextureRecord> textures;
};

// Type code, size and std140 alignment of a member type.
struct TypeInfo {
  uint32_t format;
  uint32_t size;
  uint32_t align;
};

bool typeInfo(const std::string& type, TypeInfo& info) {
  static const std::map<std::string, TypeInfo> kTypes = {
      {"float", {1, 4, 4}}, {"vec2", {2, 8, 8}},   {"vec3", {3, 12, 16}}, {"vec4", {4, 16, 16}},
      {"mat3", {5, 48, 16}}, {"mat4", {6, 64, 16}}, {"int", {7, 4, 4}},    {"ivec2", {8, 8, 8}},
  };
  auto found = kTypes.find(type);
  if (found == kTypes.end()) {
    return false;
  }
  info = found->second;
  return true;
}

uint32_t roundUp(uint32_t value, uint32_t to) { return (value + to - 1) / to * to; }

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  std::exit(1);
}

Reflection reflect(const std::string& path, const std::string& source) {
  static const std::regex input(R"(^\s*layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*in\s+(\w+)\s+(\w+)\s*;)");
  static const std::regex block(R"(^\s*layout\s*\(\s*std140\s*,\s*binding\s*=\s*(\d+)\s*\)\s*uniform\s+(\w+)\s*\{\s*$)");
  static const std::regex member(R"(^\s*(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;\s*$)");
  static const std::regex texture(R"(^\s*layout\s*\(\s*binding\s*=\s*(\d+)\s*\)\s*uniform\s+(sampler2D|samplerCube)\s+(\w+)\s*;)");
  static const std::regex blockEnd(R"(^\s*\}\s*;\s*$)");
  Reflection result;
  std::istringstream lines(source);
  std::string line;
  int number = 0;
  bool inBlock = false;
  uint32_t offset = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number);
    std::smatch match;
    if (inBlock) {
      if (std::regex_match(line, blockEnd)) {
        inBlock = false;
        result.blockSize = roundUp(offset, 16);
        continue;
      }
      if (!std::regex_match(line, match, member)) {
        fail(where, "not a uniform member: " + line);
      }
      TypeInfo info{};
      if (!typeInfo(match[1], info)) {
        fail(where, "unknown uniform type " + match[1].str());
      }
      const uint16_t count = match[3].matched ? static_cast<uint16_t>(std::stoi(match[3])) : 0;
      const uint32_t align = count > 0 ? 16 : info.align;
      const uint32_t stride = count > 0 ? roundUp(info.size, 16) : info.size;
      offset = roundUp(offset, align);
      result.members.push_back({match[2], static_cast<int32_t>(offset), info.format,
                                count > 0 ? stride * count : info.size, count});
      offset += count > 0 ? stride * count : info.size;
      continue;
    }
    if (std::regex_search(line, match, input)) {
      TypeInfo info{};
      if (!typeInfo(match[2], info)) {
        fail(where, "unknown input type " + match[2].str());
      }
      result.inputs.push_back({match[3], std::stoi(match[1]), info.format});
    } else if (std::regex_match(line, match, block)) {
      if (result.blockBinding >= 0) {
        fail(where, "a second uniform block");
      }
      result.blockBinding = std::stoi(match[1]);
      result.blockName = match[2];
      inBlock = true;
      offset = 0;
    } else if (std::regex_search(line, match, texture)) {
      result.textures.push_back({match[3], std::stoi(match[1]), match[2] == "samplerCube" ? 3u : 2u});
    } else if (line.find("uniform ") != std::string::npos && line.find("layout") == std::string::npos) {
      fail(where, "a uniform outside the block without a binding: " + line);
    }
  }
  if (inBlock) {
    fail(path, "the uniform block does not end");
  }
  return result;
}

class Writer {
public:
  void tag(const char* text) { bytes.insert(bytes.end(), text, text + 4); }
  void u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
  }
  void u16(uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  void u8(uint8_t value) { bytes.push_back(value); }
  void name(const std::string& text) {
    std::string padded = text.substr(0, 32);
    padded.resize(32, '\0');
    bytes.insert(bytes.end(), padded.begin(), padded.end());
  }
  void raw(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  void patch(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
  }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> container(const std::string& name, bool vertex, const std::string& source,
                               const Reflection& reflection) {
  Writer out;
  out.tag("SGS ");
  out.u32(0);
  out.tag("GLSL");
  out.u32(310);
  out.tag("STAG");
  out.u32(0);
  out.tag(vertex ? "VERT" : "FRAG");
  out.tag("CODE");
  out.u32(static_cast<uint32_t>(source.size() + 1));
  out.raw(source);
  out.u8(0);
  out.tag("REFL");
  const size_t reflectionSize = out.bytes.size();
  out.u32(0);
  out.name(name);
  out.u32(static_cast<uint32_t>(reflection.inputs.size()));
  out.u32(static_cast<uint32_t>(reflection.textures.size()));
  out.u32(reflection.blockBinding >= 0 ? 1 : 0);
  out.u32(0);
  out.u32(0);
  out.u16(0);
  out.u16(0);
  for (const Input& input : reflection.inputs) {
    out.name(input.name);
    out.u32(static_cast<uint32_t>(input.location));
    out.name("");
    out.u32(0);
    out.u32(input.format);
  }
  if (reflection.blockBinding >= 0) {
    out.name(reflection.blockName);
    out.u32(0);
    out.u32(reflection.blockSize);
    out.u16(0);
    out.u16(static_cast<uint16_t>(reflection.members.size()));
    for (const Member& member : reflection.members) {
      out.name(member.name);
      out.u32(static_cast<uint32_t>(member.offset));
      out.u32(member.format);
      out.u32(member.size);
      out.u16(member.count);
    }
  }
  for (const TextureRecord& texture : reflection.textures) {
    out.name(texture.name);
    out.u32(static_cast<uint32_t>(vertex ? texture.binding - 8 : texture.binding));
    out.u32(texture.dimension);
    out.u8(0);
    out.u8(0);
  }
  out.patch(4, static_cast<uint32_t>(out.bytes.size() - 8));
  out.patch(reflectionSize, static_cast<uint32_t>(out.bytes.size() - reflectionSize - 4));
  return out.bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    fail(path, "cannot be read");
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// The source with each `#include "part"` line replaced by the part's text.
std::string withIncludes(const std::string& path, const std::string& source, const std::string& sourceDir) {
  static const std::regex include(R"re(^\s*#include\s+"([\w./-]+)"\s*$)re");
  std::istringstream lines(source);
  std::string line;
  std::string result;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::smatch match;
    if (std::regex_match(line, match, include)) {
      const std::string part = readFile(sourceDir + "/" + match[1].str());
      if (part.find("#include") != std::string::npos) {
        fail(path + ":" + std::to_string(number), "an included part includes another");
      }
      result += part;
      continue;
    }
    result += line + "\n";
  }
  return result;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: vandrel_shadergen TABLE SOURCE_DIR OUTPUT.cpp\n";
    return 2;
  }
  const std::string table = argv[1];
  const std::string sourceDir = argv[2];
  std::istringstream lines(readFile(table));
  std::map<std::string, std::vector<uint8_t>> containers;
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) {
      line.resize(hash);
    }
    std::istringstream fields(line);
    std::string name;
    std::string stage;
    if (!(fields >> name)) {
      continue;
    }
    if (!(fields >> stage) || (stage != "vertex" && stage != "fragment")) {
      fail(table + ":" + std::to_string(number), "needs a name and vertex or fragment");
    }
    std::string sourceName = name;
    fields >> sourceName;
    const std::string path = sourceDir + "/" + sourceName + ".glsl";
    const std::string source = withIncludes(path, readFile(path), sourceDir);
    const bool vertex = stage == "vertex";
    const Reflection reflection = reflect(path, source);
    if (reflection.blockBinding >= 0 && reflection.blockBinding != (vertex ? 0 : 1)) {
      fail(path, std::string("the uniform block's binding must be ") + (vertex ? "0" : "1"));
    }
    for (const TextureRecord& texture : reflection.textures) {
      if (vertex ? texture.binding < 8 : texture.binding >= 8) {
        fail(path, "texture " + texture.name + ": vertex textures bind at 8 and above, fragment ones below");
      }
    }
    containers[name] = container(name, vertex, source, reflection);
  }
  std::ostringstream out;
  out << "// Made by vandrel_shadergen from the shader table; do not edit.\n"
      << "#include \"renderer/backend/BuiltinShaders.h\"\n\n#include <algorithm>\n#include <iterator>\n\n"
      << "namespace ax::backend {\n\nnamespace {\n";
  int index = 0;
  for (const auto& [name, bytes] : containers) {
    out << "constexpr unsigned char k" << index++ << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
      out << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(bytes[i]) << ",";
    }
    out << "\n};\n";
  }
  out << "struct Entry {\n  std::string_view name;\n  const unsigned char* bytes;\n  size_t size;\n};\n"
      << "constexpr Entry kEntries[] = {\n";
  index = 0;
  for (const auto& [name, bytes] : containers) {
    out << "    {\"" << name << "\", k" << index << ", sizeof(k" << index << ")},\n";
    ++index;
  }
  out << "};\n}  // namespace\n\n"
      << "std::string_view builtinShaderContainer(std::string_view name) {\n"
      << "  const auto* found = std::lower_bound(std::begin(kEntries), std::end(kEntries), name,\n"
      << "                                       [](const Entry& entry, std::string_view key) { return entry.name < key; });\n"
      << "  if (found == std::end(kEntries) || found->name != name) {\n    return {};\n  }\n"
      << "  return {reinterpret_cast<const char*>(found->bytes), found->size};\n}\n\n}  // namespace ax::backend\n";
  std::ofstream file(argv[3], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}
