/*
 * Implements the Metal-style device interface on top of OpenGL ES 3.1 and EGL. A single default
 * device owns a shared context. Buffers, textures, samplers, shaders and command buffers hold that
 * context too, so it stays alive until the last of them is released. Encoder setters only record
 * state; a draw call then pushes all of it to GL, uploads announced buffer writes and issues the
 * draw at once. Commit flushes, presents the drawable if one was set and runs the completion
 * handlers. Presentation goes through a window's default framebuffer when a window output is set,
 * and otherwise by copying pixels into the layer's target surface. GL calls act on the context
 * current on the calling thread, so this code has to run on the thread where that context is
 * current.
 */
#include "platform/linux/metal/Metal.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl31.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/linux/view/Drawable.h"

#if defined(VANDREL_ADDRESS_SANITIZER)
// Mesa's software driver loads libLLVM with dlopen, and LLVM's thread-locals then live in a block
// glibc allocates with malloc on first use. Clang 14's leak checker guesses that block's bounds
// from a glibc 2.19 header whenever it starts 16 bytes into a page; under AddressSanitizer the 16
// bytes before it are the allocator's chunk header, so the guessed range starts near address zero
// and the checker's tracer crashes at exit. Where the block lands depends on everything the
// program allocated before, so any run may hit it. Without the interception the block is still
// scanned: the checker's standard suppression for memory allocated under __tls_get_addr makes
// such blocks roots, and the static thread-locals are scanned as before.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

// Formats GLES 3.1 names only through extensions.
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
#ifndef GL_COMPRESSED_RGBA_ASTC_4x4_KHR
#define GL_COMPRESSED_RGBA_ASTC_4x4_KHR 0x93B0
#define GL_COMPRESSED_RGBA_ASTC_5x5_KHR 0x93B2
#define GL_COMPRESSED_RGBA_ASTC_6x6_KHR 0x93B4
#define GL_COMPRESSED_RGBA_ASTC_8x5_KHR 0x93B5
#define GL_COMPRESSED_RGBA_ASTC_8x6_KHR 0x93B6
#define GL_COMPRESSED_RGBA_ASTC_8x8_KHR 0x93B7
#define GL_COMPRESSED_RGBA_ASTC_10x5_KHR 0x93B8
#endif

namespace ax::mtl {

namespace {

// Kept in a function-local static, so the sink exists from its first use whatever the order in
// which other static objects are initialised.
std::function<void(const std::string&)>& diagnosticSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// Process-wide flag read by each draw of each encoder. It affects draws only: the clears of a
// render pass and presentation still run while it is set.
bool& drawsDiscarded() {
  static bool discarded = false;
  return discarded;
}

// Sends one message to the installed sink, or to stderr when the sink is empty. The line break is
// added only on the stderr path, so callers pass text without one.
void report(const std::string& text) {
  if (diagnosticSink()) {
    diagnosticSink()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// How a device format is stored and uploaded in GL.
struct GlFormat {
  GLenum internal = 0;
  GLenum format = 0;
  GLenum type = 0;
  // With compressed set, format and type stay 0, because compressed uploads take only the internal
  // format.
  bool compressed = false;
  // Stored as RGBA: uploads swap red and blue, reads swap them back.
  bool swapRedBlue = false;
  bool depthStencil = false;
};

// Maps a device format to its GL storage and upload triple. An internal format of 0 marks a format
// with no GL counterpart; the PVRTC formats, for instance, end there, and supportsPixelFormat
// turns that into a refusal. A format added here also needs an entry in formatInfo, since
// replaceRegion takes pixel and block sizes from there.
GlFormat glFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::R8Unorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case PixelFormat::RG8Unorm: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    case PixelFormat::B5G6R5Unorm: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PixelFormat::A1BGR5Unorm: return {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case PixelFormat::ABGR4Unorm: return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PixelFormat::RGBA8Unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    // BGRA is kept in RGBA8 storage, so it is the one format that sets swapRedBlue. Its texels are
    // swapped on upload in replaceRegion and swapped back in getBytes.
    case PixelFormat::BGRA8Unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, true};
    case PixelFormat::RGBA32Float: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case PixelFormat::BC1_RGBA: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true};
    case PixelFormat::BC2_RGBA: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true};
    case PixelFormat::BC3_RGBA: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
    case PixelFormat::ETC2_RGB8: return {GL_COMPRESSED_RGB8_ETC2, 0, 0, true};
    case PixelFormat::EAC_RGBA8: return {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, true};
    case PixelFormat::ASTC_4x4_LDR: return {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, true};
    case PixelFormat::ASTC_5x5_LDR: return {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 0, true};
    case PixelFormat::ASTC_6x6_LDR: return {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, true};
    case PixelFormat::ASTC_8x5_LDR: return {GL_COMPRESSED_RGBA_ASTC_8x5_KHR, 0, 0, true};
    case PixelFormat::ASTC_8x6_LDR: return {GL_COMPRESSED_RGBA_ASTC_8x6_KHR, 0, 0, true};
    case PixelFormat::ASTC_8x8_LDR: return {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, true};
    case PixelFormat::ASTC_10x5_LDR: return {GL_COMPRESSED_RGBA_ASTC_10x5_KHR, 0, 0, true};
    case PixelFormat::Depth24Unorm_Stencil8:
      return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, false, true};
    case PixelFormat::Depth32Float_Stencil8:
      return {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, false, false, true};
    default: return {};
  }
}

// Indexes the table by the enumerator's numeric value, so the table order has to match the order
// of CompareFunction. A value past the table falls back to GL_ALWAYS, which lets the fragment
// pass.
GLenum glCompare(CompareFunction function) {
  static constexpr GLenum table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  const auto index = static_cast<size_t>(function);
  return index < std::size(table) ? table[index] : GL_ALWAYS;
}

// The table is indexed by enumerator value, as in glCompare. An unknown operation becomes GL_KEEP
// and leaves the stencil value alone.
GLenum glStencilOp(StencilOperation operation) {
  static constexpr GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  const auto index = static_cast<size_t>(operation);
  return index < std::size(table) ? table[index] : GL_KEEP;
}

// Also indexed by enumerator value: inserting a factor in BlendFactor without inserting it at the
// same place here would shift the later ones. Unknown factors become GL_ZERO.
GLenum glBlendFactor(BlendFactor factor) {
  static constexpr GLenum table[] = {GL_ZERO,
                                     GL_ONE,
                                     GL_SRC_COLOR,
                                     GL_ONE_MINUS_SRC_COLOR,
                                     GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_COLOR,
                                     GL_ONE_MINUS_DST_COLOR,
                                     GL_DST_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA,
                                     GL_SRC_ALPHA_SATURATE,
                                     GL_CONSTANT_COLOR,
                                     GL_ONE_MINUS_CONSTANT_COLOR,
                                     GL_CONSTANT_ALPHA,
                                     GL_ONE_MINUS_CONSTANT_ALPHA};
  const auto index = static_cast<size_t>(factor);
  return index < std::size(table) ? table[index] : GL_ZERO;
}

// Operations other than the two subtractions become addition, so an operation added to the enum
// would silently blend as an add until it gets a case here.
GLenum glBlendOperation(BlendOperation operation) {
  switch (operation) {
    case BlendOperation::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOperation::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    default: return GL_FUNC_ADD;
  }
}

GLenum glPrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Point: return GL_POINTS;
    case PrimitiveType::Line: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLES;
  }
}

// Address modes without a case of their own clamp to the edge texel.
GLenum glWrap(SamplerAddressMode mode) {
  switch (mode) {
    case SamplerAddressMode::Repeat: return GL_REPEAT;
    case SamplerAddressMode::MirrorRepeat: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
  }
}

// Size of one dimension at a mip level, halved per level and never below 1: 300 at level 2 gives
// 75, and 4 at level 5 gives 1 rather than 0. The level has to be below 32 for the shift to be
// defined.
uint32_t levelSize(uint32_t size, uint32_t level) { return std::max(1u, size >> level); }

