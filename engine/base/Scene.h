// ax::Scene: the root of what the director runs.
//
// A scene owns a default camera (made by init, kept across removeAllChildren), keeps the list
// of the cameras inside it, sorted by depth when needed, and renders its whole tree once per
// visible camera with that camera's view-projection loaded. It keeps its default camera in
// step with the director's projection.
#pragma once

#include <vector>

#include "base/Node.h"

namespace ax {

class BaseLight;
class Camera;
class EventCustom;
class EventListenerCustom;

class Scene : public Node {
public:
    // A new scene, initialised with init and autoreleased; null when init fails.
    static Scene* create();

    ~Scene() override;

    // "<Scene | tag = <tag>>"
    std::string description() const override;
    // Removes every child, then puts the default camera back as the only child.
    void removeAllChildren() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Visits the tree once per visible camera, with the director's renderer and model-view top,
    // without drawing the queued commands.
    void visit() override;
    // Makes the default camera (once) and takes the window size as content size.
    bool init() override;

    // Draws the tree once per visible camera in depth order: the camera's projection loaded,
    // its viewport applied and background cleared, the tree visited, the commands drawn.
    // eyeProjection may be null.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection);

    // The cameras in this scene, sorted by depth (ties in joining order). The pointers are not
    // retained: valid while the cameras stay in the running scene.
    const std::vector<Camera*>& getCameras();
    // The lights inside the scene in the order they entered (not retained: a light leaves the list
    // when it exits the scene).
    std::vector<BaseLight*>& getLights() { return _lights; }
    const std::vector<BaseLight*>& getLights() const { return _lights; }
    // The camera made by init, or null.
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // Resets the default camera to the director's projection.
    void onProjectionChanged(EventCustom* event);

protected:
    Scene();

    friend class Camera;
    // Which visit each camera pass makes.
    enum class CameraPass { Render, Visit };
    void runCameraPasses(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection, CameraPass pass);

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    EventListenerCustom* _projectionListener = nullptr;
    std::vector<BaseLight*> _lights;
};

}  // namespace ax
