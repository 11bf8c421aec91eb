/*
 * Builds lights and keeps the scene's list of them current. Each create function passes a new
 * light through made, which initialises and autoreleases it, and sets its properties only if that
 * succeeded. Entering a scene adds the light to the list and leaving removes it. Direction is not
 * stored: it is turned into a rotation and read back from the world transform.
 */
#include "3d/Light3D.h"

#include "base/Scene.h"

#include <algorithm>
#include <cmath>

namespace ax {

namespace light3d {

template <typename Light>
Light* made(Light* light)
{
    if (!light->init()) {
        // Deleted directly, because the light has not been handed to the autorelease pool yet.
        delete light;
        return nullptr;
    }
    light->autorelease();
    return light;
}

} // namespace light3d

// --- Base ------------------------------------------------------------------------------------

Vec3 BaseLight::colorValue() const
{
    const Color3B& color = getDisplayedColor();
    // The result is not clamped: a channel of 255 at intensity 2 gives 2.0.
    return Vec3(color.r / 255.0f * _intensity, color.g / 255.0f * _intensity, color.b / 255.0f * _intensity);
}

void BaseLight::onEnter()
{
    // The search keeps a light that is already listed from being added twice.
    if (Scene* scene = getScene()) {
        auto& lights = scene->getLights();
        if (std::find(lights.begin(), lights.end(), this) == lights.end())
            lights.push_back(this);
    }
    Node::onEnter();
}

void BaseLight::onExit()
{
    if (Scene* scene = getScene()) {
        auto& lights = scene->getLights();
        if (const auto found = std::find(lights.begin(), lights.end(), this); found != lights.end())
            lights.erase(found);
    }
    Node::onExit();
}

// An unrotated light points along negative z, matching directionInWorld. The direction need not
// have unit length, as atan2 uses only ratios: (-1, 0, 0) and (-2, 0, 0) both give 90 degrees
// about y.
void BaseLight::setRotationFromDirection(const Vec3& direction)
{
    constexpr float kDegrees = 57.29578f;
    const float projected = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    const float aboutY = std::atan2(-direction.x, -direction.z) * kDegrees;
    const float aboutX = -std::atan2(-direction.y, projected) * kDegrees;
    setRotation3D(Vec3(aboutX, aboutY, 0.0f));
}

Vec3 BaseLight::directionInWorld() const
{
    const Mat4 world = getNodeToWorldTransform();
    // The negated third column; it keeps any scale of the node, so it may not have unit length.
    return Vec3(-world.m[8], -world.m[9], -world.m[10]);
}

// --- The four kinds --------------------------------------------------------------------------

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color)
{
    auto* light = light3d::made(new DirectionLight());
    if (light != nullptr) {
        light->setRotationFromDirection(direction);
        light->setColor(color);
    }
    return light;
}

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range)
{
    auto* light = light3d::made(new PointLight());
    if (light != nullptr) {
        light->setPosition3D(position);
        light->setColor(color);
        light->_range = range;
    }
    return light;
}

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range)
{
    auto* light = light3d::made(new SpotLight());
    if (light != nullptr) {
        light->setRotationFromDirection(direction);
        light->setPosition3D(position);
        light->setColor(color);
        light->setInnerAngle(innerAngle);
        light->setOuterAngle(outerAngle);
        light->_range = range;
    }
    return light;
}

// Angles are in radians, as std::cos expects. Set them through these functions, so that the stored
// cosine stays in step.
void SpotLight::setInnerAngle(float angle)
{
    _innerAngle = angle;
    _innerAngleCos = std::cos(angle);
}

void SpotLight::setOuterAngle(float angle)
{
    _outerAngle = angle;
    _outerAngleCos = std::cos(angle);
}

AmbientLight* AmbientLight::create(const Color3B& color)
{
    auto* light = light3d::made(new AmbientLight());
    if (light != nullptr)
        light->setColor(color);
    return light;
}

} // namespace ax
