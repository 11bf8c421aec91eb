/*
 * Tests conditions on single particles or the whole system and runs the attached event handlers
 * when one holds. A frame passes through preUpdateObserver, which applies the observe interval,
 * then updateObserver for the particles, then postUpdateObserver for conditions that need the
 * finished count. The usual gate is handleObserve, which asks the type's observe and hands a hit
 * to handleEvent. notifyStart belongs before each run, since it restores the enabled state and the
 * per-run counters. The rest maps script keywords onto these fields and registers the types by
 * name.
 */
#include "particle3d/FxObservers.h"

#include <algorithm>
#include <cmath>

#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxEventHandlers.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"

namespace ax {

namespace fx_observers_cpp {

// Equality is exact here, which suits whole numbers; times and velocities go through
// comparesRoughly instead.
template <typename T>
bool compares(FxComparisonOperator compare, T value, T threshold) {
    switch (compare) {
    case FxComparisonOperator::LessThan: return value < threshold;
    case FxComparisonOperator::GreaterThan: return value > threshold;
    default: return value == threshold;
    }
}

// Within 1 % of the larger of the two, for every comparison other than less or greater.
bool comparesRoughly(FxComparisonOperator compare, float value, float threshold) {
    switch (compare) {
    case FxComparisonOperator::LessThan: return value < threshold;
    case FxComparisonOperator::GreaterThan: return value > threshold;
    // With a threshold of 2, 1.99 passes (0.01 is within 0.02) and 1.9 does not. The margin
    // shrinks with the values, so a threshold of 0 is equalled by 0 alone.
    default: return std::fabs(value - threshold) <= 0.01f * std::max(std::fabs(value), std::fabs(threshold));
    }
}

// One shared bit is enough, and a flag of 0 matches nothing. The null test matters because some
// observers are asked without a particle.
bool hasFlag(const FxParticle3D* particle, uint32_t flag) { return particle && (particle->eventFlags & flag) != 0; }

}  // namespace fx_observers_cpp

// --- Base -----------------------------------------------------------------------------------------

FxObserver::~FxObserver() {
    // Gives back the reference that addEventHandler took on each handler.
    for (FxEventHandler* handler : eventHandlers) handler->release();
}

// Going through the manager by type name yields an object of the same class, which the casts in
// the copyAttributesTo overrides rely on. Null when the manager makes none.
FxObserver* FxObserver::clone() {
    FxObserver* copy = FxObserverManager::getInstance()->createObserver(observerType);
    if (copy) copyAttributesTo(copy);
    return copy;
}

// The first call also fixes the state that each start returns to. An observer first set to false
// and later switched on by an event is off again after the next notifyStart.
void FxObserver::setEnabled(bool flag) {
    enabled = flag;
    if (!initialEnabledSet) {
        initialEnabled = flag;
        initialEnabledSet = true;
    }
}

// Forgetting the earlier event lets an observer with observeUntilEvent fire again in the new run.
void FxObserver::notifyStart() {
    eventHandlersExecuted = false;
    observeThisFrame = true;
    setEnabled(initialEnabled);
}

// The scale is kept as well as passed on, so that handlers added later receive it too.
void FxObserver::notifyRescaled(const Vec3& scale) {
    observerScale = scale;
    for (FxEventHandler* handler : eventHandlers) handler->notifyRescaled(scale);
}

// Without an interval, observeThisFrame keeps the true it got at the start and every frame is
// observed.
void FxObserver::preUpdateObserver(float dt) {
    if (!enabled || !observeIntervalSet) return;
    observeIntervalRemainder -= dt;
    if (observeIntervalRemainder < 0) {
        // Adding the interval instead of restarting it keeps the average rate. With an interval of
        // 0.5 and 0.1 left, a frame of 0.2 gives -0.1 and then 0.4. A frame longer than the
        // interval is observed once, and the debt it leaves makes the following frames due as
        // well.
        observeIntervalRemainder += observeInterval;
        observeThisFrame = true;
    } else {
        observeThisFrame = false;
    }
}

void FxObserver::updateObserver(FxParticle3D* particle, float dt, bool firstParticle) {
    if (!enabled) return;
    // Runs before the kind filter, so the once-a-frame work happens even if the first particle is
    // of a kind not observed.
    if (firstParticle) firstParticleUpdate(particle, dt);
    if (!observeParticleTypeSet || particle->particleKind == observeParticleType) handleObserve(particle, dt);
}

// The particle may be null, since the random and time observers call this directly and so bypass
// the kind filter. That is also why enabled is tested again here. With observeUntilEvent, the
// first handled event silences the observer until the next start.
void FxObserver::handleObserve(FxParticle3D* particle, float dt) {
    if (!enabled || !observeThisFrame || (observeUntilEvent && eventHandlersExecuted)) return;
    if (observe(particle, dt)) handleEvent(particle, dt);
}

void FxObserver::handleEvent(FxParticle3D* particle, float dt) {
    // Without handlers nothing counts as executed, so observeUntilEvent does not end the
    // observation.
    if (eventHandlers.empty()) return;
    for (FxEventHandler* handler : eventHandlers) handler->handle(particleSystem, particle, dt);
    eventHandlersExecuted = true;
}

// Takes a reference on the handler, while the handler's link back to this observer is a plain
// assignment. Adding the same handler twice makes it run twice per event and be released twice at
// the end.
void FxObserver::addEventHandler(FxEventHandler* handler) {
    if (!handler) return;
    handler->retain();
    eventHandlers.push_back(handler);
    handler->parentObserver = this;
    handler->notifyRescaled(observerScale);
}

// Copies run-time state along with the settings, so a copy made in the middle of a run continues
// from the same interval and enabled state. The scale must be copied before the handlers, because
// addEventHandler passes the target's scale on to them.
void FxObserver::copyAttributesTo(FxObserver* target) {
    target->name = name;
    target->observerType = observerType;
    target->observeParticleType = observeParticleType;
    target->observeParticleTypeSet = observeParticleTypeSet;
    target->particleSystem = particleSystem;
    target->observerScale = observerScale;
    target->observeInterval = observeInterval;
    target->observeIntervalRemainder = observeIntervalRemainder;
    target->observeIntervalSet = observeIntervalSet;
    target->observeUntilEvent = observeUntilEvent;
    target->eventHandlersExecuted = eventHandlersExecuted;
    target->enabled = enabled;
    target->initialEnabled = initialEnabled;
    target->initialEnabledSet = initialEnabledSet;
    // Copying onto itself must stop here, as the loop would append to the list it is walking.
    if (target == this) return;
    // Handlers are duplicated, not shared, because each one points back to a single parent
    // observer. They are added to those the target already has, and a type the manager cannot make
    // is left out.
    for (FxEventHandler* handler : eventHandlers) {
        FxEventHandler* copy = FxEventHandlerManager::getInstance()->createEventHandler(handler->eventHandlerType);
        if (!copy) continue;
        handler->copyAttributesTo(copy);
        target->addEventHandler(copy);
    }
}

// --- Types ----------------------------------------------------------------------------------------

void FxOnClearObserver::notifyStart() {
    FxObserver::notifyStart();
    particlesSeen = false;
}

// Just notes that particles exist in this frame; the decision waits for postUpdateObserver, when
// the count is known.
void FxOnClearObserver::updateObserver(FxParticle3D*, float, bool firstParticle) {
    if (firstParticle) particlesSeen = true;
}

void FxOnClearObserver::postUpdateObserver(float dt) {
    // Without a system there is no count to ask, and having seen particles is enough.
    if (!particlesSeen || (particleSystem && particleSystem->getAliveParticleCount() > 0)) return;
    handleEvent(nullptr, dt);
    // Cleared so that an empty system does not fire again each frame; new particles must be seen
    // first.
    particlesSeen = false;
}

bool FxOnCollisionObserver::observe(FxParticle3D* particle, float) { return fx_observers_cpp::hasFlag(particle, FxParticle3D::Collided); }

void FxOnCountObserver::notifyStart() {
    FxObserver::notifyStart();
    // Starts at 1, so count is the ordinal of the next emitted particle to be judged.
    count = 1;
}

// Only particles carrying the Emitted flag move the counter. With a threshold of 3, less_than
// passes particles 1 and 2, equals passes the third, and greater_than passes from the fourth on.
// The less and greater cases stop counting once their answer is settled, so they cannot wrap
// round; equals counts on with each particle.
bool FxOnCountObserver::observe(FxParticle3D* particle, float) {
    if (!fx_observers_cpp::hasFlag(particle, FxParticle3D::Emitted)) return false;
    switch (compare) {
    case FxComparisonOperator::LessThan:
        if (count < countThreshold) {
            ++count;
            return true;
        }
        return false;
    case FxComparisonOperator::GreaterThan:
        if (count > countThreshold) return true;
        ++count;
        return false;
    default: return count++ == countThreshold;
    }
}

// The target must be a count observer as well, which clone ensures. The running count goes along,
// so the copy continues counting until its next start.
void FxOnCountObserver::copyAttributesTo(FxObserver* target) {
    FxObserver::copyAttributesTo(target);
    auto* counter = static_cast<FxOnCountObserver*>(target);
    counter->count = count;
    counter->countThreshold = countThreshold;
    counter->compare = compare;
}

bool FxOnEmissionObserver::observe(FxParticle3D* particle, float) { return fx_observers_cpp::hasFlag(particle, FxParticle3D::Emitted); }

// eventFlag works as a mask: any one of its bits on the particle is enough, and the default 0
// never fires.
bool FxOnEventFlagObserver::observe(FxParticle3D* particle, float) { return fx_observers_cpp::hasFlag(particle, eventFlag); }

void FxOnEventFlagObserver::copyAttributesTo(FxObserver* target) {
    FxObserver::copyAttributesTo(target);
    static_cast<FxOnEventFlagObserver*>(target)->eventFlag = eventFlag;
}

bool FxOnExpireObserver::observe(FxParticle3D* particle, float) { return fx_observers_cpp::hasFlag(particle, FxParticle3D::Expired); }

// Thresholds are in unscaled units: position_x greater_than 10 at a scale of 2 passes x = 25 but
// not x = 15. With no axis set the answer is false.
bool FxOnPositionObserver::observe(FxParticle3D* particle, float) {
    if (!particle) return false;
    const Vec3& p = particle->position;
    return (positionXSet && fx_observers_cpp::compares(positionXCompare, p.x, positionXThreshold * observerScale.x)) ||
           (positionYSet && fx_observers_cpp::compares(positionYCompare, p.y, positionYThreshold * observerScale.y)) ||
           (positionZSet && fx_observers_cpp::compares(positionZCompare, p.z, positionZThreshold * observerScale.z));
}

void FxOnPositionObserver::copyAttributesTo(FxObserver* target) {
    FxObserver::copyAttributesTo(target);
    auto* position = static_cast<FxOnPositionObserver*>(target);
    position->positionXThreshold = positionXThreshold;
    position->positionYThreshold = positionYThreshold;
    position->positionZThreshold = positionZThreshold;
    position->positionXSet = positionXSet;
    position->positionYSet = positionYSet;
    position->positionZSet = positionZSet;
    position->positionXCompare = positionXCompare;
    position->positionYCompare = positionYCompare;
    position->positionZCompare = positionZCompare;
}

void FxOnQuotaObserver::postUpdateObserver(float) {
    // Cleared first so that an observer without a system answers false instead of keeping an old
    // result.
    quotaReached = false;
    if (!particleSystem) return;
    int64_t quota = 0;
    const int64_t visual = particleSystem->getParticleQuota();
    const int64_t emitters = particleSystem->getEmittedEmitterQuota();
    const int64_t techniques = particleSystem->getEmittedSystemQuota();
    // Without an observed kind the three quotas are added: 100, 20 and 10 are reached at 130
    // living particles. Otherwise the quota of that kind alone is taken.
    if (!observeParticleTypeSet) {
        quota = visual + emitters + techniques;
    } else if (observeParticleType == FxParticle3D::Visual) {
        quota = visual;
    } else if (observeParticleType == FxParticle3D::Emitter) {
        quota = emitters;
    } else if (observeParticleType == FxParticle3D::Technique) {
        quota = techniques;
    }
    quotaReached = particleSystem->getAliveParticleCount() >= static_cast<int32_t>(quota);
}

void FxOnRandomObserver::preUpdateObserver(float dt) {
    // The base call must come first, as it decides whether the interval lets this frame be tested.
    // Handlers then receive a null particle.
    FxObserver::preUpdateObserver(dt);
    handleObserve(nullptr, dt);
}

// A higher threshold fires less often: a draw of 0.7 passes 0.5 but not 0.8.
bool FxOnRandomObserver::observe(FxParticle3D*, float) { return fxRandomUnit() > randomThreshold; }

void FxOnRandomObserver::copyAttributesTo(FxObserver* target) {
    FxObserver::copyAttributesTo(target);
    static_cast<FxOnRandomObserver*>(target)->randomThreshold = randomThreshold;
}

void FxOnTimeObserver::preUpdateObserver(float dt) {
    FxObserver::preUpdateObserver(dt);
    // Once particles live, updateObserver makes the test for each of them; this call covers the
    // time when there are none, so that a time since the start can still fire.
    if (particleSystem && particleSystem->getAliveParticleCount() <= 0) handleObserve(nullptr, dt);
}

bool FxOnTimeObserver::observe(FxParticle3D* particle, float) {
    float value = 0;
    // The system's clock needs no particle. Otherwise the value is the particle's age: a total
    // life of 5 with 3.5 left gives 1.5. Without a particle there is no age and the test fails.
    if (sinceStartSystem) {
        value = particleSystem ? particleSystem->getTimeElapsedSinceStart() : 0;
    } else if (particle) {
        value = particle->totalTimeToLive - particle->timeToLive;
    } else {
        return false;
    }
    // Frame times seldom land exactly on a threshold, so equals relies on the 1 % margin.
    return fx_observers_cpp::comparesRoughly(compare, value, timeThreshold);
}

void FxOnTimeObserver::copyAttributesTo(FxObserver* target) {
    FxObserver::copyAttributesTo(target);
    auto* time = static_cast<FxOnTimeObserver*>(target);
    time->timeThreshold = timeThreshold;
    time->compare = compare;
    time->sinceStartSystem = sinceStartSystem;
}

bool FxOnVelocityObserver::observe(FxParticle3D* particle, float) {
    if (!particle) return false;
    // The threshold grows with the system's velocity scale: 10 at a scale of 2 is compared as 20.
    // Without a system it is used as written.
    const float scale = particleSystem ? particleSystem->getScaleVelocity() : 1;
    return fx_observers_cpp::comparesRoughly(compare, particle->calculateVelocity(), velocityThreshold * scale);
}

void FxOnVelocityObserver::copyAttributesTo(FxObserver* target) {
    FxObserver::copyAttributesTo(target);
    auto* velocity = static_cast<FxOnVelocityObserver*>(target);
    velocity->velocityThreshold = velocityThreshold;
    velocity->compare = compare;
}

// --- Keywords -------------------------------------------------------------------------------------

namespace fx_observers_cpp {

using R = FxRules<FxObserver>;

constexpr FxWordChoice kComparisons[] = {{"less_than", static_cast<int32_t>(FxComparisonOperator::LessThan)},
                                         {"equals", static_cast<int32_t>(FxComparisonOperator::Equals)},
                                         {"greater_than", static_cast<int32_t>(FxComparisonOperator::GreaterThan)}};

// These two overloads let readComparison serve float and whole-number thresholds alike; the type
// of the threshold picks the reader.
bool readNumber(const FxAbstractNode* node, float& out) { return FxScriptTranslator::readReal(node, out); }
bool readNumber(const FxAbstractNode* node, uint32_t& out) { return FxScriptTranslator::readUInt(node, out); }

// A comparison word and a number. Without a number that reads the property is refused whole,
// word included; an unknown word leaves the comparison as it was.
template <typename T>
bool readComparison(const FxProperty* property, FxComparisonOperator& compare, T& threshold) {
    // Exactly a word and a number, as in "less_than 3"; a shorter or longer list is refused.
    if (property->values.size() != 2) return false;
    T value{};
    if (!readNumber(property->values[1], value)) return false;
    std::string word;
    int32_t chosen = 0;
    if (FxScriptTranslator::readString(property->values[0], word) && fxFindChoice(word, kComparisons, chosen)) {
        compare = static_cast<FxComparisonOperator>(chosen);
    }
    threshold = value;
    return true;
}

// The members are template arguments, so each use becomes a plain function that fits a rule table.
// The component must really be a T, so a rule belongs only in the table of its own type.
template <typename T, auto Compare, auto Threshold>
bool comparison(const FxProperty* property, void* component) {
    T& observer = FxRules<T>::target(component);
    return readComparison(property, observer.*Compare, observer.*Threshold);
}

// An axis of the position observer: its comparison, its threshold, and that it applies.
template <auto Compare, auto Threshold, auto Set>
bool axis(const FxProperty* property, void* component) {
    // A refused property leaves the axis unset, so a bad threshold never takes part in the test.
    if (!comparison<FxOnPositionObserver, Compare, Threshold>(property, component)) return false;
    FxRules<FxOnPositionObserver>::target(component).*Set = true;
    return true;
}

// The words a script may give to observe_particle_type, with the particle kind that updateObserver
// compares against.
constexpr FxWordChoice kParticleKinds[] = {
    {"visual_particle", FxParticle3D::Visual},       {"technique_particle", FxParticle3D::Technique},
    {"emitter_particle", FxParticle3D::Emitter},     {"affector_particle", FxParticle3D::Affector},
    {"system_particle", FxParticle3D::System},
};

// Keywords common to all observer types; each type's own follow in separate tables. "enabled" goes
// through setEnabled, so the script's value also becomes the state restored at each start.
const FxKeywordRule kObserverRules[] = {
    {"enabled", R::set<&FxObserver::setEnabled>},
    {"observe_particle_type",
     [](const FxProperty* property, void* component) {
         int32_t kind = 0;
         if (!fxReadChoice(property, kParticleKinds, kind)) return false;
         R::target(component).setObserveParticleType(kind);
         return true;
     }},
    {"observe_interval", R::set<&FxObserver::setObserveInterval>},
    {"observe_until_event", R::set<&FxObserver::setObserveUntilEvent>},
};

using P = FxOnPositionObserver;
// One property fills two fields: "count_threshold greater_than 20" sets both the comparison and
// the threshold.
const FxKeywordRule kCountRules[] = {
    {"count_threshold", comparison<FxOnCountObserver, &FxOnCountObserver::compare, &FxOnCountObserver::countThreshold>}};
const FxKeywordRule kEventFlagRules[] = {{"event_flag", FxRules<FxOnEventFlagObserver>::set<&FxOnEventFlagObserver::eventFlag>}};
// Each axis is read on its own, so a script can limit one and leave the others out of the test.
const FxKeywordRule kPositionRules[] = {
    {"position_x", axis<&P::positionXCompare, &P::positionXThreshold, &P::positionXSet>},
    {"position_y", axis<&P::positionYCompare, &P::positionYThreshold, &P::positionYSet>},
    {"position_z", axis<&P::positionZCompare, &P::positionZThreshold, &P::positionZSet>},
};
const FxKeywordRule kRandomRules[] = {{"random_threshold", FxRules<FxOnRandomObserver>::set<&FxOnRandomObserver::randomThreshold>}};
// "on_time greater_than 2" tests a particle's age, or the system's running time when
// since_start_system is true.
const FxKeywordRule kTimeRules[] = {
    {"on_time", comparison<FxOnTimeObserver, &FxOnTimeObserver::compare, &FxOnTimeObserver::timeThreshold>},
    {"since_start_system", FxRules<FxOnTimeObserver>::set<&FxOnTimeObserver::sinceStartSystem>},
};
const FxKeywordRule kVelocityRules[] = {
    {"velocity_threshold", comparison<FxOnVelocityObserver, &FxOnVelocityObserver::compare, &FxOnVelocityObserver::velocityThreshold>}};

using Type = FxObserverManager::Type;
// The name is the key for createObserver, so clone depends on observerType matching an entry here.
// A type with an empty first list has no keywords beyond the common ones.
const Type kTypes[] = {
    {"OnClear", {}, {}, {}, &fxMake<FxOnClearObserver, FxObserver>},
    {"OnCollision", {}, {}, {}, &fxMake<FxOnCollisionObserver, FxObserver>},
    {"OnCount", kCountRules, {}, {}, &fxMake<FxOnCountObserver, FxObserver>},
    {"OnEmission", {}, {}, {}, &fxMake<FxOnEmissionObserver, FxObserver>},
    {"OnEventFlag", kEventFlagRules, {}, {}, &fxMake<FxOnEventFlagObserver, FxObserver>},
    {"OnExpire", {}, {}, {}, &fxMake<FxOnExpireObserver, FxObserver>},
    {"OnPosition", kPositionRules, {}, {}, &fxMake<FxOnPositionObserver, FxObserver>},
    {"OnQuota", {}, {}, {}, &fxMake<FxOnQuotaObserver, FxObserver>},
    {"OnRandom", kRandomRules, {}, {}, &fxMake<FxOnRandomObserver, FxObserver>},
    {"OnTime", kTimeRules, {}, {}, &fxMake<FxOnTimeObserver, FxObserver>},
    {"OnVelocity", kVelocityRules, {}, {}, &fxMake<FxOnVelocityObserver, FxObserver>},
};

}  // namespace fx_observers_cpp

FxObserverManager::FxObserverManager() : FxTypeManager({fx_observers_cpp::kTypes}) {}

void FxObserverTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    // The owner comes from the parent block's context, so the parent must have been translated
    // first. A block without a parent has no owner.
    auto* owner = object->parent ? static_cast<FxParticleSystem3D*>(object->parent->context) : nullptr;
    FxObserverManager::getInstance()->translateBlock(compiler, object, owner, &FxParticleSystem3D::addObserver, &FxObserver::observerType,
                                                     fx_observers_cpp::kObserverRules, observer);
    // Only while its block is read is it the owner of the handlers inside.
    observer = nullptr;
}

void FxTranslateManager::installComponentTranslators() {
    // Static because only their addresses are handed over, and they must outlive this call.
    static FxAffectorTranslator affectorTranslator;
    static FxObserverTranslator observerTranslator;
    static FxEventHandlerTranslator handlerTranslator;
    const std::pair<FxTranslatorFamily, FxScriptTranslator*> translators[] = {
        {FxTranslatorFamily::Affector, &affectorTranslator},
        {FxTranslatorFamily::Observer, &observerTranslator},
        {FxTranslatorFamily::EventHandler, &handlerTranslator},
    };
    for (const auto& [family, translator] : translators) {
        // A translator already set for a family stays, so calling this again changes nothing.
        if (!translatorOf(family)) setTranslator(family, translator);
    }
}

}  // namespace ax
