/*
 * Turns lines, rectangles and polygons into coloured triangles that stay in one vertex list until
 * clear is called. The shape methods all end in addTriangle, so the list length is a multiple of
 * three. Each draw call splits the list into runs that 16-bit indices can address and queues one
 * triangles command per run, with the shared white texture giving the vertex colours their plain
 * look.
 */
#include "2d/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "2d/DrawProgram.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

namespace draw_node_cpp {

// Vertices one command draws: the renderer's 16-bit indices reach 65,535, whole triangles only.
constexpr size_t kVerticesPerDraw = 65535;

uint8_t channel(float value) {
    // Values outside 0 to 1 are clamped first, since the cast would otherwise wrap: 1.2 gives 255,
    // and 0.5 gives 127.5, rounded to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace draw_node_cpp

// The commands sit in a deque because the renderer is given their addresses, and appending to a
// deque does not move existing elements as a vector could. All the draws share one index list.
struct DrawNode::DrawState {
    DrawProgram program;
    std::deque<TrianglesCommand> commands;
    std::vector<uint16_t> indices;
};

DrawNode::DrawNode() = default;

// The state is deleted here because its type is complete only in this file.
DrawNode::~DrawNode() { delete _drawState; }

DrawNode* DrawNode::create(float lineWidth) {
    auto* node = new DrawNode();
    return detail::autoreleaseIf(node, node->initWithLineWidth(lineWidth));
}

bool DrawNode::initWithLineWidth(float lineWidth) {
    _lineWidth = lineWidth;
    // Vertex colours are stored without being multiplied by their alpha, so the blend function
    // does that.
    _blendFunc = BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    return Node::init();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    V3F_C4B_T2F vertex;
    vertex.colors[0] = draw_node_cpp::channel(color.r);
    vertex.colors[1] = draw_node_cpp::channel(color.g);
    vertex.colors[2] = draw_node_cpp::channel(color.b);
    vertex.colors[3] = draw_node_cpp::channel(color.a);
    // The middle of the white texture.
    vertex.texCoords = Vec2(0.5f, 0.5f);
    for (const Vec2* point : {&a, &b, &c}) {
        vertex.vertices = Vec3(point->x, point->y, 0.0f);
        _vertices.push_back(vertex);
    }
}

void DrawNode::addSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no normal, and dividing by its length would fail, so it adds
    // nothing.
    if (length <= 0.0f || width <= 0.0f) {
        return;
    }
    // Half the width along the segment's normal.
    const float nx = -dy / length * width / 2.0f;
    const float ny = dx / length * width / 2.0f;
    const Vec2 a(from.x + nx, from.y + ny);
    const Vec2 b(from.x - nx, from.y - ny);
    const Vec2 c(to.x - nx, to.y - ny);
    const Vec2 d(to.x + nx, to.y + ny);
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    // The width is used at the time of the call, so a later setLineWidth leaves lines already
    // drawn as they are.
    addSegment(from, to, _lineWidth, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    // The corners go round the rectangle in order, as the fan needs. A border width of 0 makes the
    // last colour irrelevant.
    drawPolygon(corners, 4, color, 0.0f, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (points == nullptr || count < 3) {
        return;
    }
    if (fillColor.a > 0.0f) {
        // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4, always two fewer than the points.
        for (int i = 1; i + 1 < count; ++i) {
            addTriangle(points[0], points[i], points[i + 1], fillColor);
        }
    }
    if (borderWidth > 0.0f) {
        for (int i = 0; i < count; ++i) {
            // The remainder closes the outline: with 4 points the last edge runs from 3 back to 0.
            // The border is added after the fill and so lies over it, half its width on each side
            // of the edge.
            addSegment(points[i], points[(i + 1) % count], borderWidth, borderColor);
        }
    }
}

void DrawNode::clear() { _vertices.clear(); }

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr || _vertices.empty()) {
        return;
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* white = cache != nullptr ? cache->getWhiteTexture() : nullptr;
    if (white == nullptr) {
        return;
    }
    if (_drawState == nullptr) {
        _drawState = new DrawState();
    }
    DrawState& state = *_drawState;
    const size_t perDraw = std::min(draw_node_cpp::kVerticesPerDraw, _vertices.size());
    if (state.indices.size() < perDraw) {
        state.indices.resize(perDraw);
        // Each index equals its position, since no vertices are shared. The list only grows, so a
        // shorter drawing reuses the front of it.
        for (size_t i = 0; i < perDraw; ++i) {
            state.indices[i] = static_cast<uint16_t>(i);
        }
    }
    backend::ProgramState* programState = state.program.prepare(white->getBackendTexture());
    // Rounds up: 65,535 vertices need one draw, while 65,538 need two, the second with 3 vertices.
    const size_t draws = (_vertices.size() + draw_node_cpp::kVerticesPerDraw - 1) / draw_node_cpp::kVerticesPerDraw;
    while (state.commands.size() < draws) {
        state.commands.emplace_back().getPipelineDescriptor().programState = programState;
    }
    for (size_t i = 0; i < draws; ++i) {
        // Each run starts at its own vertex pointer, so its indices begin at 0 again and stay
        // within 16 bits.
        const size_t first = i * draw_node_cpp::kVerticesPerDraw;
        const auto count = static_cast<unsigned int>(std::min(draw_node_cpp::kVerticesPerDraw, _vertices.size() - first));
        const TrianglesCommand::Triangles triangles{_vertices.data() + first, state.indices.data(), count, count};
        state.commands[i].init(_globalZOrder, white, _blendFunc, triangles, transform, flags);
        renderer->addCommand(&state.commands[i]);
    }
}

}  // namespace ax
