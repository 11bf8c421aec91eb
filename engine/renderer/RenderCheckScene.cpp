/*
 * Builds a scene that exercises several drawing paths at once: custom commands with two vertex
 * layouts, a textured quad command and stencil clipping driven by callback commands. The create
 * functions return autoreleased nodes set up with their program state and geometry, and
 * createRenderCheckScene() places them over a full-size background. On each visit a node refreshes
 * its matrix uniform and hands the renderer the address of a command it holds as a member, so the
 * node has to outlive the processing of the queue.
 */
#include "renderer/RenderCheckScene.h"

#include <array>
#include <vector>

#include "base/Director.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "renderer/CallbackCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "renderer/StencilStateManager.h"
#include "renderer/Texture2D.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

namespace {

Mat4 projection() { return Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION); }

// A node drawing one custom command with a program state of its own.
class ProgramNode : public Node {
public:
  // The state stays null in a node that never called useProgram(), hence the check.
  ~ProgramNode() override {
    if (_state != nullptr) {
      _state->release();
    }
  }

protected:
  // Call once per node, before setting uniforms or queueing. The pipeline descriptor does not own
  // the state; the reference from new belongs to this node and is given back in the destructor.
  void useProgram(uint32_t program) {
    _state = new backend::ProgramState(backend::Program::getBuiltinProgram(program));
    _command.getPipelineDescriptor().programState = _state;
  }
  void queue(Renderer* renderer, const Mat4& transform) {
    const Mat4 mvp = projection() * transform;
    // Set again on every draw, since both the projection and the node's transform may have
    // changed. The vertices stay in node coordinates, so the matrix has to carry the whole
    // transform.
    _state->setUniform(_state->getUniformLocation(backend::Uniform::MVP_MATRIX), mvp.m, sizeof(mvp.m));
    _command.init(_globalZOrder, BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA});
    renderer->addCommand(&_command);
  }
  // Expects four vertices in order around the outline. The triangles 0-1-2 and 0-2-3 then share
  // the diagonal from 0 to 2; any other order would make them overlap or leave a gap.
  void setQuad(const void* vertices, size_t vertexSize) {
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    _command.createVertexBuffer(vertexSize, 4, backend::BufferUsage::STATIC);
    _command.updateVertexBuffer(vertices, vertexSize * 4);
    _command.createIndexBuffer(backend::IndexFormat::U_SHORT, 6, backend::BufferUsage::STATIC);
    _command.updateIndexBuffer(indices, sizeof(indices));
  }

  CustomCommand _command;
  backend::ProgramState* _state = nullptr;
};

// A rectangle of one colour (the coloured layer, and the stencil shapes).
class ColorRect : public ProgramNode {
public:
  static ColorRect* create(const Size& size, const Color4F& color) {
    auto* node = new ColorRect();
    node->init();
    node->setContentSize(size);
    node->useProgram(backend::POSITION_UCOLOR);
    node->_state->setUniform(node->_state->getUniformLocation("u_color"), &color, sizeof(color));
    // Two floats per corner, anticlockwise from the bottom left, to match the stride of two floats
    // passed to setQuad().
    const float vertices[] = {0.0f, 0.0f, size.width, 0.0f, size.width, size.height, 0.0f, size.height};
    node->setQuad(vertices, sizeof(float) * 2);
    node->autorelease();
    return node;
  }
  void draw(Renderer* renderer, const Mat4& transform, uint32_t) override { queue(renderer, transform); }
};

