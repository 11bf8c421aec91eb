// Components that drive a technique's step in tests: an emitter that asks for a set number of
// particles and gives them a fixed direction and lifetime, an affector, observer and render that
// record what the step hands them.
#pragma once

#include <string>
#include <vector>

#include "particle3d/FxComponents.h"
#include "particle3d/FxParticleSystem3D.h"

namespace particle3dtest {

// Shared by pointer between components and their clones, so it must outlive all of them. Text
// keeps the order of start and stop calls; the counters only add up.
struct Journal {
    std::string text;
    int observed = 0;
    int observedExpired = 0;
    int rendered = 0;
};

// Hands a new object's only reference to the autorelease pool, as the clone methods below need: a
// caller that keeps the result must retain it.
template <typename T>
T* adopt(T* object) {
    object->autorelease();
    return object;
}

struct TestEmitter : ax::FxEmitter {
    TestEmitter(std::string emitterName, uint32_t perStep, Journal* journal = nullptr) : perStep(perStep), journal(journal) {
        name = std::move(emitterName);
    }
    // Fields are copied one by one, so a field added to the emitter must be added here too or its
    // clones fall back to the default.
    FxEmitter* clone() override {
        auto* copy = adopt(new TestEmitter(name, perStep, journal));
        copy->emitsKind = emitsKind;
        copy->emitsName = emitsName;
        copy->emittedEmitter = emittedEmitter;
        copy->emittedSystem = emittedSystem;
        copy->direction = direction;
        copy->timeToLive = timeToLive;
        return copy;
    }
    // Ignores the elapsed time, so the request depends on the number of steps alone: 3 per step
    // over 4 steps asks for 12.
    uint32_t calculateRequestedParticles(float) override { return perStep; }
    void initParticleForEmission(ax::FxParticle3D* particle) override {
        particle->parentEmitter = this;
        particle->position = localPosition;
        particle->direction = direction;
        particle->initialDirection = direction;
        // Both times start equal, so the elapsed part of the lifetime begins at (10 - 10) / 10 =
        // 0.
        particle->timeToLive = timeToLive;
        particle->totalTimeToLive = timeToLive;
    }
    void notifyStart() override { note("emitter start "); }
    void notifyStop() override { note("emitter stop "); }
    void note(const char* text) {
        // The journal is optional only for the emitter; the observer and render below use theirs
        // without a check.
        if (journal) journal->text += text;
    }

    uint32_t perStep;
    Journal* journal;
    ax::Vec3 direction{0, 0, 0};
    float timeToLive = 10;
};

struct TestAffector : ax::FxAffector {
    // A clone starts counting from 0, so processed must be read from the instance that the step
    // really runs.
    FxAffector* clone() override { return adopt(new TestAffector); }
    void process(ax::FxParticle3D*, float, bool) override { ++processed; }
    int processed = 0;
};

struct TestObserver : ax::FxObserver {
    explicit TestObserver(Journal* journal) : journal(journal) {}
    FxObserver* clone() override { return adopt(new TestObserver(journal)); }
    void notifyStop() override { journal->text += "observer stop "; }
    void updateObserver(ax::FxParticle3D* particle, float, bool) override {
        ++journal->observed;
        // An expired particle counts in both numbers, so observed - observedExpired gives the
        // others.
        if (particle->eventFlags & ax::FxParticle3D::Expired) ++journal->observedExpired;
    }
    Journal* journal;
};

struct TestRender : ax::FxRender {
    explicit TestRender(Journal* journal) : journal(journal) {}
    FxRender* clone() override { return adopt(new TestRender(journal)); }
    void render(ax::Renderer*, const ax::Mat4&, ax::ParticleSystem3D*) override {}
    void notifyStop() override {
        journal->text += "render stop ";
        // The base class's own stop handling still has to run after the note.
        FxRender::notifyStop();
    }
    void updateRender(ax::FxParticle3D*, float, bool) override { ++journal->rendered; }
    Journal* journal;
};

}  // namespace particle3dtest
