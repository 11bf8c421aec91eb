/*
 * Prepares draw commands for textured triangles and for quads. TrianglesCommand::init stores the
 * geometry and derives a material id from texture, batch id and blending, redoing that work just
 * when one of them changes. QuadCommand::init makes sure the index array is long enough, describes
 * its quads as triangles and passes them to the same init. The index array and its capacity are
 * shared by all quad commands and have no lock. Commands store pointers to vertices and indices,
 * not copies, so those arrays must outlive the use of the command.
 */
#include "renderer/TrianglesCommand.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "renderer/RenderCommandSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

void TrianglesCommand::init(float globalOrder, Texture2D* texture, const BlendFunc& blendType,
                            const Triangles& triangles, const Mat4& modelView, uint32_t flags) {
  init(globalOrder, texture != nullptr ? static_cast<backend::TextureBackend*>(texture->getBackendTexture()) : nullptr, blendType, triangles, modelView,
       flags);
}

void TrianglesCommand::init(float globalOrder, backend::TextureBackend* texture, const BlendFunc& blendType,
                            const Triangles& triangles, const Mat4& modelView, uint32_t flags) {
  RenderCommand::init(globalOrder, modelView, flags);
  _triangles = triangles;
  // Drops an incomplete last triangle: 8 indices become 6.
  if (_triangles.indexCount % 3 != 0) {
    _triangles.indexCount -= _triangles.indexCount % 3;
  }
  _mv = modelView;
  const backend::ProgramState* state = _pipelineDescriptor.programState;
  const uint64_t batchId = state != nullptr ? state->getBatchId() : UINT64_MAX;
  // Geometry and matrix are already updated above, so an unchanged material can stop here. An id
  // of 0 means none has been computed yet, which forces the full path on first use.
  if (batchId == _prevBatchId && texture == _prevTexture && blendType == _blendType && _materialID != 0) {
    return;
  }
  _prevBatchId = batchId;
  _prevTexture = texture;
  _blendType = blendType;
  // Done before the batching decision, because a command drawn on its own needs its blending too.
  setBlending(_pipelineDescriptor.blendDescriptor, blendType);
  if (batchId == UINT64_MAX) {
    _skipBatching = true;
    return;
  }
  if (!_skipBatching) {
    struct {
      void* texture;
      uint64_t batchId;
      uint32_t src;
      uint32_t dst;
    } record;
    // The hash reads raw bytes. Where pointers take 4 bytes, padding may follow texture, and
    // zeroing it keeps equal materials at equal ids.
    std::memset(&record, 0, sizeof(record));
    record.texture = texture;
    record.batchId = batchId;
    record.src = static_cast<uint32_t>(blendType.src);
    record.dst = static_cast<uint32_t>(blendType.dst);
    static_assert(sizeof(record) == 24);
    _materialID = XXH32(&record, sizeof(record), 0);
  }
}

namespace {
unsigned short* sharedIndices = nullptr;
// -1 means that no array exists, at the start and again after destroyIsolatedIndices.
int sharedIndexCapacity = -1;
}  // namespace

int QuadCommand::getSharedIndexCapacity() { return sharedIndexCapacity; }

QuadCommand::~QuadCommand() {
  for (unsigned short* indices : _ownedIndices) {
    delete[] indices;
  }
}

void QuadCommand::destroyIsolatedIndices() {
  delete[] sharedIndices;
  sharedIndices = nullptr;
  sharedIndexCapacity = -1;
}

void QuadCommand::reIndex(int indicesCount) {
  // The first array is made for at least 2048 indices, which the growth step below raises to 2560,
  // enough for 426 quads.
  if (sharedIndexCapacity == -1 && indicesCount <= 2048) {
    indicesCount = 2048;
  }
  bool grew = false;
  if (sharedIndexCapacity < indicesCount) {
    // Grows by a quarter beyond the request, up to the limit: 6000 gives 7500, and 60000 gives
    // 65536 rather than 75000.
    indicesCount = std::min(kMaxIndices, indicesCount * 5 / 4);
    if (sharedIndices != nullptr) {
      // Triangles set up earlier may still point at the outgrown array, so it is kept until this
      // command is destroyed.
      _ownedIndices.push_back(sharedIndices);
    }
    sharedIndices = new unsigned short[static_cast<size_t>(indicesCount)];
    sharedIndexCapacity = indicesCount;
    grew = true;
  }
  for (int i = 0; i < sharedIndexCapacity / 6; ++i) {
    // Each quad has 4 vertices in the order tl, bl, tr, br and 6 indices. Quad 1 gets 4, 5, 6 and
    // 7, 6, 5: two triangles sharing the bl-tr diagonal.
    const auto base = static_cast<unsigned short>(i * 4);
    unsigned short* quad = sharedIndices + i * 6;
    quad[0] = base;
    quad[1] = static_cast<unsigned short>(base + 1);
    quad[2] = static_cast<unsigned short>(base + 2);
    quad[3] = static_cast<unsigned short>(base + 3);
    quad[4] = static_cast<unsigned short>(base + 2);
    quad[5] = static_cast<unsigned short>(base + 1);
  }
  _indexSize = grew ? sharedIndexCapacity : indicesCount;
}

void QuadCommand::init(float globalOrder, Texture2D* texture, const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads,
                       int quadCount, const Mat4& modelView, uint32_t flags) {
  // 65536 / 6 gives 10922 quads. Their 43688 vertices also fit the 16-bit indices.
  const int maxQuads = kMaxIndices / 6;
  if (quadCount > maxQuads) {
    log(LogLevel::Warn, "{}QuadCommand: {} quads asked, {} drawn\n", quadCount, maxQuads);
    quadCount = maxQuads;
  }
  quadCount = std::max(quadCount, 0);
  const int indicesCount = quadCount * 6;
  // The shared capacity is tested as well as this command's own size, because
  // destroyIsolatedIndices may have freed the array since the last call.
  if (_indexSize < indicesCount || sharedIndexCapacity < indicesCount) {
    reIndex(indicesCount);
  }
  Triangles triangles;
  // The quads are read as one run of vertices, four to a quad, beginning with the first quad's tl.
  triangles.verts = &quads->tl;
  triangles.vertCount = static_cast<unsigned int>(quadCount * 4);
  triangles.indices = sharedIndices;
  triangles.indexCount = static_cast<unsigned int>(indicesCount);
  TrianglesCommand::init(globalOrder, texture, blendType, triangles, modelView, flags);
}

}  // namespace ax
