/*
 * Runs the actions that follow an event: changing the event's particle, switching or running named
 * components, emitting extra particles or stopping the whole system. Named components are looked
 * up first in the event's technique and then in its siblings. Placement spans two calls: handle
 * starts an emission, and particleEmitted, called back as a listener while it runs, copies chosen
 * values from the event particle to the new ones. The tables near the end tie script words to
 * setters and fields, and the translator uses them to read a handler block for the observer that
 * owns it.
 */
#include "particle3d/FxEventHandlers.h"

#include <vector>

#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxComponents.h"
#include "particle3d/FxObservers.h"
#include "particle3d/FxParticleSystem3D.h"

namespace ax {

namespace fx_event_handlers_cpp {

// The techniques of the system the technique belongs to, retained while the walk lasts.
class SiblingTechniques {
public:
    // The technique itself is in the list too, being a child of the same parent. A null technique
    // or one without a parent gives an empty list.
    explicit SiblingTechniques(FxParticleSystem3D* technique) {
        if (FxParticleSystem3D* parent = technique ? technique->getParentSystem() : nullptr) {
            for (Node* child : parent->getChildren()) {
                if (auto* sibling = dynamic_cast<FxParticleSystem3D*>(child)) {
                    // The reference keeps the pointer valid even if an action removes this
                    // technique from its parent during the walk. The destructor gives it back.
                    sibling->retain();
                    _techniques.push_back(sibling);
                }
            }
        }
    }
    ~SiblingTechniques() {
        for (FxParticleSystem3D* technique : _techniques) technique->release();
    }
    const std::vector<FxParticleSystem3D*>& all() const { return _techniques; }

private:
    std::vector<FxParticleSystem3D*> _techniques;
};

// The component of that name in the technique, else in the first technique of its system that
// has one; `where` learns the technique it was found in.
template <typename T>
T* findComponent(FxParticleSystem3D* technique, T* (FxParticleSystem3D::*find)(const std::string&) const, const std::string& name,
                 FxParticleSystem3D** where = nullptr) {
    // The own technique is asked first, so its component wins over one of the same name in a
    // sibling. `where` is written only on success and keeps its old value otherwise.
    if (!technique) return nullptr;
    T* found = (technique->*find)(name);
    if (found) {
        if (where) *where = technique;
        return found;
    }
    SiblingTechniques siblings(technique);
    for (FxParticleSystem3D* sibling : siblings.all()) {
        // `find` is a pointer to a member function, which lets one walk serve emitters, affectors
        // and observers alike.
        if ((found = (sibling->*find)(name))) {
            if (where) *where = sibling;
            return found;
        }
    }
    return nullptr;
}

}  // namespace fx_event_handlers_cpp

// --- Base -----------------------------------------------------------------------------------------

void FxEventHandler::copyAttributesTo(FxEventHandler* target) {
    target->name = name;
    // The pointer itself is copied, so the copy refers to the source's observer until another one
    // is set.
    target->parentObserver = parentObserver;
    target->eventHandlerScale = eventHandlerScale;
}

// --- Types ----------------------------------------------------------------------------------------

void FxDoAffectorEventHandler::handle(FxParticleSystem3D* technique, FxParticle3D* particle, float dt) {
    // The affector is looked up by name on every event and not kept, so there is no pointer to go
    // stale. An unknown name makes the event do nothing.
    FxAffector* affector = fx_event_handlers_cpp::findComponent(technique, &FxParticleSystem3D::findAffector, forceAffector);
    if (!affector) return;
    // prePost wraps the single particle update in the affector's pre and post steps, for this
    // event alone.
    if (prePost) affector->preUpdateAffector(dt);
    // Observers that fire once a frame have no particle to hand on.
    if (particle) affector->updatePUAffector(particle, dt);
    if (prePost) affector->postUpdateAffector(dt);
}

void FxDoAffectorEventHandler::copyAttributesTo(FxEventHandler* target) {
    FxEventHandler::copyAttributesTo(target);
    auto* handler = static_cast<FxDoAffectorEventHandler*>(target);
    handler->forceAffector = forceAffector;
    handler->prePost = prePost;
}

void FxDoEnableComponentEventHandler::handle(FxParticleSystem3D* technique, FxParticle3D*, float) {
    switch (componentType) {
    // Techniques are matched by their own names among the siblings, not through findComponent. The
    // inner break stops at the first match, so later techniques of the same name are left alone.
    case FxComponentType::Technique: {
        fx_event_handlers_cpp::SiblingTechniques siblings(technique);
        for (FxParticleSystem3D* sibling : siblings.all()) {
            if (sibling->getName() == componentName) {
                sibling->setEnabled(componentEnabled);
                break;
            }
        }
        break;
    }
    case FxComponentType::Emitter:
        // An unknown name changes nothing. The search also covers sibling techniques, so an event
        // in one technique can switch an emitter in another.
        if (FxEmitter* emitter = fx_event_handlers_cpp::findComponent(technique, &FxParticleSystem3D::findEmitter, componentName)) emitter->enabled = componentEnabled;
        break;
    case FxComponentType::Affector:
        if (FxAffector* affector = fx_event_handlers_cpp::findComponent(technique, &FxParticleSystem3D::findAffector, componentName)) affector->enabled = componentEnabled;
        break;
    case FxComponentType::Observer:
        // Observers are switched through setEnabled, while emitters and affectors have their
        // enabled field written directly.
        if (FxObserver* observer = fx_event_handlers_cpp::findComponent(technique, &FxParticleSystem3D::findObserver, componentName)) observer->setEnabled(componentEnabled);
        break;
    }
}

void FxDoEnableComponentEventHandler::copyAttributesTo(FxEventHandler* target) {
    FxEventHandler::copyAttributesTo(target);
    auto* handler = static_cast<FxDoEnableComponentEventHandler*>(target);
    handler->componentType = componentType;
    handler->componentName = componentName;
    handler->componentEnabled = componentEnabled;
}

void FxDoExpireEventHandler::handle(FxParticleSystem3D*, FxParticle3D* particle, float) {
    // Sets the remaining time to zero and removes nothing here, so the particle is still there for
    // whatever handles the event next.
    if (particle) particle->timeToLive = 0;
}

void FxDoFreezeEventHandler::handle(FxParticleSystem3D*, FxParticle3D* particle, float) {
    if (particle) particle->frozen = true;
}

// The target technique holds this handler as a listener, so it must be taken off before the
// handler is gone.
FxDoPlacementParticleEventHandler::~FxDoPlacementParticleEventHandler() { withdraw(); }

// Clearing found together with the pointers makes the next event search for the emitter again.
// Calling this twice is harmless, since the target is null the second time.
void FxDoPlacementParticleEventHandler::withdraw() {
    if (targetTechnique) targetTechnique->removeListener(this);
    targetTechnique = nullptr;
    targetEmitter = nullptr;
    found = false;
}

void FxDoPlacementParticleEventHandler::systemUnprepared(FxParticleSystem3D* system) {
    // Drops the kept pointers when the target technique is unprepared; news of other systems is
    // ignored.
    if (system == targetTechnique) withdraw();
}

void FxDoPlacementParticleEventHandler::handle(FxParticleSystem3D* technique, FxParticle3D* particle, float) {
    if (!particle) return;
    // The first event finds the emitter and later ones reuse it. A failed search leaves found
    // false, so the next event tries again.
    if (!found) {
        FxParticleSystem3D* where = nullptr;
        FxEmitter* emitter = fx_event_handlers_cpp::findComponent(technique, &FxParticleSystem3D::findEmitter, forceEmitter, &where);
        if (!emitter) return;
        targetTechnique = where;
        targetEmitter = emitter;
        // Listening is what brings the new particles to particleEmitted, where they receive the
        // inherited values.
        targetTechnique->addListener(this);
        found = true;
    }
    if (!targetTechnique) return;
    // baseParticle is set only while emitImmediately runs. That is how particleEmitted tells
    // particles placed by this handler from those the emitter sends out at its own rate, which
    // must stay unchanged.
    baseParticle = particle;
    targetTechnique->emitImmediately(targetEmitter, numberOfParticles);
    baseParticle = nullptr;
}

void FxDoPlacementParticleEventHandler::particleEmitted(FxParticleSystem3D*, FxParticle3D* particle) {
    FxParticle3D* b = baseParticle;
    // The event particle's own record, handed out again, has nothing left to give.
    if (!b || particle == b || particle->parentEmitter != targetEmitter) return;
    FxParticle3D* p = particle;
    // Orientation, texture, colour and size are copied only when both particles are visual;
    // position, direction, time to live and mass need no such check.
    const bool visual = p->particleKind == FxParticle3D::Visual && b->particleKind == FxParticle3D::Visual;
    if (inheritPosition) p->position = p->initialPosition = b->position;
    if (inheritDirection) {
        // The direction travels with its recorded lengths and velocity, so that later steps
        // comparing against the initial values see one consistent set.
        p->direction = p->initialDirection = b->direction;
        p->initialDirectionLength = b->initialDirectionLength;
        p->initialVelocity = b->initialVelocity;
        p->initialScaledDirectionLength = b->initialScaledDirectionLength;
    }
    if (inheritOrientation && visual) {
        p->orientation = b->orientation;
        p->initialOrientation = b->initialOrientation;
    }
    if (inheritTimeToLive) {
        // The remaining time, the total and the fraction describe one lifetime and are copied
        // together. Copying the remaining time alone would leave the new particle's total at odds
        // with it.
        p->timeToLive = b->timeToLive;
        p->totalTimeToLive = b->totalTimeToLive;
        p->timeFraction = b->timeFraction;
    }
    if (inheritMass) p->mass = b->mass;
    if (inheritTextureCoord && visual) {
        p->textureAnimationTimeStep = b->textureAnimationTimeStep;
        p->textureAnimationTimeStepCount = b->textureAnimationTimeStepCount;
        p->textureCoordsCurrent = b->textureCoordsCurrent;
        p->textureAnimationDirectionUp = b->textureAnimationDirectionUp;
    }
    if (inheritColour && visual) {
        p->color = b->color;
        p->initialColor = b->initialColor;
    }
    // setOwnDimensions takes the three sizes at once, so each call passes the particle's current
    // values for the other two. With width and height inherited from a 4 by 5 by 6 particle, a 1
    // by 1 by 1 particle becomes 4, 1, 1 and then 4, 5, 1.
    if (inheritWidth && visual) p->setOwnDimensions(b->width, p->height, p->depth);
    if (inheritHeight && visual) p->setOwnDimensions(p->width, b->height, p->depth);
    if (inheritDepth && visual) p->setOwnDimensions(p->width, p->height, b->depth);
}

// The target technique, its emitter and the found flag are left out. A copy finds its own target
// and registers itself there on its first event.
void FxDoPlacementParticleEventHandler::copyAttributesTo(FxEventHandler* target) {
    FxEventHandler::copyAttributesTo(target);
    auto* handler = static_cast<FxDoPlacementParticleEventHandler*>(target);
    handler->forceEmitter = forceEmitter;
    handler->numberOfParticles = numberOfParticles;
    handler->inheritPosition = inheritPosition;
    handler->inheritDirection = inheritDirection;
    handler->inheritOrientation = inheritOrientation;
    handler->inheritTimeToLive = inheritTimeToLive;
    handler->inheritMass = inheritMass;
    handler->inheritTextureCoord = inheritTextureCoord;
    handler->inheritColour = inheritColour;
    handler->inheritWidth = inheritWidth;
    handler->inheritHeight = inheritHeight;
    handler->inheritDepth = inheritDepth;
}

void FxDoScaleEventHandler::handle(FxParticleSystem3D*, FxParticle3D* particle, float dt) {
    if (!particle) return;
    if (scaleType == TimeToLive) {
        // Takes away a share of the remaining time, not a fixed amount: fraction 0.5, dt 0.1 and 4
        // seconds left give 4 - 0.5 * 0.1 * 4 = 3.8.
        particle->timeToLive -= scaleFraction * dt * particle->timeToLive;
    } else if (scaleType == Velocity) {
        // A positive fraction lengthens the direction and a negative one shortens it. With
        // fraction 0.5 and dt 0.1 a length of 10 becomes 10.5.
        particle->direction += particle->direction * (scaleFraction * dt);
    }
}

void FxDoScaleEventHandler::copyAttributesTo(FxEventHandler* target) {
    FxEventHandler::copyAttributesTo(target);
    auto* handler = static_cast<FxDoScaleEventHandler*>(target);
    handler->scaleFraction = scaleFraction;
    handler->scaleType = scaleType;
}

void FxDoStopSystemEventHandler::handle(FxParticleSystem3D* technique, FxParticle3D*, float) {
    // Stops the parent system and so reaches beyond the technique that raised the event. A
    // technique without a parent is left running.
    if (FxParticleSystem3D* system = technique ? technique->getParentSystem() : nullptr) system->stopSystem();
}

// --- Keywords -------------------------------------------------------------------------------------

namespace fx_event_handlers_cpp {

using AffectorR = FxRules<FxDoAffectorEventHandler>;
using EnableR = FxRules<FxDoEnableComponentEventHandler>;
using PlaceR = FxRules<FxDoPlacementParticleEventHandler>;
using ScaleR = FxRules<FxDoScaleEventHandler>;
using Place = FxDoPlacementParticleEventHandler;

// The choice table stores plain integers, so the enum values are cast here and cast back in
// readEnableComponent.
constexpr FxWordChoice kComponents[] = {
    {"emitter_component", static_cast<int32_t>(FxComponentType::Emitter)},
    {"affector_component", static_cast<int32_t>(FxComponentType::Affector)},
    {"observer_component", static_cast<int32_t>(FxComponentType::Observer)},
    {"technique_component", static_cast<int32_t>(FxComponentType::Technique)},
};
// Each scale type has two accepted spellings, with and without the st_ prefix.
constexpr FxWordChoice kScaleTypes[] = {
    {"time_to_live", FxDoScaleEventHandler::TimeToLive},
    {"st_time_to_live", FxDoScaleEventHandler::TimeToLive},
    {"velocity", FxDoScaleEventHandler::Velocity},
    {"st_velocity", FxDoScaleEventHandler::Velocity},
};

// The component's kind, its name and on or off, each taken as soon as it reads.
bool readEnableComponent(const FxProperty* property, void* component) {
    FxDoEnableComponentEventHandler& handler = EnableR::target(component);
    const auto& values = property->values;
    // The count is checked before any value is read, so an empty or overlong property changes
    // nothing in the handler.
    if (values.empty() || values.size() > 3) return false;
    std::string word;
    if (!FxScriptTranslator::readString(values[0], word)) return false;
    int32_t type = 0;
    // An unknown kind word keeps the current component type, and reading goes on to the name.
    if (fxFindChoice(word, kComponents, type)) handler.setComponentType(static_cast<FxComponentType>(type));
    // Values already read stay set even when the result is false: with a kind and a name but no
    // third value, both are stored and componentEnabled keeps its old value.
    if (values.size() < 2 || !FxScriptTranslator::readString(values[1], handler.componentName)) return false;
    return values.size() == 3 && FxScriptTranslator::readBool(values[2], handler.componentEnabled);
}

// An entry names either a setter or a plain field; set takes a member pointer of both sorts.
const FxKeywordRule kAffectorRules[] = {
    {"force_affector", AffectorR::set<&FxDoAffectorEventHandler::setForceAffector>},
    {"pre_post", AffectorR::set<&FxDoAffectorEventHandler::prePost>},
};
const FxKeywordRule kEnableRules[] = {{"enable_component", readEnableComponent}};
// Each inherit switch is a separate keyword, and particleEmitted tests them one by one, so a new
// inherited value needs a field, an entry here, a line there and one in copyAttributesTo.
const FxKeywordRule kPlacementRules[] = {
    {"force_emitter", PlaceR::set<&Place::setForceEmitter>},
    {"number_of_particles", PlaceR::set<&Place::numberOfParticles>},
    {"inherit_position", PlaceR::set<&Place::inheritPosition>},
    {"inherit_direction", PlaceR::set<&Place::inheritDirection>},
    {"inherit_orientation", PlaceR::set<&Place::inheritOrientation>},
    {"inherit_time_to_live", PlaceR::set<&Place::inheritTimeToLive>},
    {"inherit_mass", PlaceR::set<&Place::inheritMass>},
    {"inherit_texture_coord", PlaceR::set<&Place::inheritTextureCoord>},
    {"inherit_colour", PlaceR::set<&Place::inheritColour>},
    {"inherit_width", PlaceR::set<&Place::inheritWidth>},
    {"inherit_height", PlaceR::set<&Place::inheritHeight>},
    {"inherit_depth", PlaceR::set<&Place::inheritDepth>},
};
// scale_type goes through choose, which maps the word by kScaleTypes, while the fraction is read
// as a value.
const FxKeywordRule kScaleRules[] = {
    {"scale_fraction", ScaleR::set<&FxDoScaleEventHandler::setScaleFraction>},
    {"scale_type", ScaleR::choose<&FxDoScaleEventHandler::scaleType, kScaleTypes>},
};

using Type = FxEventHandlerManager::Type;
// The string is the type name, and the function pointer makes the handler for it. Types without
// keywords of their own leave the rule column empty.
const Type kTypes[] = {
    {"DoAffector", kAffectorRules, {}, {}, &fxMake<FxDoAffectorEventHandler, FxEventHandler>},
    {"DoEnableComponent", kEnableRules, {}, {}, &fxMake<FxDoEnableComponentEventHandler, FxEventHandler>},
    {"DoExpire", {}, {}, {}, &fxMake<FxDoExpireEventHandler, FxEventHandler>},
    {"DoFreeze", {}, {}, {}, &fxMake<FxDoFreezeEventHandler, FxEventHandler>},
    {"DoPlacementParticle", kPlacementRules, {}, {}, &fxMake<FxDoPlacementParticleEventHandler, FxEventHandler>},
    {"DoScale", kScaleRules, {}, {}, &fxMake<FxDoScaleEventHandler, FxEventHandler>},
    {"DoStopSystem", {}, {}, {}, &fxMake<FxDoStopSystemEventHandler, FxEventHandler>},
};

}  // namespace fx_event_handlers_cpp

FxEventHandlerManager::FxEventHandlerManager() : FxTypeManager({fx_event_handlers_cpp::kTypes}) {}

void FxEventHandlerTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    // Blocks are the only nodes handled here, and this check is what makes the cast below valid.
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    // An "observer" block at the top of a script, or an "alias" block, holds a system, not an
    // observer: only the block the observer translator is reading owns the handlers inside.
    auto* observers = dynamic_cast<FxObserverTranslator*>(FxTranslateManager::getInstance()->translatorOf(FxTranslatorFamily::Observer));
    // The observer translator keeps the observer it is reading, which is how a nested handler
    // block learns its owner.
    FxObserver* owner = observers ? observers->observer : nullptr;
    // The parent block's context must be that same observer. The pointer is compared, never
    // followed, so a parent holding some other object simply gives no owner.
    if (!owner || !object->parent || object->parent->context != static_cast<void*>(owner)) owner = nullptr;
    // With a null owner the block is still passed on to be read, but there is no observer to add
    // the handler to.
    FxEventHandlerManager::getInstance()->translateBlock(compiler, object, owner, &FxObserver::addEventHandler, &FxEventHandler::eventHandlerType,
                                                         {}, handler);
}

}  // namespace ax
