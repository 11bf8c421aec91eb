// A bone's sprite display: a sprite that takes its transform from its bone instead of its own
// position, scale and rotation, keeps its one quad in armature space and draws it through its own
// quad command under the armature's model-view matrix.
#pragma once

#include <string>
#include <string_view>

#include "2d/DrawProgram.h"
#include "2d/Sprite.h"
#include "base/Mat4.h"
#include "renderer/TrianglesCommand.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Forward.h"

namespace studio {

class Skin : public ax::Sprite {
public:
    // An empty skin, autoreleased.
    static Skin* create();
    // A skin of the sprite-sheet frame, autoreleased; null when the cache has no such frame.
    static Skin* createWithSpriteFrameName(std::string_view name);

    bool initWithSpriteFrameName(std::string_view name);
    bool initWithFile(std::string_view name);

    // The skin's own transform relative to its bone.
    virtual void setSkinData(const BaseData& data);
    virtual const BaseData& getSkinData() const { return _skinData; }
    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }
    virtual const std::string& getDisplayName() const { return _displayName; }

    // The node-to-parent matrix becomes the bone's armature transform times the skin's own.
    void updateArmatureTransform();
    // The quad's corners in armature space (all zero while hidden); the armature calls it right
    // before drawing.
    void updateTransform() override;
    // Queues the quad under the model-view matrix on top of the director's stack.
    void draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t flags) override;
    ax::Mat4 getNodeToWorldTransform() const override;

    const ax::V3F_C4B_T2F_Quad& getArmatureQuad() const { return _armatureQuad; }

protected:
    Skin() = default;

private:
    BaseData _skinData;
    Bone* _bone = nullptr;
    ax::Mat4 _skinTransform;
    std::string _displayName;
    ax::QuadCommand _quadCommand;
    ax::DrawProgramBinding _binding;
    ax::V3F_C4B_T2F_Quad _armatureQuad{};
};

}  // namespace studio