// The EGL display and context every resource draws through. Resources hold it, so the
// context outlives the last of them.
class Context {
public:
  // Returns a context that is current on the calling thread, or null after a failure has been
  // reported. The constructor is private, so this is the only way to get one, and setUp has run on
  // each context it returns.
  static std::shared_ptr<Context> make() {
    // A desktop window made its context current before the device: draw through that one, and
    // leave it to the window when done.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
      auto adopted = std::shared_ptr<Context>(new Context(eglGetCurrentDisplay(), eglGetCurrentContext()));
      adopted->_borrowed = true;
      adopted->setUp();
      return adopted;
    }
    // Opened once per process and kept for later contexts, since the destructor does not terminate
    // the display. A failed attempt is remembered as well: later calls return null without trying
    // again.
    static EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
      return nullptr;
    }
    // The bound API is per-thread EGL state that eglCreateContext consults, so it has to be chosen
    // before the context is created.
    eglBindAPI(EGL_OPENGL_ES_API);
    // A surface type of 0 asks for no window or pbuffer support, because rendering goes into
    // framebuffer objects and the context is made current without a surface.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
      config = nullptr;  // a configless context still draws into our own framebuffers
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
      report("Metal: no OpenGL ES 3.1 context (EGL error " + std::to_string(eglGetError()) + ")");
      return nullptr;
    }
    // Made current without surfaces, so this context has no default framebuffer to draw into. On
    // failure it is destroyed here, since no Context object exists yet to do it.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
      report("Metal: the OpenGL ES context cannot be made current (EGL error " + std::to_string(eglGetError()) + ")");
      eglDestroyContext(display, context);
      return nullptr;
    }
    auto made = std::shared_ptr<Context>(new Context(display, context));
    made->setUp();
    return made;
  }

  // Deletes the GL objects while the context is still current, and only then unbinds and destroys
  // the context. A borrowed context stops after the first part: the objects made by setUp go,
  // while the window's context stays current and intact.
  ~Context() {
    for (auto& [key, framebuffer] : framebuffers) {
      glDeleteFramebuffers(1, &framebuffer);
    }
    glDeleteFramebuffers(1, &readFramebuffer);
    glDeleteBuffers(2, uniformBuffers);
    glDeleteVertexArrays(1, &vertexArray);
    if (_borrowed) {
      return;
    }
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(_display, _context);
    eglReleaseThread();
  }

  // Deletes the framebuffers that use a texture about to be deleted.
  void forgetTexture(GLuint texture) {
    // GL may hand the name of a deleted texture to a new one. A cached framebuffer left under the
    // old name would then be found for the new texture although it was built for the old one, so
    // GlTexture calls this before deleting its name.
    for (auto it = framebuffers.begin(); it != framebuffers.end();) {
      const auto& names = it->first;
      if (std::find(names.begin(), names.end(), texture) != names.end()) {
        glDeleteFramebuffers(1, &it->second);
        // Erasing from a map invalidates only the erased iterator; continuing from the returned
        // one keeps the loop valid.
        it = framebuffers.erase(it);
      } else {
        ++it;
      }
    }
  }

  // setUp puts a space after each name, so searching for the name plus a space keeps it from
  // matching a longer extension that merely starts with it.
  bool hasExtension(std::string_view name) const {
    return extensions.find(std::string(name) + " ") != std::string::npos;
  }

  std::string renderer;
  std::string extensions;
  GLint maxTextureSize = 0;
  // The one vertex array bound for the life of the context. Attribute pointers, enables, divisors
  // and the index buffer binding are stored in it, and bindAttributes rewrites the attribute part
  // on each draw.
  GLuint vertexArray = 0;
  // Scratch framebuffer for GlTexture::readStored. A texture is attached to it only for the length
  // of one read.
  GLuint readFramebuffer = 0;
  // One buffer per shader stage, vertex at 0 and fragment at 1, shared by all encoders. Their
  // contents last for a single draw, because prepare refills them each time.
  GLuint uniformBuffers[2] = {0, 0};
  // Framebuffers by (texture, level) of colour 0-3, depth and stencil.
  std::map<std::array<GLuint, 12>, GLuint> framebuffers;

private:
  Context(EGLDisplay display, EGLContext context) : _display(display), _context(context) {}

  // Tries Mesa's surfaceless platform first, which needs no display server, then the default
  // display. A display counts only once eglInitialize succeeds on it, so a platform that exists
  // but cannot start still leads to the fallback.
  static EGLDisplay openDisplay() {
    EGLDisplay display = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) {
      return display;
    }
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) {
      return display;
    }
    report("Metal: no EGL display (EGL error " + std::to_string(eglGetError()) + ")");
    return EGL_NO_DISPLAY;
  }

  // Reads the limits and creates the shared objects. It needs the context to be current already,
  // so make calls it last on both of its paths.
  void setUp() {
    renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
      extensions += reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
      extensions += ' ';
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenFramebuffers(1, &readFramebuffer);
    glGenBuffers(2, uniformBuffers);
    // Rows in client memory are tightly packed here. With GL's default alignment of 4, a 3-pixel
    // R8 row would be read as 4 bytes and the rows after it would come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }

  EGLDisplay _display;
  EGLContext _context;
  bool _borrowed = false;
};

// --- Resources -------------------------------------------------------------------------------

class GlBuffer final : public Buffer {
public:
  GlBuffer(std::shared_ptr<Context> context, size_t length) : _context(std::move(context)), _data(length) {
    glGenBuffers(1, &_name);
    glBindBuffer(GL_ARRAY_BUFFER, _name);
    // Allocates storage without data; a length of 0 still gets one byte, so the buffer has a data
    // store. What it holds is undefined until a range is announced and synced, even though the CPU
    // copy starts as zeros.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(length, 1)), nullptr, GL_DYNAMIC_DRAW);
  }
  ~GlBuffer() override { glDeleteBuffers(1, &_name); }

  size_t length() const override { return _data.size(); }
  uint8_t* contents() override { return _data.data(); }
  // Grows one dirty range to cover each announced write. In a 100-byte buffer, offset 90 with
  // length 20 is cut to 90..100. Separate writes merge: 16..32 and then 64..80 become 16..80, and
  // the bytes between are uploaded from the CPU copy as well. Empty ranges and offsets at or past
  // the end are ignored.
  void didModifyRange(size_t offset, size_t length) override {
    if (offset >= _data.size() || length == 0) {
      return;
    }
    const size_t end = std::min(_data.size(), offset + length);
    _dirtyBegin = std::min(_dirtyBegin, offset);
    _dirtyEnd = std::max(_dirtyEnd, end);
  }

  // The GL buffer with every announced write uploaded.
  GLuint sync(GLenum target) {
    // The buffer is left bound to the target even when nothing is dirty. bindAttributes and
    // drawIndexedPrimitives depend on that binding as much as on the upload.
    glBindBuffer(target, _name);
    if (_dirtyBegin < _dirtyEnd) {
      glBufferSubData(target, static_cast<GLintptr>(_dirtyBegin), static_cast<GLsizeiptr>(_dirtyEnd - _dirtyBegin),
                      _data.data() + _dirtyBegin);
      // Back to the empty range. With SIZE_MAX as begin and 0 as end, the min and max in
      // didModifyRange take the next write's bounds unchanged.
      _dirtyBegin = SIZE_MAX;
      _dirtyEnd = 0;
    }
    return _name;
  }

private:
  std::shared_ptr<Context> _context;
  std::vector<uint8_t> _data;
  GLuint _name = 0;
  size_t _dirtyBegin = SIZE_MAX;
  size_t _dirtyEnd = 0;
};

// Exchanges bytes 0 and 2 of each 4-byte pixel in place. Applying it twice restores the original,
// so it serves both the upload and the read of BGRA textures.
void swapRedBlue(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::swap(pixels[i * 4], pixels[i * 4 + 2]);
  }
}

// A texture with immutable storage: size, format and level count are fixed in the constructor, and
// contents then arrive through replaceRegion, rendering or generateMipmaps. The constructor does
// no checking of its own; GlDevice::newTexture validates size and format beforehand.
class GlTexture final : public Texture {
public:
  GlTexture(std::shared_ptr<Context> context, const TextureDescriptor& descriptor, const GlFormat& format)
      : _context(std::move(context)), _descriptor(descriptor), _format(format) {
    _target = descriptor.textureType == TextureType::TypeCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    _levels = 1;
    if (descriptor.mipmapped) {
      // Counts halvings of the larger side until it reaches 1. A 256 x 64 texture gets 1 + 8 = 9
      // levels; a 5 x 5 one goes 5, 2, 1 and gets 3.
      for (uint32_t size = std::max(descriptor.width, descriptor.height); size > 1; size >>= 1) {
        ++_levels;
      }
    }
    glGenTextures(1, &_name);
    glBindTexture(_target, _name);
    glTexStorage2D(_target, static_cast<GLsizei>(_levels), format.internal, static_cast<GLsizei>(descriptor.width),
                   static_cast<GLsizei>(descriptor.height));
  }
  ~GlTexture() override {
    // Has to run before the name is deleted, so that no cached framebuffer outlives the texture it
    // was built for.
    _context->forgetTexture(_name);
    glDeleteTextures(1, &_name);
  }

