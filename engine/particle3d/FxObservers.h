// The eleven observer types: each supplies its condition, and some their own per-frame
// behaviour. ax::FxObserverManager makes them by type name; ax::FxObserverTranslator builds them
// from "observer" blocks inside techniques, with their "handler" blocks.
#pragma once

#include <cstdint>
#include <string_view>

#include "particle3d/FxComponents.h"
#include "particle3d/FxScriptTranslator.h"
#include "particle3d/FxTypeManager.h"

namespace ax {

enum class FxComparisonOperator : int32_t { LessThan = 0, Equals = 1, GreaterThan = 2 };

// Fires once each time a technique that has had particles runs empty.
class FxOnClearObserver : public FxObserver {
public:
    void notifyStart() override;
    void updateObserver(FxParticle3D* particle, float dt, bool firstParticle) override;
    void postUpdateObserver(float dt) override;

    bool particlesSeen = false;
};

class FxOnCollisionObserver : public FxObserver {
public:
    bool observe(FxParticle3D* particle, float dt) override;
};

// Counts the emitted particles it sees after each start.
class FxOnCountObserver : public FxObserver {
public:
    void notifyStart() override;
    bool observe(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxObserver* target) override;

    uint32_t count = 1;
    uint32_t countThreshold = 0;
    FxComparisonOperator compare = FxComparisonOperator::LessThan;
};

class FxOnEmissionObserver : public FxObserver {
public:
    bool observe(FxParticle3D* particle, float dt) override;
};

class FxOnEventFlagObserver : public FxObserver {
public:
    bool observe(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxObserver* target) override;

    uint32_t eventFlag = 0;
};

class FxOnExpireObserver : public FxObserver {
public:
    bool observe(FxParticle3D* particle, float dt) override;
};

// Passes when any axis that is set compares true with its threshold times the system's scale.
class FxOnPositionObserver : public FxObserver {
public:
    bool observe(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxObserver* target) override;

    float positionXThreshold = 0, positionYThreshold = 0, positionZThreshold = 0;
    bool positionXSet = false, positionYSet = false, positionZSet = false;
    FxComparisonOperator positionXCompare = FxComparisonOperator::LessThan;
    FxComparisonOperator positionYCompare = FxComparisonOperator::LessThan;
    FxComparisonOperator positionZCompare = FxComparisonOperator::LessThan;
};

// Answers with the previous frame's count against the quota.
class FxOnQuotaObserver : public FxObserver {
public:
    bool observe(FxParticle3D*, float) override { return quotaReached; }
    void postUpdateObserver(float dt) override;

    bool quotaReached = false;
};

// Tests once a frame, with no particle.
class FxOnRandomObserver : public FxObserver {
public:
    void preUpdateObserver(float dt) override;
    void updateObserver(FxParticle3D*, float, bool) override {}
    bool observe(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxObserver* target) override;

    float randomThreshold = 0.5f;
};

class FxOnTimeObserver : public FxObserver {
public:
    // Also tests once without a particle while the technique has none.
    void preUpdateObserver(float dt) override;
    bool observe(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxObserver* target) override;

    float timeThreshold = 0;
    FxComparisonOperator compare = FxComparisonOperator::GreaterThan;
    bool sinceStartSystem = false;
};

class FxOnVelocityObserver : public FxObserver {
public:
    bool observe(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxObserver* target) override;

    float velocityThreshold = 0;
    FxComparisonOperator compare = FxComparisonOperator::LessThan;
};

class FxObserverManager : public FxTypeManager<FxObserver, FxObserverManager> {
public:
    FxObserverManager();
    FxObserver* createObserver(std::string_view type) const { return create(type); }
};

class FxObserverTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxObserver* observer = nullptr;  // the one whose block is being read
};

}  // namespace ax
