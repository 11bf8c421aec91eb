// ax::DrawNode: a node that draws shapes it was given, until cleared: lines of the node's line
// width, filled rectangles and polygons with an optional border. The shapes are kept as coloured
// triangles in the node's space and drawn with the texture cache's white texture, so they batch
// with plain sprites.
#pragma once

#include <vector>

#include "2d/BlendProtocol.h"
#include "base/Color4F.h"
#include "base/Node.h"
#include "base/Vec2.h"
#include "renderer/TrianglesCommand.h"

namespace ax {

class DrawNode : public Node, public BlendProtocol {
public:
    static constexpr float kDefaultLineWidth = 1.0f;

    // A new, empty draw node whose lines are `lineWidth` points wide, autoreleased.
    static DrawNode* create(float lineWidth = kDefaultLineWidth);

    ~DrawNode() override;

    // A line from `from` to `to`, the node's line width wide.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // A filled rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A filled polygon (a fan from its first point, so convex polygons fill exactly) and, when
    // `borderWidth` is above 0, a border of that width along its edges. Adds to what the node
    // already draws; nothing for fewer than 3 points.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // Removes everything drawn.
    void clear();

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    // The triangles drawn so far, three vertices each.
    const std::vector<V3F_C4B_T2F>& getVertices() const { return _vertices; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    DrawNode();
    bool initWithLineWidth(float lineWidth);
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // A band `width` wide centred on the segment.
    void addSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color);

    float _lineWidth = kDefaultLineWidth;
    BlendFunc _blendFunc;
    std::vector<V3F_C4B_T2F> _vertices;
    // Commands and index lists of the draws (one per 65,535 vertices), made on demand.
    struct DrawState;
    DrawState* _drawState = nullptr;
};

}  // namespace ax
