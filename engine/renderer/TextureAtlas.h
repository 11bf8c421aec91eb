// ax::TextureAtlas: quads of one texture with their index list, in two flat arrays that batch
// nodes hand to the renderer without copying. Quad i uses indices 4i, 4i+1, 4i+2, 4i+3, 4i+2,
// 4i+1. Writes outside the capacity are refused.
#pragma once

#include <cstddef>
#include <string>

#include "base/Object.h"
#include "renderer/TrianglesCommand.h"

namespace ax {

class Texture2D;

class TextureAtlas : public Object {
public:
  static TextureAtlas* createWithTexture(Texture2D* texture, size_t capacity);
  TextureAtlas() = default;
  ~TextureAtlas() override;

  bool initWithTexture(Texture2D* texture, size_t capacity);
  std::string getDescription() const;

  size_t getTotalQuads() const { return _totalQuads; }
  size_t getCapacity() const { return _capacity; }
  Texture2D* getTexture() const { return _texture; }
  void setTexture(Texture2D* texture);
  // The quads for writing; marks the atlas dirty.
  V3F_C4B_T2F_Quad* getQuads() {
    _dirty = true;
    return _quads;
  }
  const unsigned short* getIndices() const { return _indices; }
  bool isDirty() const { return _dirty; }
  void setDirty(bool dirty) { _dirty = dirty; }

  // Writes the quad at index (below the capacity); the quads in use grow to cover it.
  void updateQuad(const V3F_C4B_T2F_Quad& quad, size_t index);
  // Inserts the quad at index, moving the ones after it up; false when the atlas is full.
  bool insertQuad(const V3F_C4B_T2F_Quad& quad, size_t index);
  void removeQuadAtIndex(size_t index);
  void removeAllQuads() { _totalQuads = 0; }
  void increaseTotalQuadsWith(size_t amount);
  bool resizeCapacity(size_t capacity);

private:
  void setupIndices();

  Texture2D* _texture = nullptr;
  size_t _capacity = 0;
  size_t _totalQuads = 0;
  bool _dirty = false;
  V3F_C4B_T2F_Quad* _quads = nullptr;
  unsigned short* _indices = nullptr;
};

}  // namespace ax
