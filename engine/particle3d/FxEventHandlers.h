// ax::FxEventHandler: what an observer does when its condition holds; the seven handler types run
// an affector once, switch a component, expire, freeze, place new particles at, or scale a
// particle, or stop the whole system. ax::FxEventHandlerManager makes them by type name;
// ax::FxEventHandlerTranslator builds them from "handler" blocks inside observers.
#pragma once

#include <cstdint>
#include <string>

#include "base/Object.h"
#include "base/Vec3.h"
#include "particle3d/FxParticle3D.h"
#include "particle3d/FxScriptTranslator.h"
#include "particle3d/FxTypeManager.h"

namespace ax {

class FxEmitter;
class FxObserver;

class FxEventHandler : public Object {
public:
    using ContextType = FxEventHandler;

    virtual void notifyRescaled(const Vec3& scale) { eventHandlerScale = scale; }
    // The action; the particle is null for observers that fire once a frame.
    virtual void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) = 0;
    virtual void copyAttributesTo(FxEventHandler* target);

    FxObserver* parentObserver = nullptr;  // not retained
    std::string eventHandlerType;
    std::string name;
    Vec3 eventHandlerScale{1, 1, 1};
};

enum class FxComponentType : int32_t { Technique = 2, Emitter = 3, Affector = 4, Observer = 5 };

// Runs the named affector on the particle, with its step hooks around it when prePost is set.
class FxDoAffectorEventHandler : public FxEventHandler {
public:
    void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxEventHandler* target) override;
    void setForceAffector(const std::string& affectorName) { forceAffector = affectorName; }

    std::string forceAffector;
    bool prePost = false;
};

class FxDoEnableComponentEventHandler : public FxEventHandler {
public:
    void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxEventHandler* target) override;
    void setComponentType(FxComponentType type) { componentType = type; }

    std::string componentName;
    FxComponentType componentType = FxComponentType::Emitter;
    bool componentEnabled = true;
};

class FxDoExpireEventHandler : public FxEventHandler {
public:
    void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) override;
};

class FxDoFreezeEventHandler : public FxEventHandler {
public:
    void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) override;
};

// Emits particles from a named emitter at the event particle, taking over what the inherit flags
// name. It listens to the technique of that emitter while it holds it, and lets go when that
// technique un-prepares or goes, and when the handler goes.
class FxDoPlacementParticleEventHandler : public FxEventHandler, public FxListener {
public:
    ~FxDoPlacementParticleEventHandler() override;

    void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxEventHandler* target) override;
    void particleEmitted(FxParticleSystem3D* system, FxParticle3D* particle) override;
    void particleExpired(FxParticleSystem3D*, FxParticle3D*) override {}
    void systemUnprepared(FxParticleSystem3D* system) override;
    void setForceEmitter(const std::string& emitterName) { forceEmitter = emitterName; }

    std::string forceEmitter;
    uint32_t numberOfParticles = 1;
    FxParticleSystem3D* targetTechnique = nullptr;  // not retained
    FxEmitter* targetEmitter = nullptr;             // not retained
    bool found = false;
    FxParticle3D* baseParticle = nullptr;           // only while placing
    bool inheritPosition = true;
    bool inheritDirection = false;
    bool inheritOrientation = false;
    bool inheritTimeToLive = false;
    bool inheritMass = false;
    bool inheritTextureCoord = false;
    bool inheritColour = false;
    bool inheritWidth = false;
    bool inheritHeight = false;
    bool inheritDepth = false;

private:
    void withdraw();
};

class FxDoScaleEventHandler : public FxEventHandler {
public:
    enum ScaleType : int32_t { TimeToLive = 0, Velocity = 1 };

    void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxEventHandler* target) override;
    void setScaleFraction(float fraction) { scaleFraction = fraction; }
    void setScaleType(int32_t type) { scaleType = type; }

    float scaleFraction = 0.2f;
    int32_t scaleType = TimeToLive;
};

// Stops the whole system the technique belongs to.
class FxDoStopSystemEventHandler : public FxEventHandler {
public:
    void handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) override;
};

class FxEventHandlerManager : public FxTypeManager<FxEventHandler, FxEventHandlerManager> {
public:
    FxEventHandlerManager();
    FxEventHandler* createEventHandler(std::string_view type) const { return create(type); }
};

// Builds a handler from a "handler" block and adds it to the observer of the enclosing block.
class FxEventHandlerTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxEventHandler* handler = nullptr;
};

}  // namespace ax
