#include "base/Scene.h"

namespace ax {

Scene* Scene::create() {
  auto* scene = new Scene();
  scene->autorelease();
  return scene;
}

Scene::~Scene() = default;

void Scene::render(Renderer*, const Mat4&, const Mat4*) {}

}  // namespace ax
