#include "base/Scene.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/Autoreleased.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/DirectorInstance.h"
#include "base/DirectorServices.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"

namespace ax {

Scene::Scene() {
    // The node's constructor took the director's dispatcher.
    if (EventDispatcher* dispatcher = _eventDispatcher) {
        _projectionListener = dispatcher->addCustomEventListener(
            "director_projection_changed", [this](EventCustom* event) { onProjectionChanged(event); });
        if (_projectionListener) {
            _projectionListener->retain();
        }
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    Camera::setVisitingCamera(nullptr);
}

Scene::~Scene() {
    if (_projectionListener) {
        // The handler was filed with the dispatcher this node took from its director; the node's
        // own reference keeps that alive past the director's end, when asking for the director
        // would make a new one. A director of the moment is asked only if it exists, for a
        // dispatcher given to the node since (a dispatcher not holding the handler ignores it).
        if (_eventDispatcher) {
            _eventDispatcher->removeEventListener(_projectionListener);
        }
        if (Director* director = detail::existingDirector()) {
            EventDispatcher* current = director->getEventDispatcher();
            if (current != nullptr && current != _eventDispatcher) {
                current->removeEventListener(_projectionListener);
            }
        }
        _projectionListener->release();
        _projectionListener = nullptr;
    }
    // Cameras that outlive the scene must not reach back into it.
    for (Camera* camera : _cameras) {
        camera->forgetScene(this);
    }
    _cameras.clear();
    _lights.clear();
    if (_defaultCamera) {
        _defaultCamera->release();
        _defaultCamera = nullptr;
    }
}

Scene* Scene::create() {
    auto* scene = new Scene();
    return detail::autoreleaseIf(scene, scene->init());
}

bool Scene::init() {
    const Size size = Director::getInstance()->getWinSize();
    if (_defaultCamera == nullptr) {
        // The scene keeps its own reference too, so that removing the camera by hand cannot
        // leave the projection handler with a dangling pointer.
        _defaultCamera = Camera::create();
        _defaultCamera->retain();
        addChild(_defaultCamera);
    }
    setContentSize(size);
    return true;
}

std::string Scene::description() const {
    return fmt::format("<Scene | tag = {}>", _tag);
}

const std::vector<Camera*>& Scene::getCameras() {
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
            return a->getRenderOrder() < b->getRenderOrder();
        });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection) {
    runCameraPasses(renderer, eyeTransform, eyeProjection, CameraPass::Render);
}

void Scene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Node::visit(renderer, parentTransform, parentFlags);
}

void Scene::visit() {
    runCameraPasses(Director::getInstance()->getRenderer(), Mat4::IDENTITY, nullptr, CameraPass::Visit);
}

void Scene::runCameraPasses(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection,
                            CameraPass pass) {
    // A copy: the passes may rebuild the scene's own transform.
    const Mat4 transform = getNodeToParentTransform();
    const Mat4 inverseEye = eyeTransform.getInversed();
    // A pass may add or remove cameras: walk a copy and skip cameras that left meanwhile.
    const std::vector<Camera*> cameras = getCameras();
    Director* director = Director::getInstance();
    for (Camera* camera : cameras) {
        if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) {
            continue;
        }
        if (!camera->isVisible()) {
            continue;
        }
        camera->retain();
        Camera::setVisitingCamera(camera);
        if (eyeProjection) {
            camera->setAdditionalProjection(*eyeProjection * camera->getProjectionMatrix().getInversed());
        }
        camera->setAdditionalTransform(inverseEye);
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
        camera->apply();
        camera->clearBackground();
        if (pass == CameraPass::Render) {
            visit(renderer, transform, 0);
            RenderServices* render = director->getRenderServices();
            if (renderer && render) {
                render->render(renderer);
            }
        } else {
            Node::visit();
        }
        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        camera->release();
    }
    Camera::setVisitingCamera(nullptr);
}

void Scene::removeAllChildren() {
    Camera* camera = _defaultCamera;
    if (camera) {
        camera->retain();
    }
    Node::removeAllChildrenWithCleanup(true);
    if (camera) {
        addChild(camera);
        camera->release();
    }
}

void Scene::onProjectionChanged(EventCustom* event) {
    if (_defaultCamera) {
        _defaultCamera->initDefault();
    }
}

}  // namespace ax
