/*
 * Draws the child sprites of one texture with a single quad command, fed from a texture atlas that
 * the node owns. Adding a child runs adopt, which puts a matching sprite in batch mode; draw then
 * refills the atlas from those sprites each time it runs. Removing children, or destroying the
 * node, first ends their batch mode, so that a sprite which lives on keeps no pointer to the node.
 */
#include "2d/SpriteBatchNode.h"

#include "2d/DrawProgram.h"
#include "2d/Sprite.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/VertexLayout.h"

namespace ax {

struct SpriteBatchNode::DrawState {
    DrawProgram program;
    QuadCommand command;
};

SpriteBatchNode::SpriteBatchNode() = default;

// Runs before Node's own destructor, so _children can still be walked. A sprite kept alive
// elsewhere would otherwise be left pointing to a destroyed batch node.
SpriteBatchNode::~SpriteBatchNode() {
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite != nullptr && sprite->getBatchNode() == this) {
            sprite->setBatchNode(nullptr);
        }
    }
    if (_textureAtlas != nullptr) {
        _textureAtlas->release();
    }
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    auto* node = new SpriteBatchNode();
    return detail::autoreleaseIf(node, node->initWithTexture(texture, capacity));
}

SpriteBatchNode* SpriteBatchNode::create(std::string_view file, size_t capacity) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return createWithTexture(cache != nullptr && !file.empty() ? cache->addImage(file) : nullptr, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (texture == nullptr || !Node::init()) {
        return false;
    }
    _textureAtlas = new TextureAtlas();
    // Zero falls back to the default because draw grows the atlas by doubling: 29 becomes 58, but
    // 0 would stay 0.
    if (!_textureAtlas->initWithTexture(texture, capacity == 0 ? kDefaultCapacity : capacity)) {
        return false;
    }
    _blendFunc = texture->hasPremultipliedAlpha()
                     ? BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA}
                     : BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const {
    return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::adopt(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // The parent test needs Node::addChild to have run first. Textures are compared by pointer,
    // and a sprite that does not match stays out of the batch.
    if (sprite != nullptr && child->getParent() == this && sprite->getTexture() == getTexture()) {
        sprite->setBatchNode(this);
    }
}

void SpriteBatchNode::addChild(Node* child, int32_t localZOrder, int32_t tag) {
    Node::addChild(child, localZOrder, tag);
    adopt(child);
}

void SpriteBatchNode::addChild(Node* child, int32_t localZOrder, std::string_view name) {
    Node::addChild(child, localZOrder, name);
    adopt(child);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (auto* sprite = dynamic_cast<Sprite*>(child); sprite != nullptr && sprite->getBatchNode() == this) {
        // Batch mode ends before the base call, which may drop the last reference to the child.
        sprite->setBatchNode(nullptr);
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite != nullptr && sprite->getBatchNode() == this) {
            sprite->setBatchNode(nullptr);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr || _textureAtlas == nullptr) {
        return;
    }
    // Every batched child takes the next place, in drawing order.
    _textureAtlas->removeAllQuads();
    size_t index = 0;
    for (Node* child : _children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite == nullptr || sprite->getBatchNode() != this) {
            continue;
        }
        // With 29 places taken, the next sprite raises the capacity to 58. If the atlas cannot
        // grow, the sprites placed so far are still drawn.
        if (index >= _textureAtlas->getCapacity() && !_textureAtlas->resizeCapacity(_textureAtlas->getCapacity() * 2)) {
            break;
        }
        // Index and atlas are set before updateTransform because they tell the sprite where its
        // quad goes.
        sprite->setAtlasIndex(static_cast<ssize_t>(index));
        sprite->setTextureAtlas(_textureAtlas);
        _textureAtlas->increaseTotalQuadsWith(1);
        sprite->updateTransform();
        ++index;
    }
    if (index == 0) {
        return;
    }
    if (_drawState == nullptr) {
        _drawState = std::make_unique<DrawState>();
    }
    _drawState->command.getPipelineDescriptor().programState =
        _drawState->program.prepare(getTexture()->getBackendTexture());
    // The quad pointer is fetched after the loop, since growing the atlas may move its storage.
    // The renderer is given the command's address, so the command lives in _drawState and not on
    // the stack.
    _drawState->command.init(_globalZOrder, getTexture(), _blendFunc, _textureAtlas->getQuads(),
                             static_cast<int>(index), transform, flags);
    renderer->addCommand(&_drawState->command);
}

}  // namespace ax