  TextureType textureType() const override { return _descriptor.textureType; }
  PixelFormat pixelFormat() const override { return _descriptor.pixelFormat; }
  uint32_t width() const override { return _descriptor.width; }
  uint32_t height() const override { return _descriptor.height; }
  uint32_t mipmapLevelCount() const override { return _levels; }
  uint32_t usage() const override { return _descriptor.usage; }

  // Uploads one rectangle of one level and face, and returns false with a report when it does not
  // fit. For uncompressed formats bytesPerRow may exceed the row's own size; for compressed ones
  // it is not consulted, so the blocks have to be tightly packed as imageBytes counts them.
  bool replaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t level, uint32_t slice,
                     const void* bytes, size_t bytesPerRow) override {
    const uint32_t faces = _target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    // The order of the tests matters. The level is checked before levelSize shifts by it, and x
    // and y are compared with the level's size before being subtracted from it, so the unsigned
    // differences cannot wrap. On a 64-wide level, x = 60 with width 8 is refused because 8 is
    // more than 64 - 60 = 4.
    if (bytes == nullptr || _format.depthStencil || level >= _levels || slice >= faces || width == 0 ||
        height == 0 || x > levelSize(_descriptor.width, level) || y > levelSize(_descriptor.height, level) ||
        width > levelSize(_descriptor.width, level) - x || height > levelSize(_descriptor.height, level) - y) {
      report("Metal: a texture upload outside the texture was refused");
      return false;
    }
    // The six cube face targets are consecutive GL constants in the order +X, -X, +Y, -Y, +Z, -Z,
    // so the slice selects the face by addition.
    const GLenum target = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice : GL_TEXTURE_2D;
    glBindTexture(_target, _name);
    if (_format.compressed) {
      glCompressedTexSubImage2D(target, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                                static_cast<GLsizei>(width), static_cast<GLsizei>(height), _format.internal,
                                static_cast<GLsizei>(imageBytes(_descriptor.pixelFormat, width, height)), bytes);
      return true;
    }
    const size_t pixelBytes = formatInfo(_descriptor.pixelFormat).bytesPerBlock;
    const size_t tightRow = pixelBytes * width;
    if (bytesPerRow < tightRow) {
      report("Metal: a texture upload with rows shorter than the region was refused");
      return false;
    }
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    std::vector<uint8_t> packed;
    // A copy is made only if red and blue need swapping or the rows have padding. It leaves the
    // caller's const bytes untouched and gives GL the tight rows that the unpack alignment of 1
    // expects. Otherwise the caller's memory is passed straight on.
    if (_format.swapRedBlue || bytesPerRow != tightRow) {
      packed.resize(tightRow * height);
      for (uint32_t row = 0; row < height; ++row) {
        std::memcpy(packed.data() + row * tightRow, source + row * bytesPerRow, tightRow);
      }
      if (_format.swapRedBlue) {
        swapRedBlue(packed.data(), size_t{width} * height);
      }
      source = packed.data();
    }
    glTexSubImage2D(target, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                    static_cast<GLsizei>(width), static_cast<GLsizei>(height), _format.format, _format.type, source);
    return true;
  }

  // Reads level 0 in the device's own channel order: readStored delivers RGBA, and BGRA textures
  // are then swapped row by row. Only the pixels of each row are touched, so padding up to
  // bytesPerRow keeps its old contents.
  bool getBytes(void* bytes, size_t bytesPerRow, uint32_t slice = 0) const override {
    if (!readStored(bytes, bytesPerRow, slice)) {
      return false;
    }
    if (_format.swapRedBlue) {
      for (uint32_t row = 0; row < _descriptor.height; ++row) {
        swapRedBlue(static_cast<uint8_t*>(bytes) + row * bytesPerRow, _descriptor.width);
      }
    }
    return true;
  }

  // Level 0 as GL stores it: RGBA whatever the device format, so a BGRA frame comes out ready
  // for the view's RGBA surface without swapping red and blue there and back.
  bool readStored(void* bytes, size_t bytesPerRow, uint32_t slice) const {
    const bool rgba8 = _format.internal == GL_RGBA8;
    const bool cube = _target == GL_TEXTURE_CUBE_MAP;
    // Only RGBA8 storage can be read, with rows of at least width * 4 bytes. Slices run from 0 to
    // 5 for a cube and only 0 for a 2D texture. A refusal here returns false without a report.
    if (!rgba8 || bytes == nullptr || bytesPerRow < size_t{_descriptor.width} * 4 || slice > (cube ? 5u : 0u)) {
      return false;
    }
    const GLenum face = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice : GL_TEXTURE_2D;
    // The caller's read framebuffer is saved and restored, so a read between other GL work does
    // not change what is bound.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _context->readFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face, _name, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // GL counts the row length in pixels: a 100-pixel row with a stride of 448 bytes gives 448 / 4
    // = 112, and GL skips 12 pixels after each row. The stride therefore needs to be a multiple of
    // 4.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(bytesPerRow / 4));
    glReadPixels(0, 0, static_cast<GLsizei>(_descriptor.width), static_cast<GLsizei>(_descriptor.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, bytes);
    // Pixel store settings belong to the whole context. drawFrameIntoWindow reads tight rows and
    // counts on this being 0 again.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Detached so that the shared read framebuffer does not keep referring to a texture that may
    // be deleted later.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
  }

  GLuint name() const { return _name; }
  GLenum target() const { return _target; }
  bool isDepthStencil() const { return _format.depthStencil; }

private:
  std::shared_ptr<Context> _context;
  TextureDescriptor _descriptor;
  GlFormat _format;
  GLenum _target = GL_TEXTURE_2D;
  GLuint _name = 0;
  uint32_t _levels = 1;
};

