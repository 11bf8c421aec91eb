// ax::FxParticleSystem3D: the node a 3D effect is placed as. The system made from a particle script
// holds techniques as child nodes; a technique is the same class and does the work: it owns the
// emitters, affectors, observers, behaviour templates, the render and the particle pools, and steps
// them every frame. Techniques and emitters can be emitted themselves and then live as particles
// of the technique that emits them, stepped from inside its passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tsl/robin_map.h>

#include "base/Quaternion.h"
#include "base/Vec3.h"
#include "particle3d/DataPool.h"
#include "particle3d/FxComponents.h"
#include "particle3d/FxParticle3D.h"
#include "particle3d/FxScriptTranslator.h"
#include "particle3d/ParticleSystem3D.h"

namespace ax {

// Every record of every pool of the system is an FxParticle3D.
using FxParticlePool = DataPool<Particle3D>;

class FxParticleSystem3D : public ParticleSystem3D {
public:
    // Quotas above these would fill absurd pools at the first step; scripts asking for more are refused.
    static constexpr uint32_t kMaxParticleQuota = 65536;
    static constexpr uint32_t kMaxEmittedQuota = 1024;

    static FxParticleSystem3D* createEmpty();
    // Null when the script cannot be found, read or compiled, or compiles to nothing.
    static FxParticleSystem3D* create(const std::string& scriptFile, const std::string& materialFile);
    // Loads the materials of the folder next to the script's folder first.
    static FxParticleSystem3D* create(const std::string& scriptFile);
    // Forgets which material folders were walked (tests and the director's reset).
    static void purgeLoadedMaterialFolders();

    FxParticleSystem3D();
    ~FxParticleSystem3D() override;

    bool initWithFiles(const std::string& scriptFile, const std::string& materialFile);
    bool initWithFiles(const std::string& scriptFile);

    // --- Components ----------------------------------------------------------------------------
    // Only the script-driven components: the step calls their own hooks.
    void addAffector(FxAffector* affector) { ParticleSystem3D::addAffector(affector); }
    void setRender(FxRender* render) { ParticleSystem3D::setRender(render); }
    void addEmitter(FxEmitter* emitter);
    void addObserver(FxObserver* observer);
    void addBehaviourTemplate(FxBehaviour* behaviour);
    FxEmitter* findEmitter(const std::string& name) const;
    FxAffector* findAffector(const std::string& name) const;
    FxObserver* findObserver(const std::string& name) const;
    // Not owned: the listener removes itself.
    void addListener(FxListener* listener);
    void removeListener(FxListener* listener);
    const std::vector<FxEmitter*>& getEmitters() const { return _emitters; }
    const std::vector<FxObserver*>& getObservers() const { return _observers; }

    // --- Lifecycle -----------------------------------------------------------------------------
    void startSystem() override;
    void stopSystem() override;
    void pauseSystem() override;
    void resumeSystem() override;
    int getAliveParticleCount() const override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual FxParticleSystem3D* clone();
    virtual void copyAttributesTo(FxParticleSystem3D* target);

    void prepare();
    void unPrepare();

    // --- Step ----------------------------------------------------------------------------------
    void advance(float dt);
    void preUpdatePass(float dt);
    void particlePass(float dt);
    void postUpdatePass(float dt);
    void processPool(FxParticlePool& pool, bool& firstActiveParticle, bool& firstParticle, float dt);
    void emitParticles(FxEmitter* emitter, uint32_t requested, float dt);
    void emitImmediately(FxEmitter* emitter, uint32_t requested);
    void applyMotion(FxParticle3D* particle, float dt, const Vec3& scale);
    void applyRotationOffset(Vec3& position) const;
    void propagateRescale(const Vec3& scale);

    Vec3 getDerivedPosition() const;
    Quaternion getDerivedOrientation() const;
    Vec3 getDerivedScale() const;

