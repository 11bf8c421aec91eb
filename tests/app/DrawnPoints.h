// Where things are drawn, read back from the drawn nodes themselves, never from a formula of the
// map: the middle of a node's picture in the world, through the camera that draws it, to the
// view's points and on to the pixels of the window's frame (y downwards).
#pragma once

#include "base/Camera.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "base/Node.h"

#include <string>

namespace drawnpoints {

// A view point (design units, y up) as a pixel of the frame.
inline ax::Vec2 framePixel(ax::Vec2 viewPoint)
{
    const ax::Director* director = ax::Director::getInstance();
    return director->getOpenGLView()->toFramePixels(director->convertToUI(viewPoint));
}

// The pixel of the frame where the middle of `node`'s content shows; `camera` is the camera that
// draws it (null: the windows' default camera, whose world is the view's points).
inline ax::Vec2 drawnPixel(const ax::Node& node, const ax::Camera* camera)
{
    const ax::Size size = node.getContentSize();
    const ax::Vec2 world = node.convertToWorldSpace(ax::Vec2(size.width * 0.5f, size.height * 0.5f));
    return framePixel(camera != nullptr ? camera->projectGL(ax::Vec3(world.x, world.y, 0.0f)) : world);
}

// The first node named `name` under `root` that is shown (it and every parent visible): a list's
// rows are clones of a hidden template that keeps their name, and a tap where the template stands
// reaches no row.
inline ax::Node* findShown(ax::Node* root, const std::string& name)
{
    if (root == nullptr || !root->isVisible())
        return nullptr;
    if (root->getName() == name)
        return root;
    for (ax::Node* child : root->getChildren())
        if (ax::Node* found = findShown(child, name))
            return found;
    return nullptr;
}

} // namespace drawnpoints