// Folds the separate minification and mip filters into GL's single minification value. A mip
// filter other than Nearest or Linear keeps plain GL_LINEAR or GL_NEAREST, which samples the base
// level only.
class GlSampler final : public SamplerState {
public:
  GlSampler(std::shared_ptr<Context> context, const SamplerDescriptor& descriptor) : _context(std::move(context)) {
    glGenSamplers(1, &_name);
    const bool linearMin = descriptor.minFilter == SamplerMinMagFilter::Linear;
    GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (descriptor.mipFilter == SamplerMipFilter::Nearest) {
      minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else if (descriptor.mipFilter == SamplerMipFilter::Linear) {
      minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(_name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(_name, GL_TEXTURE_MAG_FILTER,
                        descriptor.magFilter == SamplerMinMagFilter::Linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(_name, GL_TEXTURE_WRAP_S, static_cast<GLint>(glWrap(descriptor.sAddressMode)));
    glSamplerParameteri(_name, GL_TEXTURE_WRAP_T, static_cast<GLint>(glWrap(descriptor.tAddressMode)));
  }
  ~GlSampler() override { glDeleteSamplers(1, &_name); }
  GLuint name() const { return _name; }

private:
  std::shared_ptr<Context> _context;
  GLuint _name = 0;
};

// Needs no GL object: depth and stencil settings are plain context state in GL, so the descriptor
// is kept and GlEncoder::prepare applies it on each draw.
class GlDepthStencilState final : public DepthStencilState {
public:
  explicit GlDepthStencilState(const DepthStencilDescriptor& descriptor) : _descriptor(descriptor) {}
  const DepthStencilDescriptor& descriptor() const override { return _descriptor; }

private:
  DepthStencilDescriptor _descriptor;
};

// --- Shaders and pipelines -------------------------------------------------------------------

class GlShader {
public:
  GlShader(std::shared_ptr<Context> context, GLuint name) : _context(std::move(context)), _name(name) {}
  ~GlShader() { glDeleteShader(_name); }
  GLuint name() const { return _name; }

private:
  std::shared_ptr<Context> _context;
  GLuint _name;
};

class GlFunction final : public Function {
public:
  GlFunction(FunctionStage stage, std::string name, std::shared_ptr<GlShader> shader)
      : _stage(stage), _name(std::move(name)), _shader(std::move(shader)) {}
  FunctionStage stage() const override { return _stage; }
  const std::string& name() const override { return _name; }
  const std::shared_ptr<GlShader>& shader() const { return _shader; }

private:
  FunctionStage _stage;
  std::string _name;
  std::shared_ptr<GlShader> _shader;
};

// The function name that shader sources have to define. GL itself starts at main, so newLibrary
// appends a main that calls this one.
constexpr std::string_view kEntryPoint = "main0";

class GlLibrary final : public Library {
public:
  GlLibrary(FunctionStage stage, std::shared_ptr<GlShader> shader) : _stage(stage), _shader(std::move(shader)) {}
  std::shared_ptr<Function> newFunction(std::string_view name) override {
    // Besides an unknown name, this refuses a library whose source had no entry point. As a result
    // a function obtained here has a non-null shader, which newRenderPipelineState relies on when
    // it dereferences it.
    if (name != kEntryPoint || _shader == nullptr) {
      return nullptr;
    }
    return std::make_shared<GlFunction>(_stage, std::string(name), _shader);
  }

private:
  FunctionStage _stage;
  std::shared_ptr<GlShader> _shader;  // null: the source has no entry point
};

// A linked program, shared by every pipeline of the same two functions.
class GlProgram {
public:
  GlProgram(std::shared_ptr<GlShader> vertex, std::shared_ptr<GlShader> fragment, GLuint name)
      : _vertex(std::move(vertex)), _fragment(std::move(fragment)), _name(name) {
    // Asks the linked program how many bytes each uniform block needs, so that prepare can pad
    // shorter data. Only bindings 0 and 1 are recorded; blocks at other bindings are not fed by
    // the encoder.
    GLint blocks = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
      GLint binding = 0;
      GLint size = 0;
      glGetActiveUniformBlockiv(name, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_BINDING, &binding);
      glGetActiveUniformBlockiv(name, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
      if (binding >= 0 && binding < 2) {
        blockSizes[binding] = static_cast<size_t>(size);
      }
    }
  }
  ~GlProgram() { glDeleteProgram(_name); }
  GLuint name() const { return _name; }

  // Bytes the uniform block at binding 0 (vertex) and 1 (fragment) needs; 0 without one.
  size_t blockSizes[2] = {0, 0};

private:
  // Holding the shaders keeps their GL names from being reused while the program lives. The cache
  // in GlDevice uses those names as its key.
  std::shared_ptr<GlShader> _vertex;
  std::shared_ptr<GlShader> _fragment;
  GLuint _name;
};

// A linked program plus the state that GL does not store in a program: blending and write mask of
// colour attachment 0, and the vertex layout. Both are copied from the descriptor, so pipelines
// that differ only there can share one program.
class GlPipeline final : public RenderPipelineState {
public:
  GlPipeline(std::shared_ptr<GlProgram> program, const RenderPipelineDescriptor& descriptor)
      : program(std::move(program)), colorAttachment(descriptor.colorAttachments[0]) {
    if (descriptor.vertexDescriptor) {
      vertexDescriptor = *descriptor.vertexDescriptor;
      hasVertexDescriptor = true;
    }
  }
  std::shared_ptr<GlProgram> program;
  ColorAttachmentDescriptor colorAttachment;
  VertexDescriptor vertexDescriptor;
  // When false, bindAttributes disables every attribute, which suits vertex functions that compute
  // positions from the vertex index.
  bool hasVertexDescriptor = false;
};

// The arguments of a GL attribute pointer. The integer flag selects glVertexAttribIPointer, which
// keeps whole numbers for integer shader inputs; the normalized flag scales instead, so a byte of
// 255 reads as 1.0.
struct AttributeFormat {
  GLint size = 4;
  GLenum type = GL_FLOAT;
  bool normalized = false;
  bool integer = false;
};

AttributeFormat attributeFormat(VertexFormat format) {
  switch (format) {
    case VertexFormat::UChar4: return {4, GL_UNSIGNED_BYTE, false, true};
    case VertexFormat::UChar4Normalized: return {4, GL_UNSIGNED_BYTE, true, false};
    case VertexFormat::UShort2: return {2, GL_UNSIGNED_SHORT, false, true};
    case VertexFormat::UShort4: return {4, GL_UNSIGNED_SHORT, false, true};
    case VertexFormat::Float: return {1, GL_FLOAT};
    case VertexFormat::Float2: return {2, GL_FLOAT};
    case VertexFormat::Float3: return {3, GL_FLOAT};
    case VertexFormat::Int: return {1, GL_INT, false, true};
    case VertexFormat::Int2: return {2, GL_INT, false, true};
    case VertexFormat::Int3: return {3, GL_INT, false, true};
    case VertexFormat::Int4: return {4, GL_INT, false, true};
    default: return {4, GL_FLOAT};
  }
}

// --- Encoding --------------------------------------------------------------------------------

class GlEncoder final : public RenderCommandEncoder {
public:
  GlEncoder(std::shared_ptr<Context> context, GLuint framebuffer, uint32_t width, uint32_t height)
      : _context(std::move(context)), _framebuffer(framebuffer) {
    // Viewport and scissor start out covering the whole attachment, so a pass that sets neither
    // draws everywhere.
    _viewport.width = width;
    _viewport.height = height;
    _scissor.width = width;
    _scissor.height = height;
  }

  void setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state) override {
    _pipeline = std::static_pointer_cast<GlPipeline>(state);
  }
  void setDepthStencilState(const std::shared_ptr<DepthStencilState>& state) override { _depthStencil = state; }
  void setStencilReferenceValues(uint32_t front, uint32_t back) override {
    _stencilFront = front;
    _stencilBack = back;
  }
  void setViewport(const Viewport& viewport) override { _viewport = viewport; }
  void setScissorRect(const ScissorRect& rect) override { _scissor = rect; }
  void setCullMode(CullMode mode) override { _cullMode = mode; }
  void setFrontFacingWinding(Winding winding) override { _winding = winding; }
  // An index outside the table is ignored. A null buffer is accepted and clears the slot, which
  // makes bindAttributes disable the attributes that read from it.
  void setVertexBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, uint32_t index) override {
    if (index < _vertexBuffers.size()) {
      _vertexBuffers[index] = {std::static_pointer_cast<GlBuffer>(buffer), offset};
    }
  }
  void setVertexBytes(const void* bytes, size_t length, uint32_t index) override { setBytes(0, bytes, length, index); }
  void setFragmentBytes(const void* bytes, size_t length, uint32_t index) override { setBytes(1, bytes, length, index); }
  // Vertex textures take the units from 8 upwards, so vertex index 2 becomes unit 10, while
  // fragment index 2 stays unit 2. The samplers in the shaders have to be bound to the same units,
  // and fragment indices have to stay below 8 to keep clear of the vertex range.
  void setVertexTexture(const std::shared_ptr<Texture>& texture, uint32_t index) override {
    setTexture(kVertexUnits + index, texture);
  }
  void setFragmentTexture(const std::shared_ptr<Texture>& texture, uint32_t index) override { setTexture(index, texture); }
  void setVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index) override {
    setSampler(kVertexUnits + index, sampler);
  }
  void setFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index) override {
    setSampler(index, sampler);
  }

  // When draws are discarded the test short-circuits before prepare, so no GL state is touched and
  // no buffer is uploaded.
  void drawPrimitives(PrimitiveType type, size_t vertexStart, size_t vertexCount) override {
    if (drawsDiscarded() || !prepare()) {
      return;
    }
    glDrawArrays(glPrimitive(type), static_cast<GLint>(vertexStart), static_cast<GLsizei>(vertexCount));
  }

  void drawIndexedPrimitives(PrimitiveType type, size_t indexCount, IndexType indexType,
                             const std::shared_ptr<Buffer>& indexBuffer, size_t indexBufferOffset,
                             size_t instanceCount) override {
    if (indexBuffer == nullptr || _pipeline == nullptr) {
      return;
    }
    const size_t indexBytes = indexType == IndexType::UInt16 ? 2 : 4;
    // The offset is compared first so that the subtraction cannot wrap, and dividing avoids
    // multiplying the index count, which could overflow. A 100-byte buffer at offset 10 holds (100
    // - 10) / 2 = 45 16-bit indices, so 46 are refused. Index values themselves are not compared
    // with the vertex buffers.
    if (indexBufferOffset > indexBuffer->length() || indexCount > (indexBuffer->length() - indexBufferOffset) / indexBytes) {
      report("Metal: an indexed draw past the end of its index buffer was refused");
      return;
    }
    // A discarded draw is still checked above, but sets no state.
    if (drawsDiscarded() || !prepare()) {
      return;
    }
    // Uploads pending index writes and leaves the buffer bound. With an index buffer bound, GL
    // takes the pointer argument of the draw as a byte offset into it.
    static_cast<GlBuffer&>(*indexBuffer).sync(GL_ELEMENT_ARRAY_BUFFER);
    const GLenum glType = indexType == IndexType::UInt16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const void* offset = reinterpret_cast<const void*>(indexBufferOffset);
    if (instanceCount > 1) {
      glDrawElementsInstanced(glPrimitive(type), static_cast<GLsizei>(indexCount), glType, offset,
                              static_cast<GLsizei>(instanceCount));
    } else {
      glDrawElements(glPrimitive(type), static_cast<GLsizei>(indexCount), glType, offset);
    }
  }

