// Lights of the 3D scene: nodes that file themselves with the scene they enter, so that mesh nodes
// find them before each draw. Position and direction come from the node's transform, the colour is
// the node's colour; a light adds an intensity, an on/off switch and a flag matched against a mesh
// node's light mask. A mesh takes the first qualifying directional, point and spot light and the
// sum of the ambient ones.
#pragma once

#include "base/Color3B.h"
#include "base/Node.h"
#include "base/Vec3.h"

#include <cstdint>

namespace ax {

enum class LightType : std::int32_t { DIRECTIONAL = 0, POINT = 1, SPOT = 2, AMBIENT = 3 };

class BaseLight : public Node {
public:
    virtual LightType getLightType() const = 0;

    float getIntensity() const { return _intensity; }
    void setIntensity(float intensity) { _intensity = intensity; }
    std::int32_t getLightFlag() const { return _lightFlag; }
    void setLightFlag(std::int32_t flag) { _lightFlag = flag; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    /// Enabled and sharing a bit with the mask.
    bool qualifiesFor(std::uint32_t lightMask) const
    {
        return _enabled && (static_cast<std::uint32_t>(_lightFlag) & lightMask) != 0;
    }
    /// The displayed colour as 0..1 floats times the intensity.
    Vec3 colorValue() const;

    /// Files the light with its scene (once), then enters.
    void onEnter() override;
    /// Takes the light out of its scene's list, then exits.
    void onExit() override;

protected:
    BaseLight() = default;
    /// Turns the node so that its -Z axis points along `direction`.
    void setRotationFromDirection(const Vec3& direction);
    /// The node's -Z axis in world space (not normalised).
    Vec3 directionInWorld() const;

private:
    float _intensity = 1.0f;
    std::int32_t _lightFlag = 1;
    bool _enabled = true;
};

class DirectionLight : public BaseLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);
    LightType getLightType() const override { return LightType::DIRECTIONAL; }
    Vec3 getDirectionInWorld() const { return directionInWorld(); }
    void setDirection(const Vec3& direction) { setRotationFromDirection(direction); }
};

class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);
    LightType getLightType() const override { return LightType::POINT; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

private:
    float _range = 0.0f;
};

class SpotLight : public BaseLight {
public:
    /// Angles in radians, measured from the light's axis.
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range);
    LightType getLightType() const override { return LightType::SPOT; }
    Vec3 getDirectionInWorld() const { return directionInWorld(); }
    float getRange() const { return _range; }
    float getInnerAngle() const { return _innerAngle; }
    float getInnerAngleCos() const { return _innerAngleCos; }
    float getOuterAngle() const { return _outerAngle; }
    float getOuterAngleCos() const { return _outerAngleCos; }
    void setInnerAngle(float angle);
    void setOuterAngle(float angle);

private:
    float _range = 0.0f;
    float _innerAngle = 0.0f;
    float _innerAngleCos = 1.0f;
    float _outerAngle = 0.0f;
    float _outerAngleCos = 1.0f;
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);
    LightType getLightType() const override { return LightType::AMBIENT; }
};

} // namespace ax
