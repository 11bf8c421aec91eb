// 2D skeletons as the layout editor exports them. A BoneNode is one bone: beside its ordinary
// children it keeps its child bones and its skins (the display nodes hung on it), hands its blend
// function to its skins and can draw a rack, a small kite showing its joint, direction, length and
// width. A SkeletonNode is the root bone of a tree: it knows every bone by name, visits the skins
// of all its bones in one pass ordered by the bones' z order and draws all racks as one batch.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/BlendProtocol.h"
#include "base/Color4F.h"
#include "base/Rect.h"
#include "base/Node.h"
#include "base/Vec3.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "renderer/backend/Types.h"
#include "studio/Forward.h"

namespace studio::timeline {

class BoneNode : public ax::Node, public ax::BlendProtocol {
public:
    // A rack vertex as drawn: position in scene space, then colour.
    struct RackVertex {
        ax::Vec3 position;
        ax::Color4F color;
    };
    static_assert(sizeof(RackVertex) == 28);

    static BoneNode* create();
    ~BoneNode() override;

    const std::vector<BoneNode*>& getChildBones() const { return _childBones; }
    std::vector<BoneNode*>& getChildBones() { return _childBones; }
    SkeletonNode* getRootSkeleton() const { return _rootSkeleton; }

    void addSkin(ax::Node* skin, bool display) { addSkin(skin, display, false); }
    // Adds the skin as a child; with hideOthers the skins already there are hidden first.
    void addSkin(ax::Node* skin, bool display, bool hideOthers);
    void showSkin(ax::Node* skin, bool hideOthers);
    // Shows every skin of that name.
    void showSkin(std::string_view name, bool hideOthers);
    std::vector<ax::Node*> getVisibleSkins() const;
    const std::vector<ax::Node*>& getSkins() const { return _skins; }
    std::vector<ax::Node*>& getSkins() { return _skins; }

    void setBlendFunc(const ax::BlendFunc& blendFunc) override;
    const ax::BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setRackShown(bool shown) { _rackShown = shown; }
    bool isRackShown() const { return _rackShown; }
    void setRackLength(float length);
    float getRackLength() const { return _rackLength; }
    void setRackWidth(float width);
    float getRackWidth() const { return _rackWidth; }
    void setRackColor(const ax::Color4F& color);
    const ax::Color4F& getRackColor() const { return _rackColor; }
    // The rack (when it and the skeleton's racks are shown) and the visible skins, in bone space.
    ax::Rect getVisibleSkinBounds() const;

    void setLocalZOrder(int32_t localZOrder) override;
    void setAnchorPoint(const ax::Vec2& anchorPoint) override;
    void setContentSize(const ax::Size& contentSize) override;
    void setVisible(bool visible) override;
    using ax::Node::addChild;
    void addChild(ax::Node* child, int32_t localZOrder, int32_t tag) override;
    void addChild(ax::Node* child, int32_t localZOrder, std::string_view name) override;
    void removeChild(ax::Node* child, bool cleanup = true) override;
    void sortAllChildren() override;
    void setName(std::string_view name) override;
    void draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t flags) override;
    void visit(ax::Renderer* renderer, const ax::Mat4& parentTransform, uint32_t parentFlags) override;
    ax::Rect getBoundingBox() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const ax::Color3B& parentColor) override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;
    void updateColor() override;
    bool init() override;

    // The rack's outline in the bone's own space.
    const std::array<ax::Vec2, 4>& getRackCorners() const { return _corners; }

protected:
    BoneNode();

    virtual void registerChild(ax::Node* child);
    virtual void unregisterChild(ax::Node* child);
    virtual void addChildBone(BoneNode* bone);
    virtual void removeChildBone(BoneNode* bone);
    virtual void addSkinEntry(ax::Node* skin);
    virtual void removeSkinEntry(ax::Node* skin);
    virtual void rebuildRack();
    // The node, the rack of the given length (width 20) and its program and command of
    // `vertices` corners drawn by the indices.
    bool initRack(float length, size_t vertices, const uint16_t* indices, size_t indexCount);
    // The rack corners transformed by the model-view matrix into scene space.
    void transformRack(const ax::Vec2* corners, RackVertex* out, size_t count, const ax::Mat4& transform) const;
    void setUpRackCommand(ax::CustomCommand& command, size_t vertices, const uint16_t* indices, size_t indexCount);
    void queueRack(ax::Renderer* renderer, ax::CustomCommand& command);
    // Every bone below this one, depth first, last child first (retained while listed).
    std::vector<BoneNode*> collectSubBones() const;

    ax::CustomCommand _rackCommand;
    ax::backend::UniformLocation _mvpLocation;
    ax::BlendFunc _blendFunc{ax::backend::BlendFactor::SRC_ALPHA, ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    bool _rackShown = false;
    ax::Color4F _rackColor{1, 1, 1, 1};
    float _rackLength = 50;
    float _rackWidth = 20;
    std::vector<BoneNode*> _childBones;
    std::vector<ax::Node*> _skins;
    SkeletonNode* _rootSkeleton = nullptr;
    std::array<ax::Vec2, 4> _corners{};
    std::array<RackVertex, 4> _vertices{};

    friend class SkeletonNode;
};

class SkeletonNode : public BoneNode {
public:
    static SkeletonNode* create();
    ~SkeletonNode() override;

    // The registered bone of that name, or null.
    BoneNode* getBoneNode(std::string_view name) const;
    const std::unordered_map<std::string, BoneNode*>& getAllSubBonesMap() const { return _boneMap; }

    void draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t flags) override;
    void visit(ax::Renderer* renderer, const ax::Mat4& parentTransform, uint32_t parentFlags) override;
    ax::Rect getBoundingBox() const override;
    void updateColor() override;
    bool init() override;

    // The racks of the last batch: vertex and index counts, for checking what one draw holds.
    size_t batchedVertexCount() const { return _batchCount; }
    const ax::CustomCommand& batchCommand() const { return _batchCommand; }

protected:
    SkeletonNode();
    void rebuildRack() override;

private:
    void markDrawListStale() { _drawListStale = _drawOrderStale = true; }
    void markDrawOrderStale() { _drawOrderStale = true; }
    void refreshDrawList();
    void visitBoneSkins(ax::Renderer* renderer, BoneNode* bone);
    void appendRackToBatch(BoneNode* bone);
    void drawAllRacks(ax::Renderer* renderer);

    std::unordered_map<std::string, BoneNode*> _boneMap;
    std::array<ax::Vec2, 8> _starCorners{};
    std::array<RackVertex, 8> _starVertices{};
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> _skinGroups;
    std::vector<BoneNode*> _drawList;
    bool _drawListStale = true;
    bool _drawOrderStale = true;
    std::vector<RackVertex> _batch;
    size_t _batchCount = 0;
    ax::CustomCommand _batchCommand;

    friend class BoneNode;
};

}  // namespace studio::timeline
