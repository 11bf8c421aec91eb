/*
 * Provides the shared behaviour of particle affectors and builds them from script blocks. Each
 * particle goes through process, which applies the emitter exclusions and then calls the type's
 * own updatePUAffector. The translator passes the block, its owning system and the base keyword
 * table to the manager, whose type tables come from the affector families.
 */
#include <algorithm>

#include "base/Mat4.h"
#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxParticleSystem3D.h"

namespace ax {

// --- Base -----------------------------------------------------------------------------------------

FxAffector* FxAffector::clone() {
    // The manager makes the object by type name, so the copy has the same concrete class; a type
    // that makes nothing yields null.
    FxAffector* copy = FxAffectorManager::getInstance()->createAffector(affectorType);
    if (copy) copyAttributesTo(copy);
    return copy;
}

void FxAffector::copyAttributesTo(FxAffector* target) {
    if (target == this) return;
    target->name = name;
    target->affectorType = affectorType;
    target->position = position;
    target->enabled = enabled;
    target->particleSystem = particleSystem;
    target->affectorScale = affectorScale;
    target->affectSpecialisation = affectSpecialisation;
    target->excludedEmitters = excludedEmitters;
}

// The first-particle hook runs before the exclusion test, so it is called even when that
// particle's emitter is excluded. A particle without a parent emitter is never excluded.
void FxAffector::process(FxParticle3D* particle, float dt, bool firstParticle) {
    if (firstParticle) firstParticleUpdate(particle, dt);
    if (!excludedEmitters.empty() && particle->parentEmitter) {
        const std::string& emitterName = static_cast<FxEmitter*>(particle->parentEmitter)->name;
        if (std::find(excludedEmitters.begin(), excludedEmitters.end(), emitterName) != excludedEmitters.end()) return;
    }
    updatePUAffector(particle, dt);
}

FxParticleSystem3D* FxAffector::technique() const { return static_cast<FxParticleSystem3D*>(particleSystem); }

// Scales the local position, turns it by the system's orientation, then adds the system's
// position. For example, (1, 0, 0) with scale 2 and a turn taking +x to +y becomes (0, 2, 0); a
// system at (5, 0, 0) gives (5, 2, 0). The reference is to a member that the next call overwrites.
const Vec3& FxAffector::getDerivedPosition() {
    FxParticleSystem3D* system = technique();
    if (!system) {
        derivedPosition = position;
        return derivedPosition;
    }
    Mat4 rotation;
    Mat4::createRotation(system->getDerivedOrientation(), &rotation);
    Vec3 turned;
    rotation.transformVector(Vec3(position.x * affectorScale.x, position.y * affectorScale.y, position.z * affectorScale.z), &turned);
    derivedPosition = turned + system->getDerivedPosition();
    return derivedPosition;
}

// At timeFraction 0.25, TtlIncrease gives 0.25 and TtlDecrease 0.75; other modes, or a null
// particle, give the neutral factor 1.
float FxAffector::calculateAffectSpecialisationFactor(const FxParticle3D* particle) const {
    if (!particle) return 1;
    switch (affectSpecialisation) {
    case TtlIncrease: return particle->timeFraction;
    case TtlDecrease: return 1 - particle->timeFraction;
    default: return 1;
    }
}

void FxAffector::addEmitterToExclude(const std::string& emitterName) {
    if (std::find(excludedEmitters.begin(), excludedEmitters.end(), emitterName) == excludedEmitters.end()) {
        excludedEmitters.push_back(emitterName);
    }
}

// --- Manager --------------------------------------------------------------------------------------

FxAffectorManager::FxAffectorManager()
    : FxTypeManager({fxColliderTypes(), fxForceAffectorTypes(), fxForceFieldAffectorTypes(), fxSteeringAffectorTypes(), fxLookAffectorTypes()}) {}

// --- Translator -----------------------------------------------------------------------------------

namespace fx_affector_cpp {

using R = FxRules<FxAffector>;

constexpr FxWordChoice kSpecialisations[] = {
    {"special_default", FxAffector::Default},
    {"special_ttl_increase", FxAffector::TtlIncrease},
    {"special_ttl_decrease", FxAffector::TtlDecrease},
};

const FxKeywordRule kAffectorRules[] = {
    {"enabled", R::set<&FxAffector::enabled>},
    {"position", R::set<&FxAffector::position>},
    {"mass_affector", R::set<&FxAffector::massAffector>},
    {"affect_specialisation", R::choose<&FxAffector::affectSpecialisation, kSpecialisations>},
    {"exclude_emitter",
     [](const FxProperty* property, void* component) {
         // A property without values is reported as false; a value that can't be read as a string
         // is skipped and the rest still count.
         if (property->values.empty()) return false;
         for (const FxAbstractNode* value : property->values) {
             std::string emitterName;
             if (FxScriptTranslator::readString(value, emitterName)) R::target(component).addEmitterToExclude(emitterName);
         }
         return true;
     }},
};

}  // namespace fx_affector_cpp

void FxAffectorTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    // Blocks that hold affectors are built as systems or techniques, both of this class.
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    // The context is an untyped pointer, so the parent's translator must have stored an
    // FxParticleSystem3D there. Without a parent, or with its context unset, the owner is null.
    auto* owner = object->parent ? static_cast<FxParticleSystem3D*>(object->parent->context) : nullptr;
    FxAffectorManager::getInstance()->translateBlock(compiler, object, owner, &FxParticleSystem3D::addAffector, &FxAffector::affectorType,
                                                     fx_affector_cpp::kAffectorRules, affector);
}

}  // namespace ax
