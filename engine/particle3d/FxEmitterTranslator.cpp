/*
 * Turns the emitter and behaviour blocks of a parsed particle script into objects attached to
 * their technique. A block's name selects a row in a table that pairs a factory with a translator
 * for that type's own keywords. The translate methods create the object, store it in the node's
 * context and then walk the children, which rely on that context. Emitter properties are tried
 * against the shared rules first and the type's rules second, while nested attribute blocks become
 * dynamic attributes handed to a setter. The last function registers the translators with the
 * manager.
 */
#include <string_view>

#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxEmitters.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxPropertyRules.h"
#include "particle3d/FxRenders.h"

namespace ax {

namespace {

using fxrules::Property;
using fxrules::Rule;

// A type translator: the type's own keywords, tried after the shared ones.
template <typename T, size_t N>
class TypeTranslator : public FxScriptTranslator {
public:
    // Only a reference to the table is kept, so the table must outlive the translator; the ones
    // passed in here have static storage.
    explicit TypeTranslator(const Rule<T> (&rules)[N]) : _rules(rules) {}
    // Returns false when the enclosing block has no object or no rule takes the property, and
    // walkChildren then reports it.
    bool translateChildProperty(FxScriptCompiler*, FxAbstractNode* node) override {
        // The context holds the FxEmitter pointer stored by translate, so it is cast to that type
        // first and then down to T. The downcast holds because the block's name chose both the
        // class and this translator.
        auto* object = node->parent ? static_cast<T*>(static_cast<FxEmitter*>(node->parent->context)) : nullptr;
        return object && fxrules::applyFirst(_rules, static_cast<Property*>(node), *object);
    }

private:
    const Rule<T> (&_rules)[N];
};

// A fixed attribute from one real.
template <void (FxEmitter::*Set)(FxDynamicAttribute*)>
void fixedRule(Property* p, FxEmitter& emitter) {
    // Reading comes before allocation, so an unreadable value leaves the current attribute in
    // place and leaks nothing. The setter takes over the new reference: a velocity of 50 replaces
    // the default attribute of 100, which is released.
    float value = 0;
    if (!fxrules::read(p, value)) return;
    auto* attribute = new FxDynamicAttributeFixed;
    attribute->setValue(value);
    (emitter.*Set)(attribute);
}

// The first value selects the kind and an optional second one names the target. For
// emitter_particle followed by Sub, emitsKind becomes 2 and emitsName becomes Sub. An unknown kind
// leaves emitsKind alone, but the name is still read.
void emitsRule(Property* p, FxEmitter& emitter) {
    if (p->values.empty() || !FxScriptTranslator::hasAtMostValues(nullptr, p, 0, 2)) return;
    // The index of a word is stored as emitsKind, which FxEmitter::prepare compares with the
    // FxParticle3D constants, so the order here must match them.
    static constexpr std::string_view kinds[] = {"visual_particle", "technique_particle", "emitter_particle", "affector_particle",
                                                 "system_particle"};
    std::string word;
    if (!FxScriptTranslator::readString(p->values[0], word)) return;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        if (kinds[i] == word) emitter.emitsKind = static_cast<int32_t>(i);
    }
    std::string emitted;
    if (p->values.size() == 2 && FxScriptTranslator::readString(p->values[1], emitted)) emitter.setEmitsName(emitted);
}

using E = FxEmitter;
using fxrules::field;
using fxrules::set;

// These keywords are tried before the type's own, so a keyword listed here hides the same one in a
// type table. Entries with side effects go through setters: enabled records the initial state,
// direction recomputes the up vector, and range ends raise their flag. Some settings have two
// spellings that lead to the same setter.
const Rule<E> kSharedRules[] = {
    {"enabled", set<E, bool, &E::setEnabled>},
    {"position", field<E, Vec3, &E::localPosition>},
    {"direction", set<E, const Vec3&, &E::setParticleDirection>},
    {"orientation", set<E, const Quaternion&, &E::setParticleOrientation>},
    {"range_start_orientation", set<E, const Quaternion&, &E::setParticleOrientationRangeStart>},
    {"start_orientation_range", set<E, const Quaternion&, &E::setParticleOrientationRangeStart>},
    {"range_end_orientation", set<E, const Quaternion&, &E::setParticleOrientationRangeEnd>},
    {"end_orientation_range", set<E, const Quaternion&, &E::setParticleOrientationRangeEnd>},
    {"emission_rate", fixedRule<&E::setEmissionRate>},
    {"time_to_live", fixedRule<&E::setTimeToLive>},
    {"mass", fixedRule<&E::setMass>},
    {"start_texture_coords_range", set<E, uint16_t, &E::setParticleTextureCoordsRangeStart, uint32_t>},
    {"start_texture_coords", set<E, uint16_t, &E::setParticleTextureCoordsRangeStart, uint32_t>},
    {"end_texture_coords_range", set<E, uint16_t, &E::setParticleTextureCoordsRangeEnd, uint32_t>},
    {"end_texture_coords", set<E, uint16_t, &E::setParticleTextureCoordsRangeEnd, uint32_t>},
    {"texture_coords", set<E, uint16_t, &E::setParticleTextureCoords, uint32_t>},
    {"start_colour_range", set<E, const Vec4&, &E::setParticleColorRangeStart>},
    {"end_colour_range", set<E, const Vec4&, &E::setParticleColorRangeEnd>},
    {"colour", set<E, const Vec4&, &E::setParticleColor>},
    {"velocity", fixedRule<&E::setVelocity>},
    {"duration", fixedRule<&E::setDuration>},
    {"repeat_delay", fixedRule<&E::setRepeatDelay>},
    {"emits", emitsRule},
    {"angle", fixedRule<&E::setAngle>},
    {"all_particle_dimensions", fixedRule<&E::setAllParticleDimensions>},
    {"particle_width", fixedRule<&E::setParticleWidth>},
    {"particle_height", fixedRule<&E::setParticleHeight>},
    {"particle_depth", fixedRule<&E::setParticleDepth>},
    {"auto_direction", set<E, bool, &E::setAutoDirection>},
    {"keep_local", set<E, bool, &E::setKeepLocal>},
    {"force_emission", set<E, bool, &E::setForceEmission>},
};

// Nested blocks that build a dynamic attribute for the setter of the same keyword.
using AttributeSetter = void (FxEmitter::*)(FxDynamicAttribute*);
// The same keywords appear in kSharedRules, where a plain property gives a fixed number; here a
// nested block gives any attribute type. A new attribute keyword needs an entry in both tables to
// work in both forms.
const std::pair<std::string_view, AttributeSetter> kAttributeBlocks[] = {
    {"emission_rate", &E::setEmissionRate},
    {"time_to_live", &E::setTimeToLive},
    {"mass", &E::setMass},
    {"velocity", &E::setVelocity},
    {"duration", &E::setDuration},
    {"repeat_delay", &E::setRepeatDelay},
    {"angle", &E::setAngle},
    {"all_particle_dimensions", &E::setAllParticleDimensions},
    {"particle_width", &E::setParticleWidth},
    {"particle_height", &E::setParticleHeight},
    {"particle_depth", &E::setParticleDepth},
};

using Box = FxBoxEmitter;
// The short and the box_em_ spellings lead to the same setters, so if a block uses both, the later
// one is applied last.
const Rule<Box> kBoxRules[] = {
    {"box_width", set<Box, float, &Box::setBoxWidth>},   {"box_em_width", set<Box, float, &Box::setBoxWidth>},
    {"box_height", set<Box, float, &Box::setBoxHeight>}, {"box_em_height", set<Box, float, &Box::setBoxHeight>},
    {"box_depth", set<Box, float, &Box::setBoxDepth>},   {"box_em_depth", set<Box, float, &Box::setBoxDepth>},
};

// The circle's normal is read without the vector check: values after the third are ignored.
void circleNormalRule(Property* p, FxCircleEmitter& circle) {
    // If the vector cannot be read, the circle keeps the normal it has.
    Vec3 normal;
    if (FxScriptTranslator::readVec3(p->values.begin(), p->values.end(), normal, 3)) circle.setNormal(normal);
}

using Circle = FxCircleEmitter;
// A script has to write circle_em_angle to reach setInitialCircleAngle, since a plain angle is
// taken as the emission angle before this table is tried.
const Rule<Circle> kCircleRules[] = {
    {"radius", set<Circle, float, &Circle::setRadius>},
    {"circle_em_radius", set<Circle, float, &Circle::setRadius>},
    {"step", set<Circle, float, &Circle::setStep>},
    {"circle_em_step", set<Circle, float, &Circle::setStep>},
    {"angle", set<Circle, float, &Circle::setInitialCircleAngle>},  // shadowed by the shared "angle"
    {"circle_em_angle", set<Circle, float, &Circle::setInitialCircleAngle>},
    {"emit_random", set<Circle, bool, &Circle::setEmitRandom>},
    {"circle_em_random", set<Circle, bool, &Circle::setEmitRandom>},
    {"normal", circleNormalRule},
    {"circle_em_normal", circleNormalRule},
};

using Line = FxLineEmitter;
const Rule<Line> kLineRules[] = {
    {"end", set<Line, const Vec3&, &Line::setEnd>},
    {"line_em_end", set<Line, const Vec3&, &Line::setEnd>},
    {"max_increment", set<Line, float, &Line::setMaxIncrement>},
    {"line_em_max_increment", set<Line, float, &Line::setMaxIncrement>},
    {"min_increment", set<Line, float, &Line::setMinIncrement>},
    {"line_em_min_increment", set<Line, float, &Line::setMinIncrement>},
    {"max_deviation", set<Line, float, &Line::setMaxDeviation>},
    {"line_em_max_deviation", set<Line, float, &Line::setMaxDeviation>},
};

using Position = FxPositionEmitter;
// Each property node is applied in turn, so a block that repeats add_position calls addPosition
// once for each of them.
const Rule<Position> kPositionRules[] = {
    {"add_position", set<Position, const Vec3&, &Position::addPosition>},
    {"random_position", set<Position, bool, &Position::setRandomize>},
};

using Sphere = FxSphereSurfaceEmitter;
const Rule<Sphere> kSphereRules[] = {
    {"radius", set<Sphere, float, &Sphere::setRadius>},
    {"sphere_surface_em_radius", set<Sphere, float, &Sphere::setRadius>},
};

// An unreadable name leaves the mesh setting as it is.
void meshNameRule(Property* p, FxMeshSurfaceEmitter& mesh) {
    std::string name;
    if (fxrules::read(p, name)) mesh.setMeshName(name, true);
}

// The index of a word is the number passed to setDistribution, for example 4 for edge, so entries
// must keep their places.
inline constexpr std::string_view kDistributions[] = {"homogeneous", "heterogeneous_1", "heterogeneous_2", "", "edge"};

// A word that is not in the table changes nothing, and the emitter keeps its distribution.
void distributionRule(Property* p, FxMeshSurfaceEmitter& mesh) {
    std::string word;
    if (!fxrules::read(p, word) || word.empty()) return;
    for (size_t i = 0; i < std::size(kDistributions); ++i) {
        if (kDistributions[i] == word) mesh.setDistribution(static_cast<int32_t>(i));
    }
}

using Mesh = FxMeshSurfaceEmitter;
const Rule<Mesh> kMeshRules[] = {
    {"mesh_name", meshNameRule},
    {"mesh_surface_mesh_name", meshNameRule},
    {"mesh_surface_distribution", distributionRule},
    {"mesh_surface_scale", set<Mesh, const Vec3&, &Mesh::setMeshScale>},
};

using Slave = FxSlaveEmitter;
const Rule<Slave> kSlaveRules[] = {
    {"master_technique_name", set<Slave, const std::string&, &Slave::setMasterTechniqueName>},
    {"master_emitter_name", set<Slave, const std::string&, &Slave::setMasterEmitterName>},
};

// One row of the type table. The translator pointer is not owned; it refers to a function-local
// static that lasts as long as the program.
struct EmitterType {
    std::string_view name;
    FxEmitter* (*create)();
    FxScriptTranslator* translator;
};

// Gives every factory the same signature: a pointer to a function returning T* does not convert to
// one returning FxEmitter*, even though the returned pointer itself does.
template <typename T>
FxEmitter* createAs() {
    return T::create();
}

// There is one static translator for each pair of T and N, built from the table given in the first
// call. Two tables with the same type and length would therefore share the first one's rules.
template <typename T, size_t N>
FxScriptTranslator* translatorFor(const Rule<T> (&rules)[N]) {
    static TypeTranslator<T, N> translator(rules);
    return &translator;
}

// The point type takes no properties of its own.
class PointTranslator : public FxScriptTranslator {};

// Built on the first call and then shared. The table stores the address of point, which is why
// that is static as well.
const std::vector<EmitterType>& emitterTypes() {
    static PointTranslator point;
    static const std::vector<EmitterType> types = {
        {"Box", createAs<FxBoxEmitter>, translatorFor(kBoxRules)},
        {"Circle", createAs<FxCircleEmitter>, translatorFor(kCircleRules)},
        {"Line", createAs<FxLineEmitter>, translatorFor(kLineRules)},
        {"MeshSurface", createAs<FxMeshSurfaceEmitter>, translatorFor(kMeshRules)},
        {"Point", createAs<FxPointEmitter>, &point},
        {"Position", createAs<FxPositionEmitter>, translatorFor(kPositionRules)},
        {"Slave", createAs<FxSlaveEmitter>, translatorFor(kSlaveRules)},
        {"SphereSurface", createAs<FxSphereSurfaceEmitter>, translatorFor(kSphereRules)},
    };
    return types;
}

// The match is exact and case-sensitive. The returned pointer stays valid because the table is
// never changed after it is built; an unknown name gives null.
const EmitterType* emitterType(const std::string& type) {
    for (const EmitterType& entry : emitterTypes()) {
        if (entry.name == type) return &entry;
    }
    return nullptr;
}

// Walks a component block's children: properties through `property`, attribute-free object
// children to the type translator and then to the manager, other nodes reported (silently).
template <typename PropertyFn, typename ObjectFn>
void walkChildren(FxScriptCompiler* compiler, FxObjectAbstractNode* object, FxScriptTranslator* type, PropertyFn&& property,
                  ObjectFn&& objectChild) {
    // Children are handled in script order, so when a setting is repeated the later one is applied
    // last.
    for (FxAbstractNode* child : object->children) {
        if (child->kind == FxNodeKind::Property) {
            // Evaluation stops at the first taker: the component's shared handler, then the type's
            // translator. Only a property refused by both is reported.
            if (!property(static_cast<Property*>(child)) && !(type && type->translateChildProperty(compiler, child))) {
                FxScriptTranslator::reportUnexpectedProperty(compiler, child);
            }
        } else if (child->kind == FxNodeKind::Object) {
            // A true result means the block has been dealt with. Otherwise the type's translator
            // gets its chance, and translateChildNode is the last resort.
            if (objectChild(static_cast<FxObjectAbstractNode*>(child))) continue;
            if (!(type && type->translateChildObject(compiler, child))) FxScriptTranslator::translateChildNode(compiler, child);
        } else {
            FxScriptTranslator::reportUnexpectedToken(compiler, child);
        }
    }
}

// Looks only at the direct parent. The result is null for another kind of parent, and also for a
// technique block whose context has not been set, so that block must store its system before its
// children are translated.
FxParticleSystem3D* parentTechnique(const FxObjectAbstractNode* object) {
    const auto* parent = object->parent && object->parent->kind == FxNodeKind::Object ? static_cast<FxObjectAbstractNode*>(object->parent) : nullptr;
    return parent && parent->typeName == "technique" ? static_cast<FxParticleSystem3D*>(parent->context) : nullptr;
}

}  // namespace

