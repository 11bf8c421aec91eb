// ax::FxAffectorManager: the affector types by name, each with the translator of its keywords and
// the class it makes ("Dummy01" and "Dummy02" reach the force and collider base translators and
// make nothing). ax::FxAffectorTranslator builds an affector from an "affector" block: the type is
// the word after "affector", the name the word after that; the base keywords come first.
#pragma once

#include <span>
#include <string_view>

#include "particle3d/FxComponents.h"
#include "particle3d/FxScriptTranslator.h"
#include "particle3d/FxTypeManager.h"

namespace ax {

class FxAffectorManager : public FxTypeManager<FxAffector, FxAffectorManager> {
public:
    FxAffectorManager();
    FxAffector* createAffector(std::string_view type) const { return create(type); }
};

using FxAffectorType = FxAffectorManager::Type;

// The types of each family of affectors, with their keyword tables.
std::span<const FxAffectorType> fxColliderTypes();
std::span<const FxAffectorType> fxForceAffectorTypes();
std::span<const FxAffectorType> fxForceFieldAffectorTypes();
std::span<const FxAffectorType> fxSteeringAffectorTypes();
std::span<const FxAffectorType> fxLookAffectorTypes();

class FxAffectorTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxAffector* affector = nullptr;  // the one made last
};

}  // namespace ax
