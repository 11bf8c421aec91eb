/*
 * Stores the quads drawn with one texture in an array of fixed capacity, the ones in use packed at
 * the front, next to an index array of six entries per quad. The count in use never exceeds the
 * capacity, and the capacity never exceeds what 16-bit indices can address. Indices depend only on
 * a quad's position, so inserting, removing or overwriting quads leaves them alone and only a
 * change of capacity rebuilds them. Writing, inserting, removing and resizing set the dirty flag,
 * which stays set until a user of the atlas clears it.
 */
#include "renderer/TextureAtlas.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "base/Log.h"
#include "renderer/Texture2D.h"

namespace ax {

namespace {
// Quads a 16-bit index list can reach.
constexpr size_t kMaxQuads = 65536 / 4;
}  // namespace

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, size_t capacity) {
  auto* atlas = new TextureAtlas();
  if (!atlas->initWithTexture(texture, capacity)) {
    delete atlas;
    return nullptr;
  }
  // The caller must retain the atlas to keep it beyond the autorelease pool.
  atlas->autorelease();
  return atlas;
}

TextureAtlas::~TextureAtlas() {
  std::free(_quads);
  std::free(_indices);
  if (_texture != nullptr) {
    _texture->release();
  }
}

bool TextureAtlas::initWithTexture(Texture2D* texture, size_t capacity) {
  // The last allowed quad, 16383, uses vertices 65532 to 65535, the top of the 16-bit range.
  if (capacity > kMaxQuads) {
    log(LogLevel::Warn, "{}TextureAtlas: a capacity of {} quads is beyond the {} 16-bit indices reach\n", capacity,
        kMaxQuads);
    return false;
  }
  _totalQuads = 0;
  _capacity = capacity;
  setTexture(texture);
  _quads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(capacity, sizeof(V3F_C4B_T2F_Quad)));
  _indices = static_cast<unsigned short*>(std::calloc(capacity * 6, sizeof(unsigned short)));
  // calloc may return null for zero bytes, so null means failure only when some capacity was asked
  // for.
  if (capacity != 0 && (_quads == nullptr || _indices == nullptr)) {
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
    setTexture(nullptr);
    _capacity = 0;
    return false;
  }
  setupIndices();
  _dirty = true;
  return true;
}

std::string TextureAtlas::getDescription() const {
  return "<TextureAtlas | totalQuads = " + std::to_string(_totalQuads) + ">";
}

void TextureAtlas::setTexture(Texture2D* texture) {
  // Retains before releasing, so that setting the texture already held cannot destroy it in
  // between.
  if (texture != nullptr) {
    texture->retain();
  }
  if (_texture != nullptr) {
    _texture->release();
  }
  _texture = texture;
}

void TextureAtlas::setupIndices() {
  for (size_t i = 0; i < _capacity; ++i) {
    // Quad 1 gets 4, 5, 6 and 7, 6, 5: two triangles sharing the edge 5-6. The cast loses nothing,
    // as the capacity limit keeps i * 4 below 65536.
    const auto base = static_cast<unsigned short>(i * 4);
    unsigned short* quad = _indices + i * 6;
    quad[0] = base;
    quad[1] = static_cast<unsigned short>(base + 1);
    quad[2] = static_cast<unsigned short>(base + 2);
    quad[3] = static_cast<unsigned short>(base + 3);
    quad[4] = static_cast<unsigned short>(base + 2);
    quad[5] = static_cast<unsigned short>(base + 1);
  }
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad& quad, size_t index) {
  if (index >= _capacity) {
    log(LogLevel::Warn, "{}TextureAtlas: quad {} is outside the capacity of {}\n", index, _capacity);
    return;
  }
  // Writing past the quads in use also brings the gap into use: with 2 in use, index 5 makes it 6,
  // and quads 2 to 4 show whatever their slots hold.
  _totalQuads = std::max(_totalQuads, index + 1);
  _quads[index] = quad;
  _dirty = true;
}

bool TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad& quad, size_t index) {
  if (_totalQuads >= _capacity || index > _totalQuads) {
    log(LogLevel::Warn, "{}TextureAtlas: no room to insert quad {} ({} of {} in use)\n", index, _totalQuads, _capacity);
    return false;
  }
  // The ranges overlap, hence memmove. With 5 in use, inserting at 2 moves quads 2 to 4 up to 3 to
  // 5; index 5 would append and move nothing.
  std::memmove(_quads + index + 1, _quads + index, (_totalQuads - index) * sizeof(V3F_C4B_T2F_Quad));
  _quads[index] = quad;
  ++_totalQuads;
  _dirty = true;
  return true;
}

void TextureAtlas::removeQuadAtIndex(size_t index) {
  if (index >= _totalQuads) {
    return;
  }
  std::memmove(_quads + index, _quads + index + 1, (_totalQuads - index - 1) * sizeof(V3F_C4B_T2F_Quad));
  --_totalQuads;
  _dirty = true;
}

// Changes only the count: the slots brought into use keep their contents, and the dirty flag is
// not set.
void TextureAtlas::increaseTotalQuadsWith(size_t amount) { _totalQuads = std::min(_capacity, _totalQuads + amount); }

bool TextureAtlas::resizeCapacity(size_t capacity) {
  if (capacity == _capacity) {
    return true;
  }
  if (capacity > kMaxQuads) {
    return false;
  }
  const size_t old = _capacity;
  // Shrinking drops the quads at the end: 7 in use with a new capacity of 4 leaves 4.
  _totalQuads = std::min(_totalQuads, capacity);
  _capacity = capacity;
  // Asks for at least one element, because realloc to zero bytes may return null and would look
  // like a failure.
  auto* quads = static_cast<V3F_C4B_T2F_Quad*>(std::realloc(_quads, std::max<size_t>(1, capacity) * sizeof(V3F_C4B_T2F_Quad)));
  // Stored at once, even if the other array fails, because a successful realloc makes the old
  // pointer invalid.
  if (quads != nullptr) {
    _quads = quads;
  }
  auto* indices = static_cast<unsigned short*>(std::realloc(_indices, std::max<size_t>(1, capacity) * 6 * sizeof(unsigned short)));
  if (indices != nullptr) {
    _indices = indices;
  }
  // If either array could not be resized, the atlas ends up empty with capacity 0 but keeps its
  // texture.
  if (quads == nullptr || indices == nullptr) {
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
    _capacity = 0;
    _totalQuads = 0;
    return false;
  }
  if (capacity > old) {
    // All bytes zero, colours included (a quad's own initialiser would make them white); the type
    // is trivially copyable, so clearing its bytes is sound.
    static_assert(std::is_trivially_copyable_v<V3F_C4B_T2F_Quad>);
    std::memset(static_cast<void*>(_quads + old), 0, (capacity - old) * sizeof(V3F_C4B_T2F_Quad));
  }
  setupIndices();
  _dirty = true;
  return true;
}

}  // namespace ax
