/*
 * Runs a script-driven particle system: script nodes become a tree of techniques, each with pools
 * of reusable records that are emitted, moved and returned. startSystem schedules update, which
 * calls advance; advance prepares the components, emits, then runs the pre-update, particle and
 * post-update passes over the same pools. A record may carry an emitter or a whole technique, and
 * the particle pass drives that one from the record's position. Stopping ends emission at once,
 * but update keeps stepping until the last particle has expired and then un-prepares. The
 * translators at the end turn parsed script properties into setter calls.
 */
#include "particle3d/FxParticleSystem3D.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "particle3d/FxHermiteSpline.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxScriptCompiler.h"
#include "platform/FileUtils.h"

namespace ax {

namespace {

// Material folders already walked, process-wide.
std::vector<std::string>& loadedMaterialFolders() {
    static std::vector<std::string> folders;
    return folders;
}

Vec3 perAxis(const Vec3& a, const Vec3& b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

// The downcast is unchecked; it holds because fillPools puts FxParticle3D records into the pools
// and nothing else.
FxParticle3D* record(Particle3D* particle) { return static_cast<FxParticle3D*>(particle); }

using PoolMap = tsl::robin_map<std::string, FxParticlePool>;

// Runs f on every pool of the map (the map's own iteration hands out const values).
template <typename F>
void forEachPool(PoolMap& pools, F&& f) {
    for (auto it = pools.begin(); it != pools.end(); ++it) f(it.value());
}

// Releases the entity each record carries, then deletes the records.
void deleteCarriers(PoolMap& pools) {
    forEachPool(pools, [](FxParticlePool& pool) {
        // Active records go back to the free list first, so the loop over that list reaches every
        // record and no carried entity keeps its reference.
        pool.releaseAll();
        for (Particle3D* particle : pool.getUnActiveDataList()) {
            if (Object* entity = record(particle)->particleEntity) entity->release();
        }
        pool.deleteAll();
    });
}

// Runs f on every active record of the pool, without moving the pool's cursor.
template <typename F>
void forEachActive(const FxParticlePool& pool, F&& f) {
    for (Particle3D* particle : pool.getActiveDataList()) f(record(particle));
}

// The folder next to the script's own folder that holds its materials; empty when the script's
// path has no folder of its own to look beside.
std::string materialFolderOf(const std::string& scriptPath) {
    // For "fx/scripts/fire.txt" the folder is "fx/scripts" and the result "fx/materials". For
    // "scripts/fire.txt" the folder "scripts" has no slash left, so the result is empty.
    const size_t slash = scriptPath.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string folder = scriptPath.substr(0, slash);
    const size_t parentSlash = folder.rfind('/');
    if (parentSlash == std::string::npos) return {};
    return folder.substr(0, parentSlash + 1) + "materials";
}

// True when the folder lies inside one of the file lookup's resource roots.
bool insideResourceRoots(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Resolves links and ".." parts before comparing, so a path cannot look as if it lay inside a
    // root while leading out of it. The folder need not exist.
    const fs::path target = fs::weakly_canonical(folder, error);
    if (error) return false;
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> roots = files->getSearchPaths();
    roots.push_back(files->getDefaultResourceRootPath());
    for (const std::string& root : roots) {
        // An empty base would match at once in the comparison below and let every folder pass, so
        // empty roots are skipped here and empty results after resolving.
        if (root.empty()) continue;
        const fs::path base = fs::weakly_canonical(root, error);
        if (error || base.empty()) continue;
        // Compares whole path elements, not characters: the root "/data/res" does not match
        // "/data/resources". Reaching the end of the root means that all of it is a prefix of the
        // folder.
        const auto [baseEnd, targetEnd] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
        // A trailing separator leaves an empty last element on the root.
        if (baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty())) return true;
    }
    return false;
}

template <typename T>
void releaseAllOf(std::vector<T*>& list) {
    // Gives back the one reference the add method took for each item; the list is then emptied so
    // that copyAttributesTo can fill it again.
    for (T* item : list) item->release();
    list.clear();
}

template <typename T>
T* findByName(const std::vector<T*>& list, const std::string& name) {
    // With duplicate names the one added first wins.
    for (T* item : list) {
        if (item->name == name) return item;
    }
    return nullptr;
}

}  // namespace

// --- Creation -------------------------------------------------------------------------------------

FxParticleSystem3D* FxParticleSystem3D::createEmpty() {
    auto* system = new FxParticleSystem3D;
    // The caller holds no reference of its own and must retain the system or add it to a parent
    // before the autorelease pool drains.
    system->autorelease();
    return system;
}

FxParticleSystem3D* FxParticleSystem3D::create(const std::string& scriptFile, const std::string& materialFile) {
    auto* system = new FxParticleSystem3D;
    if (!system->initWithFiles(scriptFile, materialFile)) {
        // Deleted directly because autorelease has not been called yet; after that call the pool
        // would still hold the pointer.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

FxParticleSystem3D* FxParticleSystem3D::create(const std::string& scriptFile) {
    auto* system = new FxParticleSystem3D;
    if (!system->initWithFiles(scriptFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

// Forgets which folders were walked, so the next load by script file alone walks them again. The
// material cache itself is not touched here.
void FxParticleSystem3D::purgeLoadedMaterialFolders() { loadedMaterialFolders().clear(); }

FxParticleSystem3D::FxParticleSystem3D() { _particleQuota = 500; }

FxParticleSystem3D::~FxParticleSystem3D() {
    _state = State::Stopped;
    // Every technique un-prepares while its siblings still live, so listeners leave them first.
    for (FxParticleSystem3D* technique : techniques()) {
        technique->stopSystem();
        technique->unPrepare();
    }
    unPrepare();
    // unPrepare returns early on a system that is not prepared, without telling the listeners, so
    // they are told here in any case. Those still registered after a prepared run hear it twice,
    // so systemUnprepared has to bear repeated calls.
    notifyListenersUnprepared();
    _listeners.clear();
    _particlePool.deleteAll();
    // Unlike the visual records, these carry a retained emitter or technique, which must be
    // released before the record that points to it is deleted.
    deleteCarriers(_emittedEmitterPools);
    deleteCarriers(_emittedSystemPools);
    releaseAllOf(_emitters);
    releaseAllOf(_observers);
    releaseAllOf(_behaviourTemplates);
}

bool FxParticleSystem3D::loadScript(const std::string& scriptFile) {
    bool isFirstCompile = true;
    const FxAbstractNodeList* nodes =
        FxScriptCompiler::getInstance()->compile(FileUtils::getInstance()->fullPathForFilename(scriptFile), isFirstCompile);
    // A missing or empty node list counts as failure, and the create functions then delete the
    // system and return null.
    if (!nodes || nodes->empty()) return false;
    FxTranslateManager::getInstance()->translateParticleSystem(this, *nodes);
    return true;
}

bool FxParticleSystem3D::initWithFiles(const std::string& scriptFile, const std::string& materialFile) {
    // Materials must be in the cache before the script is translated, because the "material" rule
    // looks the name up at once to take over its blend function.
    FxMaterialCache::getInstance()->loadMaterials(FileUtils::getInstance()->fullPathForFilename(materialFile));
    return loadScript(scriptFile);
}

bool FxParticleSystem3D::initWithFiles(const std::string& scriptFile) {
    // A script without a folder beside which to look would make the working folder the material
    // folder; only folders inside the resource roots are walked.
    const std::string folder = materialFolderOf(FileUtils::getInstance()->fullPathForFilename(scriptFile));
    auto& walked = loadedMaterialFolders();
    if (!folder.empty() && std::find(walked.begin(), walked.end(), folder) == walked.end()) {
        if (insideResourceRoots(folder)) FxMaterialCache::getInstance()->loadMaterialsFromSearchPath(folder);
        // Recorded even when the folder was refused for lying outside the roots, so each folder is
        // checked and walked once until purgeLoadedMaterialFolders.
        walked.push_back(folder);
    }
    return loadScript(scriptFile);
}

// --- Components -----------------------------------------------------------------------------------

void FxParticleSystem3D::addEmitter(FxEmitter* emitter) {
    // Null and repeated emitters are ignored, which keeps one retain here against one release in
    // releaseAllOf.
    if (!emitter || std::find(_emitters.begin(), _emitters.end(), emitter) != _emitters.end()) return;
    emitter->particleSystem = this;
    emitter->retain();
    _emitters.push_back(emitter);
}

void FxParticleSystem3D::addObserver(FxObserver* observer) {
    if (!observer || std::find(_observers.begin(), _observers.end(), observer) != _observers.end()) return;
    observer->particleSystem = this;
    observer->retain();
    _observers.push_back(observer);
}

void FxParticleSystem3D::addBehaviourTemplate(FxBehaviour* behaviour) {
    if (!behaviour || std::find(_behaviourTemplates.begin(), _behaviourTemplates.end(), behaviour) != _behaviourTemplates.end()) return;
    behaviour->retain();
    // Records get clones of these templates when fillPools creates them, and the pools are filled
    // once. A template added after the first prepare therefore does not reach the existing
    // records.
    _behaviourTemplates.push_back(behaviour);
}

FxEmitter* FxParticleSystem3D::findEmitter(const std::string& name) const { return findByName(_emitters, name); }

FxAffector* FxParticleSystem3D::findAffector(const std::string& name) const {
    // The list is declared for the base affector type; the cast relies on every affector added to
    // this system being an FxAffector.
    for (Particle3DAffector* affector : _affectors) {
        auto* fx = static_cast<FxAffector*>(affector);
        if (fx->name == name) return fx;
    }
    return nullptr;
}

FxObserver* FxParticleSystem3D::findObserver(const std::string& name) const { return findByName(_observers, name); }

void FxParticleSystem3D::addListener(FxListener* listener) {
    // Kept as a plain pointer, since a listener has no reference count: it must stay alive until
    // it is removed or this system is gone. Adding it twice has no further effect.
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void FxParticleSystem3D::removeListener(FxListener* listener) {
    const auto found = std::find(_listeners.begin(), _listeners.end(), listener);
    if (found != _listeners.end()) _listeners.erase(found);
}

// --- Lifecycle ------------------------------------------------------------------------------------

void FxParticleSystem3D::notifyComponents(bool start) {
    // Disabled components are told as well; there is no enabled test in any of these loops.
    if (_render) start ? _render->notifyStart() : _render->notifyStop();
    for (FxObserver* observer : _observers) start ? observer->notifyStart() : observer->notifyStop();
    for (FxEmitter* emitter : _emitters) start ? emitter->notifyStart() : emitter->notifyStop();
    forEachAffector([start](FxAffector* affector) { start ? affector->notifyStart() : affector->notifyStop(); });
}

void FxParticleSystem3D::startSystem() {
    // Stopping first sends a running system through the whole restart: components hear the stop,
    // unPrepare returns the old particles to their pools, and only then does the start go out. The
    // next advance prepares again and sets the elapsed time back to zero.
    stopSystem();
    if (_state != State::Running) {
        notifyComponents(false);
        unscheduleUpdate();
        unPrepare();
        notifyComponents(true);
        scheduleUpdate();
        _state = State::Running;
    }
    for (FxParticleSystem3D* technique : techniques()) {
        // Set before the technique runs, because its prepare copies the parent's _scaleVelocity.
        // It also replaces a parent pointer that copyAttributesTo took over from the source
        // system.
        technique->_parentSystem = this;
        technique->startSystem();
    }
}

std::vector<FxParticleSystem3D*> FxParticleSystem3D::techniques() const {
    // A separate list, so callers do not walk the child list itself while they stop or start
    // techniques. The pointers are not retained.
    std::vector<FxParticleSystem3D*> found;
    for (Node* child : getChildren()) {
        if (auto* technique = dynamic_cast<FxParticleSystem3D*>(child)) found.push_back(technique);
    }
    return found;
}

void FxParticleSystem3D::stopSystem() {
    // Changes the state alone. The update stays scheduled so that living particles can run out,
    // and components hear the stop when update finds none left.
    _state = State::Stopped;
    for (Node* child : getChildren()) {
        if (auto* technique = dynamic_cast<FxParticleSystem3D*>(child)) technique->stopSystem();
    }
}

void FxParticleSystem3D::pauseSystem() {
    // A stopped system whose last particles are still running out is left as it is. The techniques
    // are visited in any case, as each has a state of its own.
    if (_state == State::Running) {
        for (FxEmitter* emitter : _emitters) emitter->notifyPause();
        forEachAffector([](FxAffector* affector) { affector->notifyPause(); });
        _state = State::Paused;
    }
    for (Node* child : getChildren()) {
        if (auto* technique = dynamic_cast<FxParticleSystem3D*>(child)) technique->pauseSystem();
    }
}

void FxParticleSystem3D::resumeSystem() {
    // Acts on a paused system alone, so resuming cannot start one that was stopped.
    if (_state == State::Paused) {
        for (FxEmitter* emitter : _emitters) emitter->notifyResume();
        forEachAffector([](FxAffector* affector) { affector->notifyResume(); });
        _state = State::Running;
    }
    for (Node* child : getChildren()) {
        if (auto* technique = dynamic_cast<FxParticleSystem3D*>(child)) technique->resumeSystem();
    }
}

int FxParticleSystem3D::getAliveParticleCount() const {
    // Carrier records count as particles, and so do the particles inside a carried technique. With
    // 30 visual particles, 2 emitter carriers and 1 technique carrier holding 12, the result is
    // 45. Child techniques in the node tree are not counted; each one's update decides for itself.
    size_t count = _particlePool.getActiveDataSize();
    for (const auto& entry : _emittedEmitterPools) count += entry.second.getActiveDataSize();
    for (const auto& entry : _emittedSystemPools) {
        count += entry.second.getActiveDataSize();
        forEachActive(entry.second, [&](FxParticle3D* particle) {
            count += static_cast<size_t>(static_cast<FxParticleSystem3D*>(particle->particleEntity)->getAliveParticleCount());
        });
    }
    return static_cast<int>(count);
}

void FxParticleSystem3D::fillPools() {
    for (FxEmitter* emitter : _emitters) {
        if (emitter->emitsKind != FxParticle3D::Technique || !emitter->emittedSystem) continue;
        // The key must equal the emitsName of the emitter, by which poolFor finds the pool. Two
        // emitters that emit a system of the same name share one pool, which gets a full quota
        // from each: with a quota of 10 it holds 20 records.
        FxParticlePool& pool = _emittedSystemPools[std::string(emitter->emittedSystem->getName())];
        for (uint32_t i = 0; i < _emittedSystemQuota; ++i) {
            auto* particle = new FxParticle3D;
            particle->particleKind = FxParticle3D::Technique;
            FxParticleSystem3D* copy = emitter->emittedSystem->clone();
            // The clone is autoreleased, so the record needs this reference; deleteCarriers gives
            // it back.
            copy->retain();
            particle->particleEntity = copy;
            particle->copyBehaviours(_behaviourTemplates);
            pool.addFree(particle);
            // Fills the nested technique's own pools now, so that emitting it later does not have
            // to create its records.
            copy->prepare();
        }
    }
    for (FxEmitter* emitter : _emitters) {
        if (emitter->emitsKind != FxParticle3D::Emitter || !emitter->emittedEmitter) continue;
        FxParticlePool& pool = _emittedEmitterPools[emitter->emittedEmitter->name];
        for (uint32_t i = 0; i < _emittedEmitterQuota; ++i) {
            auto* particle = new FxParticle3D;
            particle->particleKind = FxParticle3D::Emitter;
            FxEmitter* copy = emitter->emittedEmitter->clone();
            copy->retain();
            particle->particleEntity = copy;
            particle->copyBehaviours(_behaviourTemplates);
            pool.addFree(particle);
        }
    }
    // All visual records are created up front, so the quota caps how many can be alive at once;
    // when none is free, emitIntoPool drops the rest of its request.
    for (uint32_t i = 0; i < _particleQuota; ++i) {
        auto* particle = new FxParticle3D;
        particle->copyBehaviours(_behaviourTemplates);
        _particlePool.addFree(particle);
    }
}

void FxParticleSystem3D::prepare() {
    // advance calls prepare on every step; this flag limits the setup to the first step after
    // creation, unPrepare or copyAttributesTo.
    if (!_prepared) {
        if (FxRender* render = fxRender()) render->prepare();
        for (FxBehaviour* behaviour : _behaviourTemplates) behaviour->prepare();
        for (FxEmitter* emitter : _emitters) emitter->prepare();
        forEachAffector([](FxAffector* affector) { affector->prepare(); });
        // Kept apart from _prepared because unPrepare returns the records without deleting them,
        // so a restart reuses the filled pools.
        if (!_poolsPrepared) {
            fillPools();
            _poolsPrepared = true;
        }
        _prepared = true;
        _timeElapsedSinceStart = 0;
        // Makes the first _latestPositionDiff zero. Otherwise particles kept local would jump by
        // the whole distance the node moved since the previous run.
        _lastDerivedPosition = getDerivedPosition();
        if (_parentSystem) _scaleVelocity = _parentSystem->_scaleVelocity;
    }
    // Sent on every step, prepared or not, since the node's scale can change at any time. A system
    // that merely groups techniques has no emitters and skips it.
    if (!_emitters.empty()) propagateRescale(getDerivedScale());
}

void FxParticleSystem3D::unPrepare() {
    if (!_prepared) return;
    if (FxRender* render = fxRender()) render->unPrepare();
    for (FxBehaviour* behaviour : _behaviourTemplates) behaviour->unPrepare();
    for (FxEmitter* emitter : _emitters) {
        if (emitter->isEnabled() || emitter->isListening()) emitter->unPrepare();
    }
    forEachAffector([](FxAffector* affector) {
        if (affector->enabled) affector->unPrepare();
    });
    // Particles cut short here do not go through initForExpiration, and no particleExpired is sent
    // for them; listeners get the single systemUnprepared below instead.
    _particlePool.releaseAll();
    forEachPool(_emittedEmitterPools, [](FxParticlePool& pool) {
        // The carried emitters must be un-prepared while their records are still active; after
        // releaseAll this walk would find none. The same order holds for the techniques below.
        forEachActive(pool, [](FxParticle3D* particle) { static_cast<FxEmitter*>(particle->particleEntity)->unPrepare(); });
        pool.releaseAll();
    });
    forEachPool(_emittedSystemPools, [](FxParticlePool& pool) {
        forEachActive(pool, [](FxParticle3D* particle) { static_cast<FxParticleSystem3D*>(particle->particleEntity)->unPrepare(); });
        pool.releaseAll();
    });
    _prepared = false;
    notifyListenersUnprepared();
}

void FxParticleSystem3D::notifyListenersUnprepared() {
    // By index from the end: a listener may remove itself.
    for (size_t i = _listeners.size(); i-- > 0;) {
        // The size is tested again because one call may remove several listeners, which would
        // leave the index past the end.
        if (i < _listeners.size()) _listeners[i]->systemUnprepared(this);
    }
}

FxParticleSystem3D* FxParticleSystem3D::clone() {
    FxParticleSystem3D* copy = createEmpty();
    copyAttributesTo(copy);
    for (Node* child : getChildren()) {
        // Copies the child techniques with their own subtrees; other child nodes are left out.
        if (auto* technique = dynamic_cast<FxParticleSystem3D*>(child)) copy->addChild(technique->clone());
    }
    return copy;
}

void FxParticleSystem3D::copyAttributesTo(FxParticleSystem3D* target) {
    // The target is emptied before anything is copied. Its pools go too, because their records
    // hold clones of the old behaviours and entities.
    releaseAllOf(target->_emitters);
    target->removeAllAffectors();
    releaseAllOf(target->_observers);
    releaseAllOf(target->_behaviourTemplates);
    target->_listeners.clear();
    target->_particlePool.deleteAll();
    deleteCarriers(target->_emittedEmitterPools);
    deleteCarriers(target->_emittedSystemPools);
    // deleteCarriers deletes the records but leaves the map entries, so the old names are dropped
    // here.
    target->_emittedEmitterPools.clear();
    target->_emittedSystemPools.clear();
    // Lets the next prepare fill the pools again, now with the copied quotas, emitters and
    // behaviours.
    target->_poolsPrepared = false;

    target->setName(getName());
    // The run state is copied, but nothing is scheduled. A copy of a stopped system emits nothing
    // until it is started, as emitParticles refuses in that state.
    target->_state = _state;
    FxRender* render = fxRender();
    target->ParticleSystem3D::setRender(render ? render->clone() : nullptr);
    target->_particleQuota = _particleQuota;
    target->_blendFunc = _blendFunc;
    target->_keepLocal = _keepLocal;
    target->_enabled = _enabled;

    // Copies come from the components themselves; there is no factory by type name to ask.
    forEachAffector([target](FxAffector* affector) { target->addAffector(affector->clone()); });
    // addEmitter retains the autoreleased clone and points its particleSystem at the target, so
    // the two systems share no emitter. Observers are handled in the same way.
    for (FxEmitter* emitter : _emitters) target->addEmitter(emitter->clone());
    for (FxObserver* observer : _observers) target->addObserver(observer->clone());
    for (FxBehaviour* behaviour : _behaviourTemplates) target->addBehaviourTemplate(behaviour->clone());

    target->_emittedEmitterQuota = _emittedEmitterQuota;
    target->_emittedSystemQuota = _emittedSystemQuota;
    // The cloned components have not been prepared as part of this system, so the next advance
    // must run the full setup.
    target->_prepared = false;
    target->_scaleVelocity = _scaleVelocity;
    target->_defaultParticleWidth = _defaultParticleWidth;
    target->_defaultParticleHeight = _defaultParticleHeight;
    target->_defaultParticleDepth = _defaultParticleDepth;
    target->_maxVelocity = _maxVelocity;
    target->_maxVelocitySet = _maxVelocitySet;
    target->_materialName = _materialName;
    target->_markedForEmission = _markedForEmission;
    target->_parentSystem = _parentSystem;
}

void FxParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_enabled || getAliveParticleCount() <= 0) return;
    if (_render) _render->render(renderer, transform, this);
    // Carried techniques hang on records and not in the node tree, so they are drawn from here,
    // with this system's transform and flags.
    for (auto& entry : _emittedSystemPools) {
        forEachActive(entry.second, [&](FxParticle3D* particle) {
            static_cast<FxParticleSystem3D*>(particle->particleEntity)->draw(renderer, transform, flags);
        });
    }
}

// --- Derived transform ----------------------------------------------------------------------------

Vec3 FxParticleSystem3D::getDerivedPosition() const {
    // An emitted technique has no place in the node tree; its position is the one processPool
    // copies from its carrier, and it is used as it stands.
    if (_markedForEmission) return getPosition3D();
    const Mat4 world = getNodeToWorldTransform();
    // Elements 12 to 14 hold the translation of the column-major matrix.
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

Quaternion FxParticleSystem3D::getDerivedOrientation() const {
    // Here too the value comes from the carrier record, through setRotationQuat in processPool.
    if (_markedForEmission) return getRotationQuat();
    Quaternion rotation;
    getNodeToWorldTransform().decompose(nullptr, &rotation, nullptr);
    return rotation;
}

Vec3 FxParticleSystem3D::getDerivedScale() const {
    if (_markedForEmission) return Vec3(getScaleX(), getScaleY(), getScaleZ());
    Vec3 scale;
    getNodeToWorldTransform().decompose(&scale, nullptr, nullptr);
    return scale;
}

// --- Step -----------------------------------------------------------------------------------------

void FxParticleSystem3D::update(float dt) {
    // An emitted technique is advanced by the record that carries it, and stepping it here as well
    // would age its particles twice. A disabled system stands still but stays scheduled.
    if (!_enabled || _markedForEmission) return;
    if (_state == State::Paused) return;
    if (_state == State::Running || getAliveParticleCount() > 0) {
        advance(dt);
        return;
    }
    // Reached when the system is stopped and nothing is alive. Unscheduling here makes this
    // closing sequence run once for each run.
    notifyComponents(false);
    unscheduleUpdate();
    unPrepare();
}

void FxParticleSystem3D::advance(float dt) {
    if (!_emitters.empty()) {
        _rotationCentre = _markedForEmission && _parentSystem ? _parentSystem->getDerivedPosition() : getDerivedPosition();
        // The offset is the turn made since the last step: the current orientation times the
        // inverse of the last one. From 30 to 45 degrees about one axis it is 15 degrees. It has
        // to be worked out before _lastDerivedOrientation is overwritten below.
        Quaternion inverse = _lastDerivedOrientation;
        inverse.inverse();
        _rotationOffset = getDerivedOrientation();
        _rotationOffset.multiply(inverse);
    }
    // Must come before the position difference is taken, because on the first step it sets
    // _lastDerivedPosition to the current position.
    prepare();
    const Vec3 position = getDerivedPosition();
    _latestPositionDiff = position - _lastDerivedPosition;
    _lastDerivedPosition = position;
    _lastDerivedOrientation = getDerivedOrientation();
    if (!_emitters.empty()) {
        for (FxEmitter* emitter : _emitters) {
            // Emitting comes before the passes, so new particles are processed in this same step
            // with their Emitted flag still set. Emitters marked for emission serve as patterns;
            // their clones emit from carrier records in processPool.
            if (!emitter->markedForEmission) emitParticles(emitter, emitter->calculateRequestedParticles(dt), dt);
        }
        preUpdatePass(dt);
        particlePass(dt);
        postUpdatePass(dt);
    }
    _timeElapsedSinceStart += dt;
}

void FxParticleSystem3D::preUpdatePass(float dt) {
    for (FxEmitter* emitter : _emitters) {
        // Tests whether the emitter is done and not whether it is enabled, unlike the matching
        // loop in postUpdatePass.
        if (!emitter->isEmitterDone()) emitter->preUpdateEmitter(dt);
    }
    forEachAffector([dt](FxAffector* affector) {
        if (affector->enabled) affector->preUpdateAffector(dt);
    });
    for (FxObserver* observer : _observers) {
        if (observer->isEnabled()) observer->preUpdateObserver(dt);
    }
    for (auto& entry : _emittedEmitterPools) {
        forEachActive(entry.second, [dt](FxParticle3D* particle) { static_cast<FxEmitter*>(particle->particleEntity)->preUpdateEmitter(dt); });
    }
    for (auto& entry : _emittedSystemPools) {
        forEachActive(entry.second,
                      [dt](FxParticle3D* particle) { static_cast<FxParticleSystem3D*>(particle->particleEntity)->preUpdatePass(dt); });
    }
}

void FxParticleSystem3D::particlePass(float dt) {
    // Both flags are shared by all pools, so each is true for one particle at most in a pass, not
    // one per pool. If the first record expires and the second lives, firstParticle marks the
    // first and firstActiveParticle the second.
    bool firstActiveParticle = true;
    bool firstParticle = true;
    processPool(_particlePool, firstActiveParticle, firstParticle, dt);
    auto process = [&](FxParticlePool& pool) { processPool(pool, firstActiveParticle, firstParticle, dt); };
    forEachPool(_emittedEmitterPools, process);
    forEachPool(_emittedSystemPools, process);
}

void FxParticleSystem3D::processPool(FxParticlePool& pool, bool& firstActiveParticle, bool& firstParticle, float dt) {
    const Vec3 scale = getDerivedScale();
    FxRender* render = fxRender();
    for (Particle3D* item = pool.first(); item; item = pool.next()) {
        FxParticle3D* particle = record(item);
        // A particle expires when less than a whole step is left. With 0.25 to live and steps of
        // 0.1 it is processed at 0.25 and 0.15 and expires at 0.05.
        if (particle->timeToLive >= dt) {
            particle->process(dt);
            for (FxEmitter* emitter : _emitters) {
                // Each active emitter sees every particle, including those that came from another
                // emitter.
                if (emitter->isEnabled() && !emitter->markedForEmission) emitter->updateEmitter(particle, dt);
            }
            forEachAffector([&](FxAffector* affector) {
                if (affector->enabled) affector->process(particle, dt, firstActiveParticle);
            });
            if (render) render->updateRender(particle, dt, firstActiveParticle);
            if (_enabled) {
                if (particle->particleKind == FxParticle3D::Technique) {
                    auto* technique = static_cast<FxParticleSystem3D*>(particle->particleEntity);
                    // Position and orientation go in before advance, because the derived transform
                    // of an emitted technique reads exactly these values.
                    technique->setPosition3D(particle->position);
                    technique->setRotationQuat(particle->orientation);
                    technique->advance(dt);
                } else if (particle->particleKind == FxParticle3D::Emitter) {
                    auto* emitter = static_cast<FxEmitter*>(particle->particleEntity);
                    emitter->localPosition = particle->position;
                    // The carried emitter draws on this system's pools. The visual pool has
                    // already been walked in this pass, so visual particles emitted here get their
                    // first processing on the next step, still flagged Emitted.
                    emitParticles(emitter, emitter->calculateRequestedParticles(dt), dt);
                }
            }
            firstActiveParticle = false;
            // Keeps the position from before this step's motion, though after any change the
            // affectors made.
            particle->latestPosition = particle->position;
            applyMotion(particle, dt, scale);
        } else {
            // Sets the Expired flag and un-prepares a carried entity before the listeners are
            // called. They run before the record goes back to the pool, so it is still active for
            // them.
            particle->initForExpiration();
            // The list is walked directly, so a listener must not add or remove listeners from
            // inside this call; the same holds for particleEmitted.
            for (FxListener* listener : _listeners) listener->particleExpired(this, particle);
            pool.releaseCurrent();
        }
        // Observers get expired particles too. The record is back in the pool by now, but nothing
        // has reused it and its Expired flag is set.
        for (FxObserver* observer : _observers) {
            if (observer->isEnabled()) observer->updateObserver(particle, dt, firstParticle);
        }
        // Emitted and Collided last for one step, while Expired stays until the record is emitted
        // again. Emitted with Collided, 6, becomes 0; Expired with Collided, 5, becomes 1.
        particle->eventFlags &= FxParticle3D::Expired;
        // Reduced after processing, so a particle with its full time left has a timeFraction of 0
        // in its first step.
        particle->timeToLive -= dt;
        firstParticle = false;
    }
}

void FxParticleSystem3D::applyMotion(FxParticle3D* particle, float dt, const Vec3& scale) {
    if (particle->frozen) return;
    const bool emittedNow = (particle->eventFlags & FxParticle3D::Emitted) != 0;
    auto* parentEmitter = static_cast<FxEmitter*>(particle->parentEmitter);
    // A particle emitted in this step already starts from the current position and must not be
    // shifted again. If the parent emitter makes the particle local itself, the system's shift is
    // left out as well.
    if (!emittedNow && !(parentEmitter && parentEmitter->makeParticleLocal(particle))) {
        // Adds the system's own movement so the particle follows it. The parent's movement is used
        // only when this system is not local, so the two are not added together.
        if (_keepLocal) {
            particle->position += _latestPositionDiff;
        } else if (_parentSystem && _parentSystem->_keepLocal) {
            particle->position += _parentSystem->_latestPositionDiff;
        }
    }
    FxRender* render = fxRender();
    // Turns the particle about the parent's centre when the parent is local, this system is not,
    // and the render does not handle rotation itself.
    if (_parentSystem && _parentSystem->_keepLocal && !_keepLocal && render && !render->handlesRotation) {
        _parentSystem->applyRotationOffset(particle->position);
    }
    if (!emittedNow) {
        if (_maxVelocitySet && particle->calculateVelocity() > _maxVelocity) {
            // Shortens the direction and keeps its heading: with a limit of 5, a direction of (6,
            // 8, 0) becomes (3, 4, 0).
            particle->direction = particle->direction.getNormalized() * _maxVelocity;
        }
        // The scale stretches each axis separately. Direction (2, 0, 0), scale (3, 1, 1),
        // _scaleVelocity 0.5 and dt 0.1 move the particle by 0.3 along x. New particles are left
        // out because emitIntoPool has already placed them.
        particle->position += perAxis(particle->direction, scale) * (_scaleVelocity * dt);
    }
}

void FxParticleSystem3D::applyRotationOffset(Vec3& position) const {
    // Rotates relative to the centre and moves back. With the centre at (10, 0, 0), a quarter turn
    // about z takes (12, 0, 0) to (10, 2, 0).
    position = _rotationCentre + fxRotate(_rotationOffset, position - _rotationCentre);
}

FxParticlePool* FxParticleSystem3D::poolFor(const FxEmitter* emitter) {
    switch (emitter->emitsKind) {
        case FxParticle3D::Visual:
            return &_particlePool;
        case FxParticle3D::Emitter: {
            // Looks up without inserting. An unknown name emits nothing, and the map does not
            // change while particlePass is walking its pools.
            const auto found = _emittedEmitterPools.find(emitter->emitsName);
            return found == _emittedEmitterPools.end() ? nullptr : &found.value();
        }
        case FxParticle3D::Technique: {
            const auto found = _emittedSystemPools.find(emitter->emitsName);
            return found == _emittedSystemPools.end() ? nullptr : &found.value();
        }
        default:
            return nullptr;
    }
}

void FxParticleSystem3D::emitParticles(FxEmitter* emitter, uint32_t requested, float dt) {
    // This is what lets a stopped system run dry: its particles are still processed, but no new
    // ones come in.
    if (_state == State::Stopped) return;
    if (FxParticlePool* pool = poolFor(emitter)) emitIntoPool(*pool, emitter, requested, dt);
}

void FxParticleSystem3D::emitImmediately(FxEmitter* emitter, uint32_t requested) {
    if (!_enabled || _state == State::Stopped) return;
    // A dt of 0 makes the time step 0, so these particles all start at their emission point
    // without a head start.
    if (FxParticlePool* pool = poolFor(emitter)) emitIntoPool(*pool, emitter, requested, 0);
}

void FxParticleSystem3D::emitIntoPool(FxParticlePool& pool, FxEmitter* emitter, uint32_t requested, float dt) {
    // Also guards the division by requested below.
    if (requested == 0) return;
    const Vec3 scale = getDerivedScale();
    const Quaternion orientation = getDerivedOrientation();
    float timePoint = 0;
    // Spreads the emissions over the step. For dt 0.1 and 4 particles the head starts are 0,
    // 0.025, 0.05 and 0.075 seconds, so they form a stream and not a clump.
    const float timeStep = dt / static_cast<float>(requested);
    // 32 bits: a pool may hold more particles than a 16-bit counter can count.
    for (uint32_t i = 0; i < requested; ++i) {
        Particle3D* item = pool.takeFree();
        // The pool is exhausted; the rest of the request is dropped and not made up later.
        if (!item) return;
        FxParticle3D* particle = record(item);
        // Resets the record and calls its behaviours before the emitter fills it in, so a
        // behaviour cannot rely on the new position or direction here.
        particle->initForEmission();
        emitter->initParticleForEmission(particle);
        // Turned into the system's orientation before affectors and listeners see it. Both
        // directions are turned alike, so they stay comparable, and a rotation leaves the length
        // used by calculateVelocity unchanged.
        particle->direction = fxRotate(orientation, particle->direction);
        particle->initialDirection = fxRotate(orientation, particle->initialDirection);
        forEachAffector([particle](FxAffector* affector) {
            if (affector->enabled) affector->initParticleForEmission(particle);
        });
        for (FxListener* listener : _listeners) listener->particleEmitted(this, particle);
        // The head start comes last, so listeners and affectors have seen the emission point
        // itself.
        particle->position += perAxis(scale, particle->direction) * (_scaleVelocity * timePoint);
        timePoint += timeStep;
    }
}

void FxParticleSystem3D::postUpdatePass(float dt) {
    for (FxEmitter* emitter : _emitters) {
        if (emitter->isEnabled()) emitter->postUpdateEmitter(dt);
    }
    forEachAffector([dt](FxAffector* affector) {
        if (affector->enabled) affector->postUpdateAffector(dt);
    });
    for (FxObserver* observer : _observers) {
        if (observer->isEnabled()) observer->postUpdateObserver(dt);
    }
    for (auto& entry : _emittedEmitterPools) {
        // Carriers that expired in the particle pass are no longer active and are passed over.
        forEachActive(entry.second, [dt](FxParticle3D* particle) { static_cast<FxEmitter*>(particle->particleEntity)->postUpdateEmitter(dt); });
    }
    for (auto& entry : _emittedSystemPools) {
        forEachActive(entry.second,
                      [dt](FxParticle3D* particle) { static_cast<FxParticleSystem3D*>(particle->particleEntity)->postUpdatePass(dt); });
    }
}

void FxParticleSystem3D::propagateRescale(const Vec3& scale) {
    // Disabled components are told too, so one that is enabled later already knows the scale.
    if (_render) _render->notifyRescaled(scale);
    for (FxEmitter* emitter : _emitters) emitter->notifyRescaled(scale);
    forEachAffector([&scale](FxAffector* affector) { affector->notifyRescaled(scale); });
    for (FxObserver* observer : _observers) observer->notifyRescaled(scale);
    for (auto& entry : _emittedEmitterPools) {
        // Idle records are skipped. A carried emitter taken from its pool during a step hears the
        // scale when prepare sends it again on the next one.
        forEachActive(entry.second, [&](FxParticle3D* particle) { static_cast<FxEmitter*>(particle->particleEntity)->notifyRescaled(scale); });
    }
    for (auto& entry : _emittedSystemPools) {
        forEachActive(entry.second,
                      [&](FxParticle3D* particle) { static_cast<FxParticleSystem3D*>(particle->particleEntity)->propagateRescale(scale); });
    }
}

// --- Translators ----------------------------------------------------------------------------------

namespace {

using Property = const FxPropertyAbstractNode;

bool readOne(Property* property, FxValueKind kind, float& out) {
    // The check runs first, so the value is not read from a property it refuses. The rules below
    // call their setter only on success, so an unreadable property leaves the current setting in
    // place.
    return FxScriptTranslator::validateProperty(nullptr, property, 0, kind) && FxScriptTranslator::readReal(property->values.front(), out);
}

bool readOneUInt(Property* property, uint32_t& out) {
    return FxScriptTranslator::validateProperty(nullptr, property, 0, FxValueKind::UInt) &&
           FxScriptTranslator::readUInt(property->values.front(), out);
}

bool readOneBool(Property* property, bool& out) {
    return FxScriptTranslator::validateProperty(nullptr, property, 0, FxValueKind::Bool) &&
           FxScriptTranslator::readBool(property->values.front(), out);
}

bool readThree(Property* property, Vec3& out) {
    return FxScriptTranslator::validateProperty(nullptr, property, 0, FxValueKind::Vec3) &&
           FxScriptTranslator::readVec3(property->values.begin(), property->values.end(), out, 3);
}

// A quota the script may set, refused above the cap like any unreadable value.
bool readQuota(Property* property, uint32_t cap, uint32_t& out) {
    uint32_t value = 0;
    // Reads into a local value, so a refused quota leaves out unchanged. A value equal to the cap
    // is accepted.
    if (!readOneUInt(property, value) || value > cap) return false;
    out = value;
    return true;
}

using SystemRule = void (*)(Property*, FxParticleSystem3D&);
// Each row ties a keyword to a function that applies it. The first matching row is used, so a
// keyword should appear once in a table.
const std::pair<std::string_view, SystemRule> kSystemRules[] = {
    {"scale",
     [](Property* p, FxParticleSystem3D& s) {
         Vec3 scale;
         if (readThree(p, scale)) {
             s.setScaleX(scale.x);
             s.setScaleY(scale.y);
             s.setScaleZ(scale.z);
         }
     }},
    {"scale_velocity",
     [](Property* p, FxParticleSystem3D& s) {
         float factor = 0;
         if (readOne(p, FxValueKind::Real, factor)) s.setScaleVelocity(factor);
     }},
    {"keep_local",
     [](Property* p, FxParticleSystem3D& s) {
         bool flag = false;
         if (readOneBool(p, flag)) s.setKeepLocal(flag);
     }},
};

const std::pair<std::string_view, SystemRule> kTechniqueRules[] = {
    {"enabled",
     [](Property* p, FxParticleSystem3D& t) {
         bool flag = false;
         if (readOneBool(p, flag)) t.setEnabled(flag);
     }},
    {"position",
     [](Property* p, FxParticleSystem3D& t) {
         Vec3 position;
         if (readThree(p, position)) t.setPosition3D(position);
     }},
    {"keep_local",
     [](Property* p, FxParticleSystem3D& t) {
         bool flag = false;
         if (readOneBool(p, flag)) t.setKeepLocal(flag);
     }},
    {"visual_particle_quota",
     [](Property* p, FxParticleSystem3D& t) {
         uint32_t quota = 0;
         if (readQuota(p, FxParticleSystem3D::kMaxParticleQuota, quota)) t.setParticleQuota(quota);
     }},
    {"emitted_emitter_quota",
     [](Property* p, FxParticleSystem3D& t) {
         uint32_t quota = 0;
         if (readQuota(p, FxParticleSystem3D::kMaxEmittedQuota, quota)) t.setEmittedEmitterQuota(quota);
     }},
    {"emitted_technique_quota",
     [](Property* p, FxParticleSystem3D& t) {
         uint32_t quota = 0;
         if (readQuota(p, FxParticleSystem3D::kMaxEmittedQuota, quota)) t.setEmittedSystemQuota(quota);
     }},
    {"material",
     [](Property* p, FxParticleSystem3D& t) {
         std::string name;
         // Takes exactly one value; with none or several, both name and blend function stay as
         // they were.
         if (p->values.size() != 1 || !FxScriptTranslator::readString(p->values.front(), name)) return;
         t.setMaterialName(name);
         // The name is kept even when the cache does not know the material; then just the blend
         // function stays unchanged.
         if (FxMaterial* material = FxMaterialCache::getInstance()->getMaterial(name)) t.setBlendFunc(material->blendFunc);
     }},
    {"default_particle_width",
     [](Property* p, FxParticleSystem3D& t) {
         float size = 0;
         if (readOne(p, FxValueKind::Real, size)) t.setDefaultParticleWidth(size);
     }},
    {"default_particle_height",
     [](Property* p, FxParticleSystem3D& t) {
         float size = 0;
         if (readOne(p, FxValueKind::Real, size)) t.setDefaultParticleHeight(size);
     }},
    {"default_particle_depth",
     [](Property* p, FxParticleSystem3D& t) {
         float size = 0;
         if (readOne(p, FxValueKind::Real, size)) t.setDefaultParticleDepth(size);
     }},
    {"max_velocity",
     [](Property* p, FxParticleSystem3D& t) {
         float velocity = 0;
         if (readOne(p, FxValueKind::Real, velocity)) t.setMaxVelocity(velocity);
     }},
};

// Hands child blocks on and applies each property by the first rule of its keyword; other
// properties are ignored.
template <size_t N>
void translateChildren(FxScriptCompiler* compiler, const FxObjectAbstractNode* object, const std::pair<std::string_view, SystemRule> (&rules)[N],
                       FxParticleSystem3D& target) {
    // Children are handled in script order, so when a property is repeated the last readable value
    // stands.
    for (FxAbstractNode* child : object->children) {
        if (child->kind == FxNodeKind::Object) {
            FxScriptTranslator::translateChildNode(compiler, child);
        } else if (child->kind == FxNodeKind::Property) {
            const auto* property = static_cast<Property*>(child);
            for (const auto& [keyword, apply] : rules) {
                if (property->name == keyword) {
                    apply(property, target);
                    break;
                }
            }
        }
    }
}

}  // namespace

void FxParticleSystem3DTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object || !system) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    if (object->name.empty()) return;
    // Set before the children are translated, because FxTechniqueTranslator reads its parent's
    // context to find the system it belongs to.
    object->context = system;
    system->setName(object->name);
    translateChildren(compiler, object, kSystemRules, *system);
}

void FxTechniqueTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    technique = FxParticleSystem3D::createEmpty();
    // The new technique is autoreleased, and joining the parent is what keeps it alive. The cast
    // relies on the parent node's context being a particle system.
    if (object->parent && object->parent->context) static_cast<FxParticleSystem3D*>(object->parent->context)->addChild(technique);
    technique->setName(object->name);
    // Set before the child blocks are translated, so that they can find this technique through
    // their parent node.
    object->context = technique;
    FxParticleSystem3D* own = technique;  // nested translators may reuse this translator
    translateChildren(compiler, object, kTechniqueRules, *own);
}

void FxTranslateManager::translateParticleSystem(FxParticleSystem3D* system, const FxAbstractNodeList& nodes) {
    // Static because the manager keeps the pointer beyond this call. A technique translator that
    // is already set is left in place.
    static FxTechniqueTranslator techniqueTranslator;
    if (!translatorOf(FxTranslatorFamily::Technique)) setTranslator(FxTranslatorFamily::Technique, &techniqueTranslator);
    // The component, emitter and renderer translators have to be in place before the nodes are
    // walked, as child blocks are handed on to them.
    installComponentTranslators();
    installEmitterAndRendererTranslators(*this);
    FxParticleSystem3DTranslator translator;
    translator.system = system;
    // Every named top-level object is applied to the same system, so with several of them the last
    // name and the last readable settings remain.
    for (FxAbstractNode* node : nodes) translator.translate(FxScriptCompiler::getInstance(), node);
}

}  // namespace ax