  // Releases the objects the encoder held. With the pipeline gone, a later draw on this encoder
  // returns without doing anything.
  void endEncoding() override {
    _pipeline.reset();
    _vertexBuffers = {};
    _textures = {};
    _samplers = {};
  }

private:
  static constexpr uint32_t kVertexUnits = 8;
  static constexpr uint32_t kUnits = 16;

  struct BoundBuffer {
    std::shared_ptr<GlBuffer> buffer;
    size_t offset = 0;
  };

  // Copies the bytes, so the caller may reuse its memory right away. They stay in force for later
  // draws until set again. Only index 0 exists, as each stage has a single uniform block, and null
  // bytes leave the stage empty whatever the length says.
  void setBytes(int stage, const void* bytes, size_t length, uint32_t index) {
    if (index != 0) {
      return;
    }
    const auto* begin = static_cast<const uint8_t*>(bytes);
    _bytes[stage].assign(begin, begin + (bytes == nullptr ? 0 : length));
  }
  void setTexture(uint32_t unit, const std::shared_ptr<Texture>& texture) {
    if (unit < kUnits) {
      _textures[unit] = texture;
    }
  }
  void setSampler(uint32_t unit, const std::shared_ptr<SamplerState>& sampler) {
    if (unit < kUnits) {
      _samplers[unit] = sampler;
    }
  }

  // Applies the encoder's state to GL; false when there is nothing to draw with.
  bool prepare() {
    if (_pipeline == nullptr) {
      return false;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    // The program goes in first, but the order of the steps below is free: each sets separate
    // state that GL looks at only when the draw is issued.
    glUseProgram(_pipeline->program->name());

    const ColorAttachmentDescriptor& color = _pipeline->colorAttachment;
    if (color.blendingEnabled) {
      // Blend state here is not per attachment: the settings of colour attachment 0 apply to all
      // draw buffers of the pass.
      glEnable(GL_BLEND);
      glBlendEquationSeparate(glBlendOperation(color.rgbBlendOperation), glBlendOperation(color.alphaBlendOperation));
      glBlendFuncSeparate(glBlendFactor(color.sourceRGBBlendFactor), glBlendFactor(color.destinationRGBBlendFactor),
                          glBlendFactor(color.sourceAlphaBlendFactor), glBlendFactor(color.destinationAlphaBlendFactor));
    } else {
      glDisable(GL_BLEND);
    }
    glColorMask((color.writeMask & ColorWriteMaskRed) != 0, (color.writeMask & ColorWriteMaskGreen) != 0,
                (color.writeMask & ColorWriteMaskBlue) != 0, (color.writeMask & ColorWriteMaskAlpha) != 0);

    if (_depthStencil != nullptr) {
      const DepthStencilDescriptor& state = _depthStencil->descriptor();
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(glCompare(state.depthCompareFunction));
      glDepthMask(state.depthWriteEnabled ? GL_TRUE : GL_FALSE);
      if (state.hasStencil) {
        glEnable(GL_STENCIL_TEST);
        applyStencil(GL_FRONT, state.frontFaceStencil, _stencilFront);
        applyStencil(GL_BACK, state.backFaceStencil, _stencilBack);
      } else {
        glDisable(GL_STENCIL_TEST);
      }
    } else {
      // With the depth test disabled GL neither tests nor writes depth, so the depth mask can keep
      // its earlier value.
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_STENCIL_TEST);
    }

    // Origins are passed on without converting y. The appended vertex main flips y, so row 0 of
    // the framebuffer is the top of the image and top-left coordinates already match.
    glViewport(static_cast<GLint>(_viewport.originX), static_cast<GLint>(_viewport.originY),
               static_cast<GLsizei>(_viewport.width), static_cast<GLsizei>(_viewport.height));
    glDepthRangef(static_cast<float>(_viewport.znear), static_cast<float>(_viewport.zfar));
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(_scissor.x), static_cast<GLint>(_scissor.y), static_cast<GLsizei>(_scissor.width),
              static_cast<GLsizei>(_scissor.height));
    if (_cullMode == CullMode::None) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(_cullMode == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    // Vertex functions flip y so that row 0 is the top, which mirrors every triangle.
    glFrontFace(_winding == Winding::CounterClockwise ? GL_CW : GL_CCW);

    bindAttributes();
    for (int stage = 0; stage < 2; ++stage) {
      const size_t needed = _pipeline->program->blockSizes[stage];
      // The program has no block for this stage, so bytes set for it are simply not uploaded.
      if (needed == 0) {
        continue;
      }
      std::vector<uint8_t>& bytes = _bytes[stage];
      // GL requires the bound range to cover the whole block. If the block needs 64 bytes and 48
      // were set, 16 zero bytes are added.
      if (bytes.size() < needed) {
        bytes.resize(needed, 0);
      }
      glBindBuffer(GL_UNIFORM_BUFFER, _context->uniformBuffers[stage]);
      // Replaces the whole data store instead of updating it. Earlier draws that have not run yet
      // keep the values they were issued with, although all draws share this buffer.
      glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STREAM_DRAW);
      glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(stage), _context->uniformBuffers[stage]);
    }
    // Every unit is written, including empty ones, so that nothing bound by an earlier draw or a
    // texture upload stays visible. 2D and cube bindings coexist on one unit, hence the target
    // that the texture does not use is set to 0.
    for (uint32_t unit = 0; unit < kUnits; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      const auto* texture = static_cast<const GlTexture*>(_textures[unit].get());
      glBindTexture(GL_TEXTURE_2D, texture != nullptr && texture->target() == GL_TEXTURE_2D ? texture->name() : 0);
      glBindTexture(GL_TEXTURE_CUBE_MAP,
                    texture != nullptr && texture->target() == GL_TEXTURE_CUBE_MAP ? texture->name() : 0);
      const auto* sampler = static_cast<const GlSampler*>(_samplers[unit].get());
      glBindSampler(unit, sampler != nullptr ? sampler->name() : 0);
    }
    return true;
  }

  // Applies one face's stencil state. Front and back have their own operations, masks and
  // reference values, so prepare calls this once for each.
  void applyStencil(GLenum face, const StencilDescriptor& stencil, uint32_t reference) {
    glStencilFuncSeparate(face, glCompare(stencil.stencilCompareFunction), static_cast<GLint>(reference),
                          stencil.readMask);
    glStencilOpSeparate(face, glStencilOp(stencil.stencilFailureOperation), glStencilOp(stencil.depthFailureOperation),
                        glStencilOp(stencil.depthStencilPassOperation));
    glStencilMaskSeparate(face, stencil.writeMask);
  }

  // Points each vertex attribute at its buffer. An attribute with no format, no buffer in its slot
  // or a slot outside the table is disabled explicitly, because the vertex array would otherwise
  // keep the previous draw's pointer.
  void bindAttributes() {
    const VertexDescriptor& descriptor = _pipeline->vertexDescriptor;
    for (GLuint i = 0; i < VertexDescriptor::kMaxAttributes; ++i) {
      const VertexAttributeDescriptor& attribute = descriptor.attributes[i];
      const BoundBuffer* bound =
          attribute.bufferIndex < _vertexBuffers.size() ? &_vertexBuffers[attribute.bufferIndex] : nullptr;
      if (!_pipeline->hasVertexDescriptor || attribute.format == VertexFormat::Invalid || bound == nullptr ||
          bound->buffer == nullptr) {
        glDisableVertexAttribArray(i);
        continue;
      }
      const VertexBufferLayoutDescriptor& layout = descriptor.layouts[attribute.bufferIndex];
      // The attribute pointer call captures whatever is bound to GL_ARRAY_BUFFER at that moment,
      // so sync has to bind this buffer just before it. Several attributes may share a buffer; the
      // first one uploads and the rest find nothing dirty.
      bound->buffer->sync(GL_ARRAY_BUFFER);
      const AttributeFormat format = attributeFormat(attribute.format);
      // A byte offset into the bound buffer: a buffer bound at 256 with an attribute at 12 inside
      // each vertex gives 268.
      const void* offset = reinterpret_cast<const void*>(bound->offset + attribute.offset);
      glEnableVertexAttribArray(i);
      if (format.integer) {
        glVertexAttribIPointer(i, format.size, format.type, static_cast<GLsizei>(layout.stride), offset);
      } else {
        glVertexAttribPointer(i, format.size, format.type, format.normalized ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(layout.stride), offset);
      }
      // A divisor of 1 advances the attribute once per instance, 0 once per vertex. It is set each
      // time because the vertex array remembers it between draws.
      glVertexAttribDivisor(i, layout.stepFunction == VertexStepFunction::PerInstance ? 1 : 0);
    }
  }

  std::shared_ptr<Context> _context;
  GLuint _framebuffer;
  std::shared_ptr<GlPipeline> _pipeline;
  std::shared_ptr<DepthStencilState> _depthStencil;
  uint32_t _stencilFront = 0;
  uint32_t _stencilBack = 0;
  Viewport _viewport;
  ScissorRect _scissor;
  CullMode _cullMode = CullMode::None;
  Winding _winding = Winding::Clockwise;
  std::array<BoundBuffer, VertexDescriptor::kMaxBuffers> _vertexBuffers{};
  std::vector<uint8_t> _bytes[2];
  std::array<std::shared_ptr<Texture>, kUnits> _textures{};
  std::array<std::shared_ptr<SamplerState>, kUnits> _samplers{};
};

