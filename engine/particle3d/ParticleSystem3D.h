// ax::ParticleSystem3D: the frame of a 3D particle effect, a node that owns a pool of particle
// records, one emitter, a list of affectors and one render, and is stopped, running or paused.
// The script-driven system derives from it and overrides most of it; the plain behaviour here is
// the fallback its components build on.
#pragma once

#include <cstdint>
#include <vector>

#include "2d/BlendProtocol.h"
#include "base/Node.h"
#include "base/Object.h"
#include "base/Vec3.h"
#include "particle3d/DataPool.h"
#include "particle3d/Particle3D.h"
#include "renderer/Material.h"

namespace ax {

class ParticleSystem3D;
class Renderer;

class Particle3DEmitter : public Object {
public:
    virtual void updateEmitter(Particle3D* particle, float dt);
    virtual void emit(int count);

    ParticleSystem3D* particleSystem = nullptr;  // the owner, not retained
    bool enabled = true;
};

class Particle3DAffector : public Object {
public:
    virtual void updateAffector(Particle3D* particle, float dt);

    ParticleSystem3D* particleSystem = nullptr;  // the owner, not retained
    bool enabled = true;
};

class Particle3DRender : public Object {
public:
    Particle3DRender();

    virtual void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) = 0;
    virtual void notifyStart() { isVisible = true; }
    virtual void notifyStop() { isVisible = false; }
    virtual void notifyRescaled(const Vec3& scale) { rendererScale = scale; }
    virtual void reset() {}

    void setDepthTest(bool flag);
    void setDepthWrite(bool flag);
    // The blend factors of the state block only.
    void setBlendFunc(const BlendFunc& factors) { renderState.setBlendFunc(factors); }
    // Everything but the owning system.
    void copyAttributesTo(Particle3DRender* other) const;

    ParticleSystem3D* particleSystem = nullptr;  // the owner, not retained
    RenderStateBlock renderState;
    bool isVisible = true;
    Vec3 rendererScale{1, 1, 1};
    bool depthTest = true;
    bool depthWrite = false;
};

class ParticleSystem3D : public Node, public BlendProtocol {
public:
    enum class State : int32_t { Stopped = 0, Running = 1, Paused = 2 };

    ParticleSystem3D() = default;
    // Releases the components; the particles still pooled belong to the subclass.
    ~ParticleSystem3D() override;

    void setBlendFunc(const BlendFunc& factors) override { _blendFunc = factors; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    virtual void startSystem();
    virtual void stopSystem();
    virtual void pauseSystem();
    virtual void resumeSystem();
    // 0 here: only a subclass that counts its pools draws.
    virtual int getAliveParticleCount() const { return 0; }

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setEmitter(Particle3DEmitter* emitter);
    Particle3DEmitter* getEmitter() const { return _emitter; }
    // Null clears the render.
    void setRender(Particle3DRender* render);
    Particle3DRender* getRender() const { return _render; }
    // Null and duplicates are ignored.
    void addAffector(Particle3DAffector* affector);
    void removeAllAffectors();
    const std::vector<Particle3DAffector*>& getAffectors() const { return _affectors; }

    State getState() const { return _state; }
    void setParticleQuota(uint32_t quota) { _particleQuota = quota; }
    uint32_t getParticleQuota() const { return _particleQuota; }
    void setKeepLocal(bool flag) { _keepLocal = flag; }
    bool isKeepLocal() const { return _keepLocal; }
    void setEnabled(bool flag) { _enabled = flag; }
    bool isEnabled() const { return _enabled; }
    DataPool<Particle3D>& getParticlePool() { return _particlePool; }

protected:
    State _state = State::Stopped;
    Particle3DEmitter* _emitter = nullptr;
    std::vector<Particle3DAffector*> _affectors;
    Particle3DRender* _render = nullptr;
    DataPool<Particle3D> _particlePool;
    uint32_t _particleQuota = 0;
    BlendFunc _blendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    bool _keepLocal = false;
    bool _enabled = true;
};

}  // namespace ax
