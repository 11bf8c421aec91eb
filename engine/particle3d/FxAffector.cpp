#include <algorithm>

#include "base/Mat4.h"
#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxParticleSystem3D.h"

namespace ax {

// --- Base -----------------------------------------------------------------------------------------

FxAffector* FxAffector::clone() {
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

void FxAffector::process(FxParticle3D* particle, float dt, bool firstParticle) {
    if (firstParticle) firstParticleUpdate(particle, dt);
    if (!excludedEmitters.empty() && particle->parentEmitter) {
        const std::string& emitterName = static_cast<FxEmitter*>(particle->parentEmitter)->name;
        if (std::find(excludedEmitters.begin(), excludedEmitters.end(), emitterName) != excludedEmitters.end()) return;
    }
    updatePUAffector(particle, dt);
}

FxParticleSystem3D* FxAffector::technique() const { return static_cast<FxParticleSystem3D*>(particleSystem); }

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
         if (property->values.empty()) return false;
         for (const FxAbstractNode* value : property->values) {
             std::string emitterName;
             if (FxScriptTranslator::readString(value, emitterName)) R::target(component).addEmitterToExclude(emitterName);
         }
         return true;
     }},
};

}  // namespace fx_affector_cpp

void fxTranslateComponentChildren(FxScriptCompiler* compiler, FxObjectAbstractNode* object, std::span<const FxKeywordRule> familyRules,
                                  FxScriptTranslator* typeTranslator) {
    for (FxAbstractNode* child : object->children) {
        if (child->kind == FxNodeKind::Object) {
            if (!typeTranslator->translateChildObject(compiler, child)) FxScriptTranslator::translateChildNode(compiler, child);
        } else if (child->kind == FxNodeKind::Property) {
            const auto* property = static_cast<const FxProperty*>(child);
            if (const FxKeywordRule* rule = fxFindRule(familyRules, property->name)) {
                rule->apply(property, object->context);
            } else if (!typeTranslator->translateChildProperty(compiler, child)) {
                FxScriptTranslator::reportUnexpectedProperty(compiler, child);
            }
        } else {
            FxScriptTranslator::reportUnexpectedToken(compiler, child);
        }
    }
}

void FxAffectorTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    FxAffectorManager* manager = FxAffectorManager::getInstance();
    FxScriptTranslator* typeTranslator = manager->getTranslator(object->name);
    if (!typeTranslator) return;
    FxAffector* made = manager->createAffector(object->name);
    affector = made;
    if (!made) return;
    made->affectorType = object->name;
    if (object->parent && object->parent->context) static_cast<FxParticleSystem3D*>(object->parent->context)->addAffector(made);
    if (!object->values.empty() && !readString(object->values.front(), made->name)) made->name.clear();
    object->context = static_cast<FxAffector*>(made);
    fxTranslateComponentChildren(compiler, object, fx_affector_cpp::kAffectorRules, typeTranslator);
}

}  // namespace ax
