// ax::ParticleSystem and ax::ParticleSystemQuad: a 2D particle emitter node.
//
// A system emits up to its total particle count, `emissionRate` a second while active, each
// living its life span (± variance) and moving in gravity mode (speed along an angle, gravity,
// radial and tangential acceleration) or radius mode (circling the source while the radius
// moves from its start to its end); colour, size and spin go linearly from their start to their
// end values. Random variances are drawn from the engine's random engine.
//
// Particles live in the world (free, 0), relative to the node's parent (relative, 1) or move with
// the node (grouped, 2). The quad system draws every particle as a quad of its texture in one
// quad command. Files are particle property lists (the keys in ParticleSystemQuad.cpp's table);
// a total count below 1 or above kMaxParticles is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "2d/BlendProtocol.h"
#include "2d/Forward.h"
#include "base/Color4F.h"
#include "base/Node.h"
#include "base/Value.h"
#include "renderer/TrianglesCommand.h"

namespace ax {

class ParticleSystem : public Node, public BlendProtocol {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    // A duration that never ends.
    static constexpr float kDurationInfinity = -1.0f;
    // Totals above this are refused.
    static constexpr int kMaxParticles = 10000;

    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // Radius mode.
        float angle = 0.0f;
        float degreesPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };

    ~ParticleSystem() override;

    // Restarts: active, elapsed time 0, every particle's life 0 (they go at the next update).
    void start();
    // Stops emitting; living particles go on until their lives end.
    void stopSystem();
    // Drops every particle.
    void resetSystem();
    bool isActive() const { return _isActive; }
    bool isFull() const { return _particleCount == _totalParticles; }
    int getParticleCount() const { return _particleCount; }
    const std::vector<Particle>& getParticles() const { return _particles; }

    // Advances emission and every particle by dt seconds.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    int getTotalParticles() const { return _totalParticles; }
    // Refused (with a log line, the count unchanged) below 1 or above kMaxParticles.
    bool setTotalParticles(int total);
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    float getDuration() const { return _duration; }
    float getEmissionRate() const { return _emissionRate; }
    Mode getEmitterMode() const { return _emitterMode; }
    float getLife() const { return _life; }
    const Vec2& getGravity() const { return _gravity; }
    const Color4F& getStartColor() const { return _startColor; }
    const Color4F& getEndColor() const { return _endColor; }
    float getStartSize() const { return _startSize; }
    void setAutoRemoveOnFinish(bool remove) { _isAutoRemoveOnFinish = remove; }

    // Reads a particle dictionary; `folder` resolves a relative texture file name. False (with a
    // log line) for an absurd count or when no texture can be made.
    bool initWithDictionary(const ValueMap& dictionary, std::string_view folder);

protected:
    ParticleSystem();
    bool initWithTotalParticles(int total);
    bool addParticle();
    void initParticle(Particle& particle);
    // The quads of the living particles, in the node's space.
    virtual void updateParticleQuads() {}

    friend struct ParticleKeys;
    std::vector<Particle> _particles;
    int _particleCount = 0;
    int _totalParticles = 0;
    bool _isActive = true;
    bool _isAutoRemoveOnFinish = false;
    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc;
    bool _opacityModifyRGB = false;

    float _duration = kDurationInfinity;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    Vec2 _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;
    bool _rotationIsDir = false;
    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    bool _yCoordFlipped = false;
    PositionType _positionType = PositionType::FREE;
};

class ParticleSystemQuad : public ParticleSystem {
public:
    // The system of the particle file, autoreleased; null (with a log line) when it cannot be read.
    static ParticleSystemQuad* create(std::string_view plistFile);
    // An empty system for `total` particles, autoreleased; null for an absurd count.
    static ParticleSystemQuad* createWithTotalParticles(int total);
    // The system of a dictionary already read, autoreleased.
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    ~ParticleSystemQuad() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

protected:
    ParticleSystemQuad();
    void updateParticleQuads() override;

    std::vector<V3F_C4B_T2F_Quad> _quads;
    struct DrawState;
    std::unique_ptr<DrawState> _drawState;
};

}  // namespace ax
