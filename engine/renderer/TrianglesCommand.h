// ax::TrianglesCommand: textured triangles in the renderer's vertex format (position, colour,
// texture coordinate: 24 bytes) with 16-bit indices, batched by the renderer with neighbours
// of the same material id (texture, program state's batch id and blending).
// ax::QuadCommand draws quads through one shared index array.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

namespace ax {

class Texture2D;

namespace backend {
class TextureBackend;
}

// One vertex of the renderer's triangles.
struct V3F_C4B_T2F {
  Vec3 vertices;
  uint8_t colors[4] = {255, 255, 255, 255};
  Vec2 texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24);

struct V3F_C4B_T2F_Quad {
  V3F_C4B_T2F tl;
  V3F_C4B_T2F bl;
  V3F_C4B_T2F tr;
  V3F_C4B_T2F br;
};

class TrianglesCommand : public RenderCommand {
public:
  struct Triangles {
    V3F_C4B_T2F* verts = nullptr;
    unsigned short* indices = nullptr;
    unsigned int vertCount = 0;
    unsigned int indexCount = 0;
  };

  TrianglesCommand() : RenderCommand(Type::TRIANGLES_COMMAND) {}

  void init(float globalOrder, Texture2D* texture, const BlendFunc& blendType, const Triangles& triangles,
            const Mat4& modelView, uint32_t flags);
  // The same with a backend texture (or none).
  void init(float globalOrder, backend::TextureBackend* texture, const BlendFunc& blendType, const Triangles& triangles,
            const Mat4& modelView, uint32_t flags);

  uint32_t getMaterialID() const { return _materialID; }
  const Triangles& getTriangles() const { return _triangles; }
  unsigned int getVertexCount() const { return _triangles.vertCount; }
  unsigned int getIndexCount() const { return _triangles.indexCount; }
  const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
  const unsigned short* getIndices() const { return _triangles.indices; }

protected:
  uint32_t _materialID = 0;
  Triangles _triangles;
  BlendFunc _blendType{backend::BlendFactor::ONE, backend::BlendFactor::ZERO};
  uint64_t _prevBatchId = 0;
  backend::TextureBackend* _prevTexture = nullptr;
};

class QuadCommand : public TrianglesCommand {
public:
  // The most indices one shared array holds, so one quad command draws at most 10,922 quads.
  static constexpr int kMaxIndices = 65536;

  QuadCommand() = default;
  ~QuadCommand() override;
  QuadCommand(const QuadCommand&) = delete;
  QuadCommand& operator=(const QuadCommand&) = delete;

  // Quads beyond the shared array's limit are not drawn (a log line says so).
  void init(float globalOrder, Texture2D* texture, const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads,
            int quadCount, const Mat4& modelView, uint32_t flags);
  // Frees the shared index array (the director calls it at shutdown).
  static void destroyIsolatedIndices();
  static int getSharedIndexCapacity();
  int getIndexSize() const { return _indexSize; }

private:
  void reIndex(int indicesCount);

  int _indexSize = -1;
  std::vector<unsigned short*> _ownedIndices;
};

}  // namespace ax
