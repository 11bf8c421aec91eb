/*
 * Switches the base particle system between stopped, running and paused, walks its pooled records
 * once a frame and holds references to its components. Starting schedules the frame update and
 * stopping takes it off; pausing changes only the state, so update tests that state before it
 * touches a record. Components are retained and pointed back at the system when they are given to
 * it, and the destructor gives those references up.
 */
#include "particle3d/ParticleSystem3D.h"

#include <algorithm>

namespace ax {

void Particle3DEmitter::updateEmitter(Particle3D*, float) {}
void Particle3DEmitter::emit(int) {}
void Particle3DAffector::updateAffector(Particle3D*, float) {}

Particle3DRender::Particle3DRender() {
    // The fields say depth test on, but the block starts with it off until someone sets it.
    renderState.setCullFace(false);
    renderState.setCullFaceSide(backend::CullMode::BACK);
    renderState.setDepthTest(false);
    renderState.setDepthWrite(false);
    renderState.setBlend(true);
}

void Particle3DRender::setDepthTest(bool flag) {
    depthTest = flag;
    renderState.setDepthTest(flag);
}

void Particle3DRender::setDepthWrite(bool flag) {
    depthWrite = flag;
    renderState.setDepthWrite(flag);
}

// Flags and state block are copied as they stand, not through setDepthTest, so a fresh render,
// whose flag is true while its block has the test off, hands on exactly that pair.
void Particle3DRender::copyAttributesTo(Particle3DRender* other) const {
    other->renderState = renderState;
    other->isVisible = isVisible;
    other->rendererScale = rendererScale;
    other->depthTest = depthTest;
    other->depthWrite = depthWrite;
}

ParticleSystem3D::~ParticleSystem3D() {
    removeAllAffectors();
    if (_emitter) _emitter->release();
    if (_render) _render->release();
}

void ParticleSystem3D::startSystem() {
    if (_state == State::Running) return;
    if (_render) _render->notifyStart();
    scheduleUpdate();
    _state = State::Running;
}

void ParticleSystem3D::stopSystem() {
    if (_state == State::Stopped) return;
    if (_render) _render->notifyStop();
    unscheduleUpdate();
    _state = State::Stopped;
}

void ParticleSystem3D::pauseSystem() {
    if (_state == State::Running) _state = State::Paused;
}

void ParticleSystem3D::resumeSystem() {
    if (_state == State::Paused) _state = State::Running;
}

void ParticleSystem3D::update(float dt) {
    if (_state != State::Running) return;
    // For each record the emitter runs first, then the affectors in the order they were added, so
    // a later affector sees what earlier ones changed.
    for (Particle3D* particle = _particlePool.first(); particle; particle = _particlePool.next()) {
        if (_emitter) _emitter->updateEmitter(particle, dt);
        for (Particle3DAffector* affector : _affectors) affector->updateAffector(particle, dt);
    }
}

void ParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (getAliveParticleCount() != 0 && _render) _render->render(renderer, transform, this);
}

void ParticleSystem3D::setEmitter(Particle3DEmitter* emitter) {
    // Setting the same emitter again must stop here: the release below could drop its last
    // reference and free it before the retain.
    if (emitter == _emitter) return;
    if (_emitter) _emitter->release();
    _emitter = emitter;
    if (_emitter) {
        _emitter->particleSystem = this;
        _emitter->retain();
    }
}

void ParticleSystem3D::setRender(Particle3DRender* render) {
    if (render == _render) return;
    if (_render) _render->release();
    _render = render;
    if (_render) {
        _render->particleSystem = this;
        _render->retain();
    }
}

void ParticleSystem3D::addAffector(Particle3DAffector* affector) {
    // A second entry would run the affector twice per particle in each update.
    if (!affector || std::find(_affectors.begin(), _affectors.end(), affector) != _affectors.end()) return;
    affector->particleSystem = this;
    affector->retain();
    _affectors.push_back(affector);
}

void ParticleSystem3D::removeAllAffectors() {
    for (Particle3DAffector* affector : _affectors) affector->release();
    _affectors.clear();
}

}  // namespace ax
