// ax::SpriteBatchNode: draws its child sprites of one texture with one quad command. Each child
// sprite is put in batch mode: the node writes the sprite's quad, in the node's own space, into
// its texture atlas at the sprite's atlas index every frame it draws, in child order. Children
// that are not sprites of the node's texture draw as they would anywhere else.
#pragma once

#include <memory>
#include <string_view>

#include "2d/BlendProtocol.h"
#include "2d/Forward.h"
#include "base/Node.h"

namespace ax {

class SpriteBatchNode : public Node, public BlendProtocol {
public:
    static constexpr size_t kDefaultCapacity = 29;

    // Autoreleased; null without a texture (or when the image cannot be loaded).
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* create(std::string_view file, size_t capacity = kDefaultCapacity);

    ~SpriteBatchNode() override;

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    Texture2D* getTexture() const;

    void addChild(Node* child, int32_t localZOrder, int32_t tag) override;
    void addChild(Node* child, int32_t localZOrder, std::string_view name) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    SpriteBatchNode();
    bool initWithTexture(Texture2D* texture, size_t capacity);
    void adopt(Node* child);

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc;
    struct DrawState;
    std::unique_ptr<DrawState> _drawState;
};

}  // namespace ax