// A rectangle shading from one colour at the bottom to another at the top.
class Gradient : public ProgramNode {
public:
  static Gradient* create(const Size& size, const Color4F& bottom, const Color4F& top) {
    auto* node = new Gradient();
    node->init();
    node->setContentSize(size);
    node->useProgram(backend::POSITION_COLOR);
    // The member order is the vertex layout handed to the program, and sizeof(Vertex) is its
    // stride, so a change here must agree with what POSITION_COLOR reads.
    struct Vertex {
      float x, y, z;
      Color4F color;
    };
    const Vertex vertices[] = {{0.0f, 0.0f, 0.0f, bottom},
                               {size.width, 0.0f, 0.0f, bottom},
                               {size.width, size.height, 0.0f, top},
                               {0.0f, size.height, 0.0f, top}};
    node->setQuad(vertices, sizeof(Vertex));
    node->autorelease();
    return node;
  }
  void draw(Renderer* renderer, const Mat4& transform, uint32_t) override { queue(renderer, transform); }
};

// A textured quad drawn through a quad command, batched by the renderer.
class TexturedQuad : public Node {
public:
  static TexturedQuad* create(const Size& size, Texture2D* texture) {
    auto* node = new TexturedQuad();
    node->init();
    node->setContentSize(size);
    node->_texture = texture;
    // Keeps the texture alive for as long as the command and program state refer to it; the
    // destructor releases it.
    texture->retain();
    node->_state = new backend::ProgramState(backend::Program::getBuiltinProgram(backend::POSITION_TEXTURE_COLOR));
    node->_state->setTexture(texture->getBackendTexture());
    node->_command.getPipelineDescriptor().programState = node->_state;
    // Corners, texture coordinates and the pointers below share one order: top left, bottom left,
    // top right, bottom right. Texture v is 0 at the top, so the first row of pixel data appears
    // at the quad's upper edge.
    const std::array<Vec2, 4> corners = {Vec2(0.0f, size.height), Vec2(0.0f, 0.0f), Vec2(size.width, size.height),
                                         Vec2(size.width, 0.0f)};
    const std::array<Vec2, 4> texCoords = {Vec2(0.0f, 0.0f), Vec2(0.0f, 1.0f), Vec2(1.0f, 0.0f), Vec2(1.0f, 1.0f)};
    V3F_C4B_T2F* vertices[] = {&node->_quad.tl, &node->_quad.bl, &node->_quad.tr, &node->_quad.br};
    for (size_t i = 0; i < 4; ++i) {
      vertices[i]->vertices = Vec3(corners[i].x, corners[i].y, 0.0f);
      vertices[i]->texCoords = texCoords[i];
    }
    node->autorelease();
    return node;
  }
  ~TexturedQuad() override {
    _state->release();
    _texture->release();
  }
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
    // Only the projection goes into the uniform. The node's transform is passed to the command
    // instead, so quads at different places can share the same matrix value; including it here too
    // would apply it twice.
    const Mat4 mvp = projection();
    _state->setUniform(_state->getUniformLocation(backend::Uniform::MVP_MATRIX), mvp.m, sizeof(mvp.m));
    _command.init(_globalZOrder, _texture, BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA},
                  &_quad, 1, transform, flags);
    renderer->addCommand(&_command);
  }

private:
  Texture2D* _texture = nullptr;
  backend::ProgramState* _state = nullptr;
  V3F_C4B_T2F_Quad _quad;
  QuadCommand _command;
};

// Draws its children only inside its stencil shape.
class StencilClip : public Node {
public:
  // The shape must not be null. It is retained but not added as a child, so Node::visit() does not
  // draw it as ordinary content.
  static StencilClip* create(Node* shape) {
    auto* node = new StencilClip();
    node->init();
    node->_shape = shape;
    shape->retain();
    node->autorelease();
    return node;
  }
  ~StencilClip() override { _shape->release(); }
  // The order is the mechanism: prepare the stencil, queue the shape, switch to testing, queue the
  // children, restore the state. The two later changes are callback commands because drawing
  // happens after this traversal; calling them directly would change the state before the shape is
  // drawn. The shape and children need the clip's global order, or sorting could move them out of
  // this bracket.
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
    if (!isVisible()) {
      return;
    }
    // The shape is visited by hand and needs the clip's own transform included; Node::visit()
    // below works that out for itself and so receives the parent's.
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    _stencil.onBeforeVisit(_globalZOrder);
    _shape->visit(renderer, transform, parentFlags);
    _afterDrawStencil.init(_globalZOrder);
    _afterDrawStencil.func = [this] { _stencil.onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencil);
    Node::visit(renderer, parentTransform, parentFlags);
    _afterVisit.init(_globalZOrder);
    _afterVisit.func = [this] { _stencil.onAfterVisit(); };
    renderer->addCommand(&_afterVisit);
  }

