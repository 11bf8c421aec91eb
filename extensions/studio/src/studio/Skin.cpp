/*
 * Places a sprite's quad in armature space and queues it for drawing. setSkinData turns the stored
 * pose into a matrix, updateArmatureTransform multiplies it by the bone's, updateTransform moves
 * the corners by the result and draw queues them. A changed pose therefore shows only after
 * updateTransform has run again.
 */
#include "studio/Skin.h"

#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/Texture.h"
#include "studio/Armature.h"
#include "studio/Bone.h"

namespace studio {

namespace skin_cpp {

constexpr float kDegreesPerRadian = 57.29578f;

// The sprite's vertex (colour and texture coordinates) with its position moved by the matrix's
// 2D part, at the node's z.
ax::V3F_C4B_T2F placed(const ax::SpriteVertex& vertex, const ax::Mat4& m, float z, bool visible) {
    ax::V3F_C4B_T2F out;
    const float px = vertex.position.x;
    const float py = vertex.position.y;
    // With scale 2 and translation (10, 5), corner (3, 4) lands on (16, 13). A hidden sprite's
    // corners all fall on one point, so the quad covers no area.
    out.vertices = visible ? ax::Vec3(px * m.m[0] + py * m.m[4] + m.m[12], px * m.m[1] + py * m.m[5] + m.m[13], z)
                           : ax::Vec3(0, 0, 0);
    out.colors[0] = vertex.color.r;
    out.colors[1] = vertex.color.g;
    out.colors[2] = vertex.color.b;
    out.colors[3] = vertex.color.a;
    out.texCoords = vertex.texCoords;
    return out;
}

}  // namespace skin_cpp

Skin* Skin::create() {
    auto* skin = new Skin();
    if (!skin->init()) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

Skin* Skin::createWithSpriteFrameName(std::string_view name) {
    auto* skin = new Skin();
    if (!skin->initWithSpriteFrameName(name)) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

bool Skin::initWithSpriteFrameName(std::string_view name) {
    // Stored before the lookup, so the name is kept even when no frame is found.
    _displayName = std::string(name);
    ax::SpriteFrame* frame = ax::SpriteFrameCache::getInstance()->findFrame(name);
    return frame && initWithSpriteFrame(frame);
}

bool Skin::initWithFile(std::string_view name) {
    _displayName = std::string(name);
    return Sprite::initWithFile(name);
}

void Skin::setSkinData(const BaseData& data) {
    _skinData.copy(&data);
    setScaleX(_skinData.scaleX);
    setScaleY(_skinData.scaleY);
    // Radians in the data, degrees on the node; the y skew turns the other way.
    setRotationSkewX(_skinData.skewX * skin_cpp::kDegreesPerRadian);
    // Stored skews of 0.5 and 0.5 become about 28.65 and -28.65 degrees.
    setRotationSkewY(_skinData.skewY * -skin_cpp::kDegreesPerRadian);
    setPosition(_skinData.x, _skinData.y);
    // Read after all the setters so that it holds the whole pose, and before
    // updateArmatureTransform replaces the node's matrix with the combined one.
    _skinTransform = Node::getNodeToParentTransform();
    updateArmatureTransform();
}

void Skin::updateArmatureTransform() {
    // The skin's matrix stands on the right, so a corner goes through the skin's own pose first
    // and the bone's after it.
    setNodeToParentTransform(_bone ? _bone->getNodeToArmatureTransform() * _skinTransform : _skinTransform);
}

void Skin::updateTransform() {
    const ax::Mat4& m = getNodeToParentTransform();
    _armatureQuad.bl = skin_cpp::placed(_quad.bl, m, _positionZ, _visible);
    _armatureQuad.br = skin_cpp::placed(_quad.br, m, _positionZ, _visible);
    _armatureQuad.tl = skin_cpp::placed(_quad.tl, m, _positionZ, _visible);
    _armatureQuad.tr = skin_cpp::placed(_quad.tr, m, _positionZ, _visible);
}

void Skin::draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t flags) {
    (void)transform;
    ax::Director* director = ax::Director::getInstance();
    ax::Texture2D* texture = _texture;
    if (!texture && director->getTextureCache()) {
        texture = director->getTextureCache()->getWhiteTexture();
    }
    if (!renderer || !texture || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f) {
        return;
    }
    if (!_programState) {
        setBuiltinProgram(ax::backend::POSITION_TEXTURE_COLOR);
        if (!_programState) {
            return;
        }
    }
    // The armature loaded its model-view matrix; the quad is already in armature space.
    const ax::Mat4& modelView = director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _binding.apply(_programState, texture->getBackendTexture());
    _quadCommand.getPipelineDescriptor().programState = _programState;
    // The command and its quad are members because the renderer gets the command's address and
    // runs it after draw has returned.
    _quadCommand.init(_globalZOrder, texture, _blendFunc, &_armatureQuad, 1, modelView, flags);
    renderer->addCommand(&_quadCommand);
}

ax::Mat4 Skin::getNodeToWorldTransform() const {
    // The parent chain is not walked: the armature stands in for it, and without a bone or
    // armature the local matrix is returned alone.
    const ax::Mat4& local = _transform;
    const Armature* armature = _bone ? _bone->getArmature() : nullptr;
    return armature ? armature->getNodeToWorldTransform() * local : local;
}

}  // namespace studio