// --- Managers -------------------------------------------------------------------------------------

FxEmitterManager* FxEmitterManager::getInstance() {
    static FxEmitterManager manager;
    return &manager;
}

// Uses the same table as createEmitter, so a name known to one is known to the other.
FxScriptTranslator* FxEmitterManager::getTranslator(const std::string& type) const {
    const EmitterType* entry = emitterType(type);
    return entry ? entry->translator : nullptr;
}

FxEmitter* FxEmitterManager::createEmitter(const std::string& type) const {
    const EmitterType* entry = emitterType(type);
    return entry ? entry->create() : nullptr;
}

FxBehaviourManager* FxBehaviourManager::getInstance() {
    static FxBehaviourManager manager;
    return &manager;
}

// Slave is the only behaviour name accepted; any other gives null, which makes
// FxBehaviourTranslator skip the block.
FxScriptTranslator* FxBehaviourManager::getTranslator(const std::string& type) const {
    // The slave behaviour has no settable properties.
    static FxScriptTranslator slaveTranslator;
    return type == "Slave" ? &slaveTranslator : nullptr;
}

FxBehaviour* FxBehaviourManager::createBehaviour(const std::string& type) const {
    return type == "Slave" ? FxSlaveBehaviour::create() : nullptr;
}

// --- Translators ----------------------------------------------------------------------------------

void FxEmitterTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    // Looked up before anything is created, so a block with an unknown type is dropped whole,
    // children included.
    FxScriptTranslator* type = FxEmitterManager::getInstance()->getTranslator(object->name);
    if (!type) return;
    FxEmitter* created = FxEmitterManager::getInstance()->createEmitter(object->name);
    if (!created) return;
    // The member is overwritten by the next emitter block this translator handles, so the rest of
    // the method works with the local pointer.
    emitter = created;
    created->emitterType = object->name;
    if (FxParticleSystem3D* technique = parentTechnique(object)) technique->addEmitter(created);
    std::string name;
    // The block's own name is the type and its first value, if any, names the emitter: type Box
    // with the value Smoke gives a box emitter called Smoke. That is the name other emitters use
    // to refer to it.
    if (!object->values.empty() && readString(object->values.front(), name)) created->name = name;
    // Has to be set before the walk, because TypeTranslator finds the emitter through the parent
    // node's context.
    object->context = created;
    walkChildren(
        compiler, object, type, [&](Property* p) { return fxrules::applyFirst(kSharedRules, p, *created); },
        [&](FxObjectAbstractNode* child) {
            // Returning true consumes the block without applying anything from it, so it is not
            // passed on to other translators.
            if (child->typeName == "camera_dependency") return true;
            for (const auto& [keyword, setter] : kAttributeBlocks) {
                if (child->typeName != keyword) continue;
                FxDynamicAttributeTranslator attributeTranslator;
                attributeTranslator.translate(compiler, child);
                // The attribute translator leaves its result in the child's context and the setter
                // takes over that reference. If none was built, the emitter keeps its current
                // attribute, and the block still counts as handled.
                if (auto* attribute = static_cast<FxDynamicAttribute*>(child->context)) (created->*setter)(attribute);
                return true;
            }
            return false;
        });
}

void FxBehaviourTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    FxScriptTranslator* type = FxBehaviourManager::getInstance()->getTranslator(object->name);
    if (!type) return;
    FxBehaviour* created = FxBehaviourManager::getInstance()->createBehaviour(object->name);
    if (!created) return;
    behaviour = created;
    created->behaviourType = object->name;
    if (FxParticleSystem3D* technique = parentTechnique(object)) {
        // The behaviour is given its technique before being added to it as a template.
        created->particleSystem = technique;
        technique->addBehaviourTemplate(created);
    }
    object->context = created;
    // Behaviours have no shared keywords or attribute blocks, so both callbacks decline and each
    // child goes straight to the type's translator or the fallbacks.
    walkChildren(
        compiler, object, type, [](Property*) { return false; }, [](FxObjectAbstractNode*) { return false; });
}

// The manager receives plain addresses, so the translators are static. A family that already has a
// translator keeps it, which lets one registered earlier take precedence and makes a second call
// harmless.
void installEmitterAndRendererTranslators(FxTranslateManager& manager) {
    static FxEmitterTranslator emitterTranslator;
    static FxBehaviourTranslator behaviourTranslator;
    static FxRendererTranslator rendererTranslator;
    if (!manager.translatorOf(FxTranslatorFamily::Emitter)) manager.setTranslator(FxTranslatorFamily::Emitter, &emitterTranslator);
    if (!manager.translatorOf(FxTranslatorFamily::Behaviour)) manager.setTranslator(FxTranslatorFamily::Behaviour, &behaviourTranslator);
    if (!manager.translatorOf(FxTranslatorFamily::Renderer)) manager.setTranslator(FxTranslatorFamily::Renderer, &rendererTranslator);
}

}  // namespace ax
