// Fixtures of the 3D scene tests. GpuFixture gives a GPU device (headless, EGL) for program
// states and buffers; Scene3DFixture runs a scene through the director with a perspective camera
// at (0, 0, 6) looking down -Z, so meshes and lights meet as they do in the program. Both forget
// the model cache and the built-in materials afterwards: their GPU objects end with the device.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "3d/Bundle3DData.h"
#include "3d/MeshMaterial.h"
#include "3d/MeshRenderer.h"
#include "base/AutoreleasePool.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/Scene.h"
#include "engine/renderer/ReferencePicture.h"
#include "engine/renderer/RenderFixture.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/backend/ProgramManager.h"

namespace ax::testing {

inline std::string sampleModel(const std::string& name) { return std::string(VANDREL_SAMPLE_MODELS) + name; }
inline std::string testData(const std::string& name) { return std::string(std::getenv("VANDREL_TEST_DATA")) + name; }

// A mesh of position (3 floats), normal (3) and texture coordinate (2): a unit square in z = 0
// facing +z, split into the given number of parts (each the whole square).
inline MeshData squareMesh(int parts = 1, bool normals = true) {
  MeshData mesh;
  mesh.attributes.push_back({1, 0});
  if (normals) {
    mesh.attributes.push_back({1, 6});
  }
  mesh.attributes.push_back({2, 2});
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (const auto& c : corners) {
    mesh.vertices.insert(mesh.vertices.end(), {c[0], c[1], 0.0f});
    if (normals) {
      mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f, 1.0f});
    }
    mesh.vertices.insert(mesh.vertices.end(), {c[0] + 0.5f, c[1] + 0.5f});
  }
  for (int p = 0; p < parts; ++p) {
    IndexArray indices;
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
      indices.push_back(i);
    }
    mesh.partIndices.push_back(std::move(indices));
  }
  return mesh;
}

class GpuFixture : public RenderFixture {
protected:
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    MeshRendererCache::destroyInstance();
    MeshMaterial::releaseBuiltInMaterials();
    RenderFixture::TearDown();
  }
};

class Scene3DFixture : public ::testing::Test {
protected:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 96;

  void SetUp() override {
    director = Director::getInstance();
    view = GLViewImpl::createWithRect("scene3d", Rect(0, 0, kWidth, kHeight));
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    scene = Scene::create();
    camera = Camera::createPerspective(50.0f, float(kWidth) / kHeight, 0.5f, 100.0f);
    camera->setCameraFlag(CameraFlag::USER1);
    camera->setDepth(1);
    camera->setPosition3D(Vec3(0.0f, 0.0f, 6.0f));
    scene->addChild(camera);
    content = Node::create();
    scene->addChild(content);
    director->runWithScene(scene);
    director->mainLoop(0.016f);
  }

  void TearDown() override {
    director->mainLoop(0.016f);
    Director::destroyInstance();
    MeshRendererCache::destroyInstance();
    MeshMaterial::releaseBuiltInMaterials();
    backend::ProgramManager::destroyInstance();
  }

  // Adds a node under the camera's view (camera mask USER1, also for its children).
  template <typename N>
  N* show(N* node) {
    content->addChild(node);
    node->setCameraMask(static_cast<uint16_t>(CameraFlag::USER1), true);
    return node;
  }

  void frames(int count = 2) {
    for (int i = 0; i < count; ++i) {
      director->mainLoop(0.016f);
    }
  }

  const Drawable& drawn() const { return static_cast<EAGLView*>(view->getEAGLView())->getDrawable(); }

  Rgba pixel(int x, int y) const {
    const uint32_t value = drawn().getPixel(x, y);
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  }

  void expectPicture(const std::string& name) {
    expectMatchesReferencePicture(drawn(), testData("render/3d/" + name + ".png"));
  }

  Director* director = nullptr;
  GLView* view = nullptr;
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  Node* content = nullptr;
};

}  // namespace ax::testing

namespace ax::testing {

// The floats a program state holds for a uniform (empty when the program lacks it).
inline std::vector<float> uniformFloats(const backend::ProgramState* state, const char* name, size_t count) {
  const backend::UniformLocation location = state->getUniformLocation(name);
  for (int stage = 0; stage < 2; ++stage) {
    if (location.stages[stage].location < 0) {
      continue;
    }
    size_t size = 0;
    const uint8_t* base =
        stage == 0 ? state->getVertexUniformBuffer(size) : state->getFragmentUniformBuffer(size);
    std::vector<float> values(count);
    std::memcpy(values.data(), base + location.stages[stage].location + location.stages[stage].offset,
                count * sizeof(float));
    return values;
  }
  return {};
}

// A renderer whose building steps a test can call with records of its own.
class BuildableRenderer : public MeshRenderer {
public:
  static BuildableRenderer* make() {
    auto* renderer = new BuildableRenderer();
    renderer->init();
    renderer->autorelease();
    return renderer;
  }
  using MeshRenderer::buildFromData;
  using MeshRenderer::chooseBuiltInMaterials;
};

// One node with one part over the first mesh, optionally skinned by bones of those names.
inline void oneNodeModel(NodeDatas& nodes, const std::vector<std::string>& bones = {}) {
  auto node = std::make_unique<NodeData>();
  node->id = "node";
  auto part = std::make_unique<ModelData>();
  part->bones = bones;
  part->invBindPoses.assign(bones.size(), Mat4());
  node->parts.push_back(std::move(part));
  nodes.nodes.push_back(std::move(node));
}

}  // namespace ax::testing