private:
  Node* _shape = nullptr;
  StencilStateManager _stencil;
  CallbackCommand _afterDrawStencil;
  CallbackCommand _afterVisit;
};

// An 8 x 8 checkerboard of magenta and white, sampled without filtering.
Texture2D* checkerTexture() {
  std::vector<uint8_t> pixels(8 * 8 * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &pixels[static_cast<size_t>((y * 8 + x) * 4)];
      // Halving the coordinates makes each square 2 x 2 pixels, four squares per side: x = 3, y =
      // 0 gives 1 + 0, which is odd and therefore white.
      const bool dark = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = dark ? 200 : 255;
      p[1] = dark ? 30 : 255;
      p[2] = dark ? 160 : 255;
      p[3] = 255;
    }
  }
  auto* texture = new Texture2D();
  texture->setNearestFiltering();
  texture->initWithData(pixels.data(), pixels.size(), backend::PixelFormat::RGBA8, backend::PixelFormat::RGBA8, 8, 8);
  texture->autorelease();
  return texture;
}

}  // namespace

Scene* createRenderCheckScene() {
  Director* director = Director::getInstance();
  const Size size = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();
  Scene* scene = Scene::create();

  // Added first so that the other nodes, at the same local order, are drawn over it.
  Node* layer = ColorRect::create(size, Color4F(0.12f, 0.2f, 0.38f, 1.0f));
  layer->setPosition(origin);
  scene->addChild(layer);

  // Cells of 40% with offsets of 5% and 55% leave margins: on a width of 1000 they span 50 to 450
  // and 550 to 950.
  const Size cell(size.width * 0.4f, size.height * 0.4f);
  Node* gradient = Gradient::create(cell, Color4F(0.9f, 0.15f, 0.1f, 1.0f), Color4F(1.0f, 0.85f, 0.2f, 1.0f));
  gradient->setPosition(origin + Vec2(size.width * 0.05f, size.height * 0.05f));
  scene->addChild(gradient);

  Node* quad = TexturedQuad::create(cell, checkerTexture());
  quad->setPosition(origin + Vec2(size.width * 0.55f, size.height * 0.55f));
  scene->addChild(quad);

  // The clip shape is a square tilted by 45 degrees; the content is a large green field with a
  // white bar, visible only inside the diamond.
  const float side = cell.height * 0.7f;
  Node* shape = ColorRect::create(Size(side, side), Color4F(1.0f, 1.0f, 1.0f, 1.0f));
  // The square turns about its lower left corner, which becomes the diamond's bottom tip. Half the
  // diagonal is side x 0.7071, so starting that far below the middle centres it: a cell 200 high
  // gives side 140, a tip at about 1 and a top at about 199.
  shape->setPosition(Vec2(cell.width * 0.5f, cell.height * 0.5f - side * 0.7071f));
  shape->setRotation(-45.0f);
  StencilClip* clip = StencilClip::create(shape);
  clip->setPosition(origin + Vec2(size.width * 0.55f, size.height * 0.05f));
  clip->addChild(ColorRect::create(cell, Color4F(0.2f, 0.75f, 0.3f, 1.0f)));
  Node* bar = ColorRect::create(Size(cell.width, cell.height * 0.15f), Color4F(1.0f, 1.0f, 1.0f, 1.0f));
  // Relative to the clip: in a cell 200 high the bar covers 90 to 120, crossing the diamond near
  // its widest part.
  bar->setPosition(Vec2(0.0f, cell.height * 0.45f));
  clip->addChild(bar);
  scene->addChild(clip);
  return scene;
}

}  // namespace ax
