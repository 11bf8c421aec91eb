// Forward declarations of what the 2D nodes' headers name from each other and the renderer.
#pragma once

namespace ax {
class Animation;
class FontAtlas;
class FontFreeType;
class QuadPass;
class Renderer;
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class SpriteFrameCache;
class StencilStateManager;
class TextFieldTTF;
class Texture2D;
class TextureAtlas;
class TextureCube;
namespace backend {
class ProgramState;
class TextureBackend;
} // namespace backend
} // namespace ax