// Hands out encoders whose draws go to GL immediately, so nothing is queued for commit except the
// presentation and the completion handlers. Work therefore runs in the order in which it was
// encoded, even across command buffers that have not been committed.
class GlCommandBuffer final : public CommandBuffer {
public:
  explicit GlCommandBuffer(std::shared_ptr<Context> context) : _context(std::move(context)) {}

  std::shared_ptr<RenderCommandEncoder> renderCommandEncoder(const RenderPassDescriptor& pass) override {
    // Six (texture, level) pairs: colours in slots 0 to 3, depth in 4, stencil in 5. Depth texture
    // 7 at level 0 gives key[8] = 7 and key[9] = 0. GL never uses 0 as a texture name, so a pair
    // left at 0 means an empty slot.
    std::array<GLuint, 12> key{};
    uint32_t width = 0;
    uint32_t height = 0;
    auto note = [&](const RenderPassAttachment& attachment, size_t slot) {
      const auto* texture = static_cast<const GlTexture*>(attachment.texture.get());
      if (texture == nullptr) {
        return;
      }
      key[slot * 2] = texture->name();
      key[slot * 2 + 1] = attachment.level;
      // The first attachment present sets the pass size, taken at its level: level 2 of a 256 x
      // 256 texture gives 64 x 64. As levelSize never returns 0, a width still at 0 afterwards
      // means there were no attachments.
      if (width == 0) {
        width = levelSize(texture->width(), attachment.level);
        height = levelSize(texture->height(), attachment.level);
      }
    };
    for (size_t i = 0; i < 4; ++i) {
      note(pass.colorAttachments[i], i);
    }
    note(pass.depthAttachment, 4);
    note(pass.stencilAttachment, 5);
    if (width == 0) {
      report("Metal: a render pass without attachments was refused");
      return nullptr;
    }
    GLuint framebuffer = framebufferFor(key, pass);
    if (framebuffer == 0) {
      return nullptr;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Clears obey the scissor box and the colour, depth and stencil masks left by the previous
    // draw, so all of them are opened first. prepare sets the encoder's own values again before
    // drawing.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xffffffff);
    for (GLint i = 0; i < 4; ++i) {
      if (pass.colorAttachments[i].texture != nullptr && pass.colorAttachments[i].loadAction == LoadAction::Clear) {
        const ClearColor& c = pass.clearColors[i];
        const GLfloat color[] = {static_cast<GLfloat>(c.red), static_cast<GLfloat>(c.green),
                                 static_cast<GLfloat>(c.blue), static_cast<GLfloat>(c.alpha)};
        // The index is a draw buffer number, which framebufferFor lines up with the colour slot.
        // Attachments with another load action are left as they are.
        glClearBufferfv(GL_COLOR, i, color);
      }
    }
    const bool clearDepth = pass.depthAttachment.texture != nullptr && pass.depthAttachment.loadAction == LoadAction::Clear;
    const bool clearStencil =
        pass.stencilAttachment.texture != nullptr && pass.stencilAttachment.loadAction == LoadAction::Clear;
    const GLfloat depth = static_cast<GLfloat>(pass.clearDepth);
    const GLint stencil = static_cast<GLint>(pass.clearStencil);
    if (clearDepth && clearStencil) {
      // Depth and stencil are cleared in one call when both are wanted; either one alone leaves
      // the other part's contents in place.
      glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencil);
    } else if (clearDepth) {
      glClearBufferfv(GL_DEPTH, 0, &depth);
    } else if (clearStencil) {
      glClearBufferiv(GL_STENCIL, 0, &stencil);
    }
    return std::make_shared<GlEncoder>(_context, framebuffer, width, height);
  }

  void generateMipmaps(const std::shared_ptr<Texture>& texture) override {
    const auto* gl = static_cast<const GlTexture*>(texture.get());
    // Depth-stencil formats are skipped, since GL ES cannot generate mipmaps for them, and so is a
    // null texture.
    if (gl != nullptr && !gl->isDepthStencil()) {
      glBindTexture(gl->target(), gl->name());
      glGenerateMipmap(gl->target());
    }
  }

  void presentDrawable(const std::shared_ptr<MetalDrawable>& drawable) override { _presented = drawable; }
  void addCompletedHandler(std::function<void()> handler) override { _handlers.push_back(std::move(handler)); }

  // Takes effect once. The flag is set before the handlers run, so a handler that calls commit
  // again returns at once. The drawable is released after presenting, which lets go of its
  // texture.
  void commit() override {
    if (_committed) {
      return;
    }
    _committed = true;
    glFlush();
    if (_presented != nullptr) {
      presentToLayer(*_presented);
      _presented.reset();
    }
    // GL runs work in submission order and every buffer write is copied at draw time, so the
    // CPU may reuse what this buffer read as soon as it is committed.
    for (auto& handler : _handlers) {
      handler();
    }
    _handlers.clear();
  }
  // glFinish waits for everything submitted to the context so far, not only for this command
  // buffer's work.
  void waitUntilCompleted() override { glFinish(); }

private:
  void presentToLayer(const MetalDrawable& drawable);

  // Finds or builds the framebuffer for this set of attachments. Entries stay in the context until
  // one of their textures is deleted, so passes repeated each frame build theirs once. A failure
  // returns 0 and is not cached, so the next attempt checks and reports again.
  GLuint framebufferFor(const std::array<GLuint, 12>& key, const RenderPassDescriptor& pass) {
    auto found = _context->framebuffers.find(key);
    if (found != _context->framebuffers.end()) {
      return found->second;
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // GL ES accepts at draw buffer i only GL_NONE or colour attachment i. Slots therefore keep
    // their position, and a gap between attachments stays GL_NONE.
    GLenum drawBuffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
    for (GLenum i = 0; i < 4; ++i) {
      const auto* texture = static_cast<const GlTexture*>(pass.colorAttachments[i].texture.get());
      if (texture != nullptr && texture->target() == GL_TEXTURE_2D) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, texture->name(),
                               static_cast<GLint>(pass.colorAttachments[i].level));
        drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
      }
    }
    glDrawBuffers(4, drawBuffers);
    const auto* depth = static_cast<const GlTexture*>(pass.depthAttachment.texture.get());
    const auto* stencil = static_cast<const GlTexture*>(pass.stencilAttachment.texture.get());
    if (depth != nullptr && depth == stencil) {
      glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth->name(),
                             static_cast<GLint>(pass.depthAttachment.level));
    } else {
      if (depth != nullptr) {
        // A packed depth-stencil texture is attached to both points even when the pass names it
        // only as depth.
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, depth->isDepthStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                               GL_TEXTURE_2D, depth->name(), static_cast<GLint>(pass.depthAttachment.level));
      }
      if (stencil != nullptr) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stencil->name(),
                               static_cast<GLint>(pass.stencilAttachment.level));
      }
    }
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      report("Metal: the render pass's attachments cannot be drawn into (status " + std::to_string(status) + ")");
      glDeleteFramebuffers(1, &framebuffer);
      return 0;
    }
    _context->framebuffers.emplace(key, framebuffer);
    return framebuffer;
  }

  std::shared_ptr<Context> _context;
  std::shared_ptr<MetalDrawable> _presented;
  std::vector<std::function<void()>> _handlers;
  bool _committed = false;
};

