// A scene that exercises the drawing path end to end: a coloured layer over the whole view, a
// gradient, a textured quad drawn through the renderer's quad command, and a node clipped by a
// stencil shape. The renderer's reference-image test draws it, and the program shows it with
// "--render-check", so a screenshot tells at a glance whether drawing works.
#pragma once

namespace ax {

class Scene;

// A new scene (autoreleased) laid out over the director's visible size.
Scene* createRenderCheckScene();

}  // namespace ax