    // --- Settings ------------------------------------------------------------------------------
    float getScaleVelocity() const { return _scaleVelocity; }
    void setScaleVelocity(float factor) { _scaleVelocity = factor; }
    float getDefaultParticleWidth() const { return _defaultParticleWidth; }
    void setDefaultParticleWidth(float width) { _defaultParticleWidth = width; }
    float getDefaultParticleHeight() const { return _defaultParticleHeight; }
    void setDefaultParticleHeight(float height) { _defaultParticleHeight = height; }
    float getDefaultParticleDepth() const { return _defaultParticleDepth; }
    void setDefaultParticleDepth(float depth) { _defaultParticleDepth = depth; }
    float getMaxVelocity() const { return _maxVelocity; }
    void setMaxVelocity(float velocity) {
        _maxVelocity = velocity;
        _maxVelocitySet = true;
    }
    uint32_t getEmittedEmitterQuota() const { return _emittedEmitterQuota; }
    void setEmittedEmitterQuota(uint32_t quota) { _emittedEmitterQuota = quota; }
    uint32_t getEmittedSystemQuota() const { return _emittedSystemQuota; }
    void setEmittedSystemQuota(uint32_t quota) { _emittedSystemQuota = quota; }
    const std::string& getMaterialName() const { return _materialName; }
    void setMaterialName(const std::string& name) { _materialName = name; }
    bool isMarkedForEmission() const { return _markedForEmission; }
    void setMarkedForEmission(bool flag) { _markedForEmission = flag; }
    FxParticleSystem3D* getParentSystem() const { return _parentSystem; }
    float getTimeElapsedSinceStart() const { return _timeElapsedSinceStart; }
    const Vec3& getLatestPositionDiff() const { return _latestPositionDiff; }
    bool isPrepared() const { return _prepared; }
    FxParticlePool& getVisualPool() { return _particlePool; }
    tsl::robin_map<std::string, FxParticlePool>& getEmittedEmitterPools() { return _emittedEmitterPools; }
    tsl::robin_map<std::string, FxParticlePool>& getEmittedSystemPools() { return _emittedSystemPools; }

    // The techniques among the children, gathered first: stepping or un-preparing one can take the
    // nodes its render placed beside it (a ribbon trail's) out of the children a caller would walk.
    std::vector<FxParticleSystem3D*> techniques() const;

private:
    bool loadScript(const std::string& scriptFile);
    void notifyComponents(bool start);
    void fillPools();
    void notifyListenersUnprepared();
    void emitIntoPool(FxParticlePool& pool, FxEmitter* emitter, uint32_t requested, float dt);
    FxParticlePool* poolFor(const FxEmitter* emitter);
    FxRender* fxRender() const { return static_cast<FxRender*>(_render); }
    template <typename F>
    void forEachAffector(F&& f) const {
        for (Particle3DAffector* affector : _affectors) f(static_cast<FxAffector*>(affector));
    }

    std::vector<FxEmitter*> _emitters;
    std::vector<FxObserver*> _observers;
    tsl::robin_map<std::string, FxParticlePool> _emittedEmitterPools;
    tsl::robin_map<std::string, FxParticlePool> _emittedSystemPools;
    uint32_t _emittedEmitterQuota = 50;
    uint32_t _emittedSystemQuota = 10;
    std::vector<FxBehaviour*> _behaviourTemplates;
    std::vector<FxListener*> _listeners;
    bool _prepared = false;
    bool _poolsPrepared = false;
    float _scaleVelocity = 1;
    float _timeElapsedSinceStart = 0;
    Quaternion _rotationOffset;
    Vec3 _rotationCentre;
    float _defaultParticleWidth = 50;
    float _defaultParticleHeight = 50;
    float _defaultParticleDepth = 50;
    float _maxVelocity = 9999;
    bool _maxVelocitySet = false;
    std::string _materialName;
    bool _markedForEmission = false;
    Vec3 _latestPositionDiff;
    Vec3 _lastDerivedPosition;
    Quaternion _lastDerivedOrientation;
    FxParticleSystem3D* _parentSystem = nullptr;  // not retained
};

// Fills the system from a top-level block: its name, scale, speed factor and techniques.
class FxParticleSystem3DTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxParticleSystem3D* system = nullptr;
};

// Makes one technique per "technique" block under the system and configures it.
class FxTechniqueTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxParticleSystem3D* technique = nullptr;
};

}  // namespace ax