// Creates command buffers that share the context. It keeps no order of its own, since GL already
// runs work in the order it was issued.
class GlCommandQueue final : public CommandQueue {
public:
  explicit GlCommandQueue(std::shared_ptr<Context> context) : _context(std::move(context)) {}
  std::shared_ptr<CommandBuffer> commandBuffer() override { return std::make_shared<GlCommandBuffer>(_context); }

private:
  std::shared_ptr<Context> _context;
};

// Pairs the layer's texture with the layer to present to. The layer is a raw pointer that is not
// owned, so the layer has to outlive the drawable's presentation.
class GlDrawable final : public MetalDrawable {
public:
  GlDrawable(std::shared_ptr<Texture> texture, MetalLayer* layer) : _texture(std::move(texture)), layer(layer) {}
  std::shared_ptr<Texture> texture() const override { return _texture; }

  std::shared_ptr<Texture> _texture;
  MetalLayer* layer;
};

// Defined down here because it needs the complete GlDrawable type. A drawable without a layer is
// skipped.
void GlCommandBuffer::presentToLayer(const MetalDrawable& drawable) {
  const auto& gl = static_cast<const GlDrawable&>(drawable);
  if (gl.layer != nullptr) {
    gl.layer->present(drawable);
  }
}

// --- The device ------------------------------------------------------------------------------

class GlDevice final : public Device {
public:
  explicit GlDevice(std::shared_ptr<Context> context) : _context(std::move(context)) {}

  std::string name() const override { return _context->renderer; }
  bool supportsFeatureSet(int featureSet) const override { return featureSet == 10005; }
  // A format needs a GL mapping and, for the S3TC and ASTC families, the matching extension. ETC2
  // and EAC fall under the default because GL ES 3 includes them.
  bool supportsPixelFormat(PixelFormat format) const override {
    const GlFormat gl = glFormat(format);
    if (gl.internal == 0) {
      return false;
    }
    switch (format) {
      case PixelFormat::BC1_RGBA:
      case PixelFormat::BC2_RGBA:
      case PixelFormat::BC3_RGBA: return _context->hasExtension("GL_EXT_texture_compression_s3tc");
      case PixelFormat::ASTC_4x4_LDR:
      case PixelFormat::ASTC_5x5_LDR:
      case PixelFormat::ASTC_6x6_LDR:
      case PixelFormat::ASTC_8x5_LDR:
      case PixelFormat::ASTC_8x6_LDR:
      case PixelFormat::ASTC_8x8_LDR:
      case PixelFormat::ASTC_10x5_LDR: return _context->hasExtension("GL_KHR_texture_compression_astc_ldr");
      default: return true;
    }
  }
  uint32_t maxTextureSize() const override { return static_cast<uint32_t>(_context->maxTextureSize); }

  std::shared_ptr<CommandQueue> newCommandQueue() override { return std::make_shared<GlCommandQueue>(_context); }
  std::shared_ptr<Buffer> newBuffer(size_t length) override { return std::make_shared<GlBuffer>(_context, length); }

  // Checks what the GlTexture constructor takes for granted: a supported format, sides between 1
  // and the GL limit, and square cube faces. An unsupported format returns null without a report;
  // a bad size is reported.
  std::shared_ptr<Texture> newTexture(const TextureDescriptor& descriptor) override {
    if (!supportsPixelFormat(descriptor.pixelFormat)) {
      return nullptr;
    }
    if (descriptor.width == 0 || descriptor.height == 0 || descriptor.width > maxTextureSize() ||
        descriptor.height > maxTextureSize() ||
        (descriptor.textureType == TextureType::TypeCube && descriptor.width != descriptor.height)) {
      report("Metal: a texture of " + std::to_string(descriptor.width) + " x " + std::to_string(descriptor.height) +
             " was refused");
      return nullptr;
    }
    return std::make_shared<GlTexture>(_context, descriptor, glFormat(descriptor.pixelFormat));
  }

  std::shared_ptr<SamplerState> newSamplerState(const SamplerDescriptor& descriptor) override {
    return std::make_shared<GlSampler>(_context, descriptor);
  }
  std::shared_ptr<DepthStencilState> newDepthStencilState(const DepthStencilDescriptor& descriptor) override {
    return std::make_shared<GlDepthStencilState>(descriptor);
  }

  // Compiles one shader stage. If the source defines the entry point, a main that calls it is
  // appended, and for vertex shaders it also negates gl_Position.y. Front faces, viewports and
  // presentation all count on that flip. A source without the entry point is still compiled, so
  // its errors are reported, but its library then gives out no function.
  std::shared_ptr<Library> newLibrary(std::string_view source, FunctionStage stage, std::string& error) override {
    std::string text(source);
    const bool hasEntry = text.find(std::string(kEntryPoint) + "(") != std::string::npos;
    if (hasEntry) {
      text += stage == FunctionStage::Vertex ? "\nvoid main() {\n  main0();\n  gl_Position.y = -gl_Position.y;\n}\n"
                                             : "\nvoid main() {\n  main0();\n}\n";
    }
    GLuint shader = glCreateShader(stage == FunctionStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* pointer = text.c_str();
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // On failure the compiler's log goes to the caller through error rather than to the diagnostic
    // sink, and the shader is deleted here because no GlShader owns it yet.
    if (compiled == 0) {
      error = infoLog(shader, false);
      glDeleteShader(shader);
      return nullptr;
    }
    auto owned = std::make_shared<GlShader>(_context, shader);
    return std::make_shared<GlLibrary>(stage, hasEntry ? owned : nullptr);
  }

  // Links the two functions, or reuses a program already linked from the same pair of shaders. The
  // dynamic casts turn a null or foreign function into null, so both cases end in the same error
  // as a function of the wrong stage.
  std::shared_ptr<RenderPipelineState> newRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                              std::string& error) override {
    auto vertex = std::dynamic_pointer_cast<GlFunction>(descriptor.vertexFunction);
    auto fragment = std::dynamic_pointer_cast<GlFunction>(descriptor.fragmentFunction);
    if (vertex == nullptr || fragment == nullptr || vertex->stage() != FunctionStage::Vertex ||
        fragment->stage() != FunctionStage::Fragment) {
      error = "a pipeline needs a vertex function and a fragment function";
      return nullptr;
    }
    const auto key = std::make_pair(vertex->shader()->name(), fragment->shader()->name());
    std::shared_ptr<GlProgram> program;
    if (auto found = _programs.find(key); found != _programs.end()) {
      // The cache holds weak references and does not keep programs alive. A live program holds its
      // shaders, so their names still mean the same shaders. Once it is gone the names may be
      // reused, but then lock returns null and the pair is linked afresh.
      program = found->second.lock();
    }
    if (program == nullptr) {
      GLuint name = glCreateProgram();
      glAttachShader(name, vertex->shader()->name());
      glAttachShader(name, fragment->shader()->name());
      glLinkProgram(name);
      GLint linked = 0;
      glGetProgramiv(name, GL_LINK_STATUS, &linked);
      if (linked == 0) {
        error = infoLog(name, true);
        glDeleteProgram(name);
        return nullptr;
      }
      program = std::make_shared<GlProgram>(vertex->shader(), fragment->shader(), name);
      _programs[key] = program;
    }
    return std::make_shared<GlPipeline>(program, descriptor);
  }

private:
  static std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the terminating zero: a 5-character log reports 6, and the resize below
    // trims the string back to 5. An empty log may report 0, so at least one byte is kept for
    // strlen to stop at.
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
  }

  std::shared_ptr<Context> _context;
  std::map<std::pair<GLuint, GLuint>, std::weak_ptr<GlProgram>> _programs;
};

// Never destroyed at exit: the GL library may be gone by then; destroySystemDefault ends it.
std::shared_ptr<Device>& defaultDevice() {
  static auto* device = new std::shared_ptr<Device>();
  return *device;
}

}  // namespace

// An empty function takes the sink away again and sends messages back to stderr.
void setDiagnosticSink(std::function<void(const std::string&)> sink) { diagnosticSink() = std::move(sink); }

void setDrawsDiscarded(bool discarded) { drawsDiscarded() = discarded; }

bool areDrawsDiscarded() { return drawsDiscarded(); }

