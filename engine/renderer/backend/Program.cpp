/*
 * Holds a pair of shader sources together with the vertex layout that feeds them, and fills that
 * layout for a set of fixed vertex structures. setupVertexLayout picks a set-up function by
 * number; that function asks the program where each attribute lives and records its format, byte
 * offset and the stride. Locations come from the backend's subclass, so the layout can only be
 * filled once the program object is fully constructed.
 */
#include "renderer/backend/Program.h"

#include <array>
#include <functional>

#include "renderer/backend/ProgramManager.h"

namespace ax::backend {

// Entries are keyed by name, so setting a name again replaces its earlier entry.
void VertexLayout::setAttribute(std::string_view name, int location, VertexFormat format, size_t offset,
                                bool needToBeNormallized) {
  // A location of -1 means that the shader has no such active attribute. Skipping it lets one
  // set-up function serve shaders that use only part of the vertex; offsets and stride are
  // unaffected.
  if (location == -1) {
    return;
  }
  _attributes[std::string(name)] = Attribute{std::string(name), location, format, offset, needToBeNormallized};
}

namespace {

using LayoutSetUp = void (*)(Program&, VertexLayout&);

// Fills index 0 of the table and leaves the layout untouched, stride included.
void setupDummy(Program&, VertexLayout&) {}

void setupPos(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT2, 0, false);
  layout.setStride(8);
}

// Two floats of position take bytes 0-7, two of texture coordinates 8-15.
void setupTexture(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT2, 0, false);
  layout.setAttribute("a_texCoord", program.getAttributeLocation(Attribute::TEXCOORD), VertexFormat::FLOAT2, 8, false);
  layout.setStride(16);
}

// In memory the colour lies between position and texture coordinates: 12 bytes, then 4, then 8,
// making 24. The calls need not follow that order, because each offset is given explicitly. The
// colour bytes are normalized, so 255 reaches the shader as 1.0.
void setupSprite(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT3, 0, false);
  layout.setAttribute("a_texCoord", program.getAttributeLocation(Attribute::TEXCOORD), VertexFormat::FLOAT2, 16, false);
  layout.setAttribute("a_color", program.getAttributeLocation(Attribute::COLOR), VertexFormat::UBYTE4, 12, true);
  layout.setStride(24);
}

void setupDrawNode(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT2, 0, false);
  layout.setAttribute("a_texCoord", program.getAttributeLocation(Attribute::TEXCOORD), VertexFormat::FLOAT2, 12, false);
  layout.setAttribute("a_color", program.getAttributeLocation(Attribute::COLOR), VertexFormat::UBYTE4, 8, true);
  layout.setStride(20);
}

// Three floats, then four colour bytes: 12 + 4 = 16.
void setupDrawNode3D(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT3, 0, false);
  layout.setAttribute("a_color", program.getAttributeLocation(Attribute::COLOR), VertexFormat::UBYTE4, 12, true);
  layout.setStride(16);
}

void setupSkyBox(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation("a_position"), VertexFormat::FLOAT3, 0, false);
  layout.setStride(12);
}

// The colour here is four floats already, so it takes 16 bytes and is not normalized: 12 + 8 + 16
// = 36.
void setupPU3D(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT3, 0, false);
  layout.setAttribute("a_texCoord", program.getAttributeLocation(Attribute::TEXCOORD), VertexFormat::FLOAT2, 12, false);
  layout.setAttribute("a_color", program.getAttributeLocation(Attribute::COLOR), VertexFormat::FLOAT4, 20, false);
  layout.setStride(36);
}

void setupPosColor(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT3, 0, false);
  layout.setAttribute("a_color", program.getAttributeLocation(Attribute::COLOR), VertexFormat::FLOAT4, 12, false);
  layout.setStride(28);
}

// The offsets must match the vertex structure that is uploaded: 12 bytes of position, 8 of texture
// coordinates, 12 of normal.
void setupTerrain3D(Program& program, VertexLayout& layout) {
  layout.setAttribute("a_position", program.getAttributeLocation(Attribute::POSITION), VertexFormat::FLOAT3, 0, false);
  layout.setAttribute("a_texCoord", program.getAttributeLocation(Attribute::TEXCOORD), VertexFormat::FLOAT2, 12, false);
  layout.setAttribute("a_normal", program.getAttributeLocation(Attribute::NORMAL), VertexFormat::FLOAT3, 20, false);
  layout.setStride(32);
}

// Indexed by the number of VertexLayoutType, so the order must follow that enum.
// ProgramManager::loadProgram has its own limit of 9, which must grow with this table.
constexpr std::array<LayoutSetUp, 10> kLayoutSetUps = {setupDummy,    setupPos,      setupTexture, setupSprite,
                                                      setupDrawNode, setupDrawNode3D, setupSkyBox, setupPU3D,
                                                      setupPosColor, setupTerrain3D};

}  // namespace

// The program owns its layout from construction to destruction, so a pointer from getVertexLayout
// must not outlive the program.
Program::Program(std::string vertexShader, std::string fragmentShader)
    : _vertexShader(std::move(vertexShader)), _fragmentShader(std::move(fragmentShader)), _vertexLayout(new VertexLayout()) {}

Program::~Program() { delete _vertexLayout; }

// The manager's cache keeps the reference: a caller does not release the result, and must retain
// it to keep it longer. Null when the program can't be loaded.
Program* Program::getBuiltinProgram(uint32_t id) { return ProgramManager::getInstance()->getBuiltinProgram(id); }

// Adds to the existing layout without clearing it, so entries from an earlier call stay unless
// they are overwritten by name.
void Program::setupVertexLayout(VertexLayoutType type) {
  const auto index = static_cast<size_t>(type);
  if (index < kLayoutSetUps.size()) {
    kLayoutSetUps[index](*this, *_vertexLayout);
  }
}

}  // namespace ax::backend