// Block width, block height and bytes per block of a format. Uncompressed formats count as 1 x 1
// blocks, so bytesPerBlock is their pixel size, which is how replaceRegion uses it. The PVRTC
// formats have sizes here although this device cannot create textures in them.
FormatInfo formatInfo(PixelFormat format) {
  switch (format) {
    case PixelFormat::R8Unorm: return {1, 1, 1};
    case PixelFormat::RG8Unorm:
    case PixelFormat::B5G6R5Unorm:
    case PixelFormat::A1BGR5Unorm:
    case PixelFormat::ABGR4Unorm: return {1, 1, 2};
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::Depth24Unorm_Stencil8: return {1, 1, 4};
    case PixelFormat::Depth32Float_Stencil8: return {1, 1, 8};
    case PixelFormat::RGBA32Float: return {1, 1, 16};
    case PixelFormat::BC1_RGBA:
    case PixelFormat::ETC2_RGB8:
    case PixelFormat::PVRTC_RGB_4BPP:
    case PixelFormat::PVRTC_RGBA_4BPP: return {4, 4, 8};
    case PixelFormat::PVRTC_RGB_2BPP:
    case PixelFormat::PVRTC_RGBA_2BPP: return {8, 4, 8};
    case PixelFormat::BC2_RGBA:
    case PixelFormat::BC3_RGBA:
    case PixelFormat::EAC_RGBA8:
    case PixelFormat::ASTC_4x4_LDR: return {4, 4, 16};
    case PixelFormat::ASTC_5x5_LDR: return {5, 5, 16};
    case PixelFormat::ASTC_6x6_LDR: return {6, 6, 16};
    case PixelFormat::ASTC_8x5_LDR: return {8, 5, 16};
    case PixelFormat::ASTC_8x6_LDR: return {8, 6, 16};
    case PixelFormat::ASTC_8x8_LDR: return {8, 8, 16};
    case PixelFormat::ASTC_10x5_LDR: return {10, 5, 16};
    default: return {};
  }
}

size_t imageBytes(PixelFormat format, uint32_t width, uint32_t height) {
  const FormatInfo info = formatInfo(format);
  // A format without an entry has no size. Returning 0 here also keeps the divisions below from
  // dividing by zero.
  if (info.blockWidth == 0) {
    return 0;
  }
  // Rounds up to whole blocks, as a partly covered block is stored in full. For ASTC 10x5 at 25 x
  // 12, (25 + 9) / 10 = 3 across and (12 + 4) / 5 = 3 down give 9 blocks of 16 bytes, 144 in all.
  // Widening to size_t first keeps the addition from wrapping at 32 bits.
  const size_t across = (size_t{width} + info.blockWidth - 1) / info.blockWidth;
  const size_t down = (size_t{height} + info.blockHeight - 1) / info.blockHeight;
  return across * down * info.bytesPerBlock;
}

// Creates the device on first use and returns the same one afterwards. A failure is not stored, so
// a later call tries again, for example after a window has made its own context current.
std::shared_ptr<Device> Device::systemDefault() {
  std::shared_ptr<Device>& device = defaultDevice();
  if (device == nullptr) {
    if (auto context = Context::make()) {
      device = std::make_shared<GlDevice>(std::move(context));
    }
  }
  return device;
}

// Drops only the shared reference. The context itself goes when the last resource or device
// reference does, and the next systemDefault call builds a new device.
void Device::destroySystemDefault() { defaultDevice().reset(); }

// Only records the size; nextDrawable replaces the texture when it finds a difference. On a layer
// with a target surface, that surface's size overwrites these values.
void MetalLayer::setDrawableSize(uint32_t width, uint32_t height) {
  _width = width;
  _height = height;
}

std::shared_ptr<MetalDrawable> MetalLayer::nextDrawable() {
  // A layer over a view's surface follows the surface's size.
  if (_target != nullptr) {
    // A negative surface size is raised to 0 before the cast, where it would otherwise become a
    // huge unsigned width. A size of 0 then yields no drawable.
    _width = static_cast<uint32_t>(std::max(0, _target->getWidth()));
    _height = static_cast<uint32_t>(std::max(0, _target->getHeight()));
  }
  if (_device == nullptr || _width == 0 || _height == 0) {
    return nullptr;
  }
  // One texture is reused for all frames until the size changes, so it still holds the last frame
  // unless the pass clears it. A drawable made earlier keeps its own reference to a replaced
  // texture.
  if (_texture == nullptr || _texture->width() != _width || _texture->height() != _height) {
    TextureDescriptor descriptor;
    descriptor.pixelFormat = pixelFormat();
    descriptor.width = _width;
    descriptor.height = _height;
    descriptor.usage = TextureUsageShaderRead | TextureUsageRenderTarget;
    _texture = _device->newTexture(descriptor);
    if (_texture == nullptr) {
      return nullptr;
    }
  }
  return std::make_shared<GlDrawable>(_texture, this);
}

namespace {
// The window to present into, shared by all layers. The pointer is not owned: whoever sets it has
// to keep the output alive until it is set back to null.
WindowOutput*& metalWindowOutput() {
  static WindowOutput* output = nullptr;
  return output;
}

// Draws the frame into the window's default framebuffer, top row at the top, scaled to the
// framebuffer's size (which may already have followed a resize the frame has not).
void drawFrameIntoWindow(const GlTexture& frame, WindowOutput& output, Drawable* capture) {
  const GLint width = output.framebufferWidth();
  const GLint height = output.framebufferHeight();
  if (width <= 0 || height <= 0) {
    return;
  }
  // Both bindings and the scissor switch are saved and put back at the end, so presenting leaves
  // this state as it was.
  GLint previousRead = 0;
  GLint previousDraw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);  // a blit is clipped by the scissor box
  GLuint readFramebuffer = 0;
  glGenFramebuffers(1, &readFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.name(), 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Framebuffer 0 is the window's own, which exists because the device adopted the window's
  // context.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Memory row 0 is the frame's top; the window's row 0 is its bottom.
  const auto frameWidth = static_cast<GLint>(frame.width());
  const auto frameHeight = static_cast<GLint>(frame.height());
  // The destination's y runs from height down to 0, which turns the image over: in a window 600
  // rows high, frame row 0 lands in row 599, the top. Equal sizes copy texels exactly; different
  // sizes are scaled with linear filtering.
  glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                    frameWidth == width && frameHeight == height ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &readFramebuffer);
  // Captures only when the surface has exactly the window's framebuffer size, as no scaling is
  // done on this path.
  if (capture != nullptr && capture->getWidth() == width && capture->getHeight() == height) {
    // What the window shows, read back before the swap leaves the back buffer undefined.
    glReadBuffer(GL_BACK);
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (GLint row = 0; row < height; ++row) {
      // GL returns the bottom row first, so the rows are copied in reverse: with 600 rows, surface
      // row 0 comes from row 599.
      std::copy_n(rows.data() + static_cast<size_t>(height - 1 - row) * stride, stride,
                  capture->getPixels() + static_cast<size_t>(row) * stride);
    }
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
  if (scissor == GL_TRUE) {
    glEnable(GL_SCISSOR_TEST);
  }
  // Last, because the blit and the capture both need the back buffer as it stands before the swap.
  output.swapBuffers();
}
}  // namespace

void setWindowOutput(WindowOutput* output) { metalWindowOutput() = output; }

WindowOutput* getWindowOutput() { return metalWindowOutput(); }

// Shows a finished frame. An installed window output takes precedence, and the target surface is
// then filled only if the output captures frames. Without a window the pixels are copied into the
// target, and a frame whose size differs from the surface, as after a resize, is dropped.
void MetalLayer::present(const MetalDrawable& drawable) {
  const auto texture = drawable.texture();
  if (WindowOutput* output = metalWindowOutput(); output != nullptr) {
    if (const auto* frame = dynamic_cast<const GlTexture*>(texture.get())) {
      drawFrameIntoWindow(*frame, *output, output->capturesFrames() ? _target : nullptr);
    }
    return;
  }
  if (_target == nullptr || texture == nullptr || static_cast<uint32_t>(_target->getWidth()) != texture->width() ||
      static_cast<uint32_t>(_target->getHeight()) != texture->height()) {
    return;
  }
  // The layer's format is BGRA, kept by GL as RGBA: the view's RGBA surface takes it as stored.
  if (const auto* stored = dynamic_cast<const GlTexture*>(texture.get())) {
    // Reads straight into the surface's memory using its own stride. glReadPixels into client
    // memory waits for the rendering to finish, so the surface holds the complete frame on return.
    stored->readStored(_target->getPixels(), static_cast<size_t>(_target->getStride()), 0);
  }
}

}  // namespace ax::mtl
