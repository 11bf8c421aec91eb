/*
 * Pushes particles along the slope of a noise field that is computed on demand at each particle's
 * position. FxForceFieldAffector keeps the script settings and hands them to FxForceField in
 * prepare, which makes the calculation object and places the field's box around the affector. In
 * each step preUpdateAffector may swing that box, then updatePUAffector asks for the force: the
 * position is made relative to the box corner, scaled to 0 to 1 by the world size, and sampled on
 * both sides along each axis. Outside the box the force is zero. Script readers hold back the
 * forwarding of settings, so the field is generated once in prepare.
 */
#include "particle3d/FxForceField.h"

#include <cmath>

#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxParticleSystem3D.h"

namespace ax {

namespace fx_force_field_cpp {

constexpr double kTwoPi = 6.283185307179586;

// The permutation of the improved-noise reference.
constexpr int32_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142, 8,   99,  37,  240,
    21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,
    237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111,
    229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,
    209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217,
    226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,
    223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,
    108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
    81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Eases a fraction from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells
// join without a visible seam. fade(0.25) is about 0.104 and fade(0.5) is 0.5.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double lerp(double t, double a, double b) { return a + t * (b - a); }

// The low four bits of the hash pick a gradient whose dot product with the offset needs only two
// signed components. Hash 0 gives x + y; hash 5 gives -x + z, as bit 0 negates u and v falls to z.
double grad(int32_t hash, double x, double y, double z) {
    const int32_t h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

// The lattice cell of a coordinate, modulo 256, without converting numbers too large for an int.
int32_t cell(double floored) { return static_cast<int32_t>(std::fmod(floored, 256.0)) & 255; }

}  // namespace fx_force_field_cpp

// --- Noise ----------------------------------------------------------------------------------------

void FxNoise3D::initialise(uint16_t octaveCount, double baseFrequency, double baseAmplitude, double ratio) {
    octaves = octaveCount;
    frequency = baseFrequency;
    amplitude = baseAmplitude;
    persistence = ratio;
    // The table is stored twice in a row so that genNoise can add a coordinate to an entry without
    // wrapping. The largest index is 255 + 255 + 1 = 511. This must have run before any noise is
    // asked for.
    for (int i = 0; i < 256; ++i) permutation[i] = permutation[i + 256] = fx_force_field_cpp::kPermutation[i];
}

// Returns gradient noise at one point, folded to be non-negative. It hashes the eight corners of
// the surrounding cell, takes each corner's gradient value and blends them along x, then y, then
// z.
double FxNoise3D::genNoise(double x, double y, double z) const {
    using namespace fx_force_field_cpp;
    // An infinite or undefined coordinate has no cell, and converting it to an integer would be
    // undefined behaviour.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0;
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    // Splits each coordinate into a cell and a fraction. 3.25 gives cell 3 and fraction 0.25;
    // -0.25 floors to -1, which gives cell 255 and fraction 0.75, so the pattern repeats every 256
    // cells through zero without a break.
    const int32_t X = cell(fx), Y = cell(fy), Z = cell(fz);
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = fade(x), v = fade(y), w = fade(z);
    const auto& p = permutation;
    // Chained lookups mix X, Y and Z into one hash per corner. A belongs to the left side and B to
    // the right; the second letter picks the lower or upper y, and adding 1 in the blend below
    // picks the farther z.
    const int32_t A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int32_t B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    const double value =
        lerp(w,
             lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)), lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
             lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                  lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
    // Folding the sign makes creases where the raw noise crosses zero. At whole-number coordinates
    // the value is exactly 0.
    return std::fabs(value);
}

// Sums octaves, each at twice the frequency of the one before and with its amplitude multiplied by
// persistence. Amplitude 1, persistence 0.5 and three octaves give weights 1, 0.5 and 0.25. Zero
// octaves give 0.
double FxNoise3D::noise(double x, double y, double z) const {
    double sum = 0;
    double f = frequency;
    double a = amplitude;
    for (uint16_t i = 0; i < octaves; ++i) {
        sum += genNoise(f * x, f * y, f * z) * a;
        f *= 2;
        a *= persistence;
    }
    return sum;
}

// --- Calculation ----------------------------------------------------------------------------------

void FxForceFieldCalculationFactory::setOctaves(uint16_t value) {
    octaves = value;
    regenerate();
}

void FxForceFieldCalculationFactory::setFrequency(double value) {
    frequency = value;
    regenerate();
}

void FxForceFieldCalculationFactory::setAmplitude(double value) {
    amplitude = value;
    regenerate();
}

void FxForceFieldCalculationFactory::setPersistence(double value) {
    persistence = value;
    regenerate();
}

void FxForceFieldCalculationFactory::setForceFieldSize(uint32_t value) {
    // A size of zero is ignored and the present field stays as it is.
    if (value != 0) generate(value, octaves, frequency, amplitude, persistence, worldSize);
}

void FxForceFieldCalculationFactory::setWorldSize(const Vec3& value) {
    // A zero world size is refused because the mapping to the unit box divides by it.
    if (value == Vec3::ZERO) return;
    worldSize = value;
    regenerate();
}

// Stores the settings and sets up the noise again. The field size has no name here because nothing
// is tabulated: noise is computed at each request.
void FxRealTimeForceFieldCalculationFactory::generate(uint32_t, uint16_t octaveCount, double baseFrequency, double baseAmplitude, double ratio,
                                                      const Vec3& size) {
    octaves = octaveCount;
    frequency = baseFrequency;
    amplitude = baseAmplitude;
    persistence = ratio;
    worldSize = size;
    noise.initialise(octaves, frequency, amplitude, persistence);
    // The reciprocals turn a later division per particle into a multiplication: a size of (100,
    // 50, 100) gives scales of (0.01, 0.02, 0.01). A zero size keeps the earlier scale.
    if (worldSize != Vec3::ZERO) mapScale = Vec3(1 / worldSize.x, 1 / worldSize.y, 1 / worldSize.z);
}

// Expects a position relative to the box corner. With a world size of 100, 25 maps to 0.25.
void FxRealTimeForceFieldCalculationFactory::determineForce(const Vec3& position, Vec3& force, float delta) {
    mappedPosition = Vec3(mapScale.x * position.x, mapScale.y * position.y, mapScale.z * position.z);
    const Vec3& m = mappedPosition;
    // Written so that a component that is no number fails too.
    const auto inside = [](float c) { return c >= 0 && c <= 1; };
    // Leaves force untouched outside the box, so the caller must clear it beforehand, as
    // FxForceField::determineForce does.
    if (!inside(m.x) || !inside(m.y) || !inside(m.z)) return;
    const double d = delta;
    // Differences across the point along each axis make the force point towards rising noise. They
    // are not divided by the distance 2 * d, so delta affects strength as well as smoothness. It
    // is measured in the mapped 0 to 1 space: 0.01 spans one unit of a world 100 wide. Each call
    // costs six noise sums.
    force.x = static_cast<float>(noise.noise(m.x + d, m.y, m.z) - noise.noise(m.x - d, m.y, m.z));
    force.y = static_cast<float>(noise.noise(m.x, m.y + d, m.z) - noise.noise(m.x, m.y - d, m.z));
    force.z = static_cast<float>(noise.noise(m.x, m.y, m.z + d) - noise.noise(m.x, m.y, m.z - d));
}

// --- Field ----------------------------------------------------------------------------------------

void FxForceField::createForceFieldCalculationFactory(uint32_t type) {
    forceFieldType = type;
    if (type != Matrix) calculation = std::make_unique<FxRealTimeForceFieldCalculationFactory>();
}

void FxForceField::initialise(uint32_t type, uint32_t size, uint16_t octaveCount, double baseFrequency, double baseAmplitude, double ratio,
                              const Vec3& size3) {
    createForceFieldCalculationFactory(type);
    // The calculation has just been made anew, so it receives every setting in one go.
    if (calculation) calculation->generate(size, octaveCount, baseFrequency, baseAmplitude, ratio, size3);
}

void FxForceField::initialise(uint32_t type, const Vec3& position, uint32_t size, uint16_t octaveCount, double baseFrequency, double baseAmplitude,
                              double ratio, const Vec3& size3) {
    initialise(type, size, octaveCount, baseFrequency, baseAmplitude, ratio, size3);
    // The base is the low corner of the box, not its centre. For a centre at 0 and a size of 100
    // it is -50, so particles from -50 to 50 map to 0 to 1.
    forceFieldPositionBase = position - size3 / 2;
}

void FxForceField::setForceFieldType(uint32_t type) {
    forceFieldType = type;
    // Before the first initialise the type is only recorded. Afterwards a change rebuilds the
    // calculation from the settings kept in this object.
    if (calculation) initialise(type, forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
}

// Like the setters below, keeps the value even when there is no calculation yet, and passes it on
// when there is one.
void FxForceField::setOctaves(uint16_t value) {
    octaves = value;
    if (calculation) calculation->setOctaves(value);
}

void FxForceField::setFrequency(double value) {
    frequency = value;
    if (calculation) calculation->setFrequency(value);
}

void FxForceField::setAmplitude(double value) {
    amplitude = value;
    if (calculation) calculation->setAmplitude(value);
}

void FxForceField::setPersistence(double value) {
    persistence = value;
    if (calculation) calculation->setPersistence(value);
}

void FxForceField::setForceFieldSize(uint32_t value) {
    forceFieldSize = value;
    if (calculation) calculation->setForceFieldSize(value);
}

void FxForceField::setWorldSize(const Vec3& value) {
    worldSize = value;
    if (calculation) calculation->setWorldSize(value);
}

void FxForceField::determineForce(const Vec3& position, Vec3& force, float delta) {
    // Cleared first because the calculation writes nothing for a position outside the box; without
    // a calculation the answer is zero too.
    force = Vec3::ZERO;
    if (calculation) calculation->determineForce(position - forceFieldPositionBase, force, delta);
}

// --- Affector -------------------------------------------------------------------------------------

void FxForceFieldAffector::setForceFieldType(uint32_t type) {
    forceFieldType = type;
    if (!suppressGeneration) forceField.setForceFieldType(type);
}

void FxForceFieldAffector::setOctaves(uint16_t value) {
    octaves = value;
    if (!suppressGeneration) forceField.setOctaves(value);
}

void FxForceFieldAffector::setFrequency(double value) {
    frequency = value;
    if (!suppressGeneration) forceField.setFrequency(value);
}

void FxForceFieldAffector::setAmplitude(double value) {
    amplitude = value;
    if (!suppressGeneration) forceField.setAmplitude(value);
}

void FxForceFieldAffector::setPersistence(double value) {
    persistence = value;
    if (!suppressGeneration) forceField.setPersistence(value);
}

void FxForceFieldAffector::setForceFieldSize(uint32_t value) {
    forceFieldSize = value;
    if (!suppressGeneration) forceField.setForceFieldSize(value);
}

void FxForceFieldAffector::setWorldSize(const Vec3& value) {
    worldSize = value;
    if (!suppressGeneration) forceField.setWorldSize(value);
}

// Generates the field from the stored settings, centred on the affector's current position, so
// script values must be in place by then. The corner is remembered as the rest point for the swing
// in preUpdateAffector.
void FxForceFieldAffector::prepare() {
    forceField.initialise(forceFieldType, getDerivedPosition(), forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
    basePosition = forceField.getForceFieldPositionBase();
}

// Swings the field back and forth along movement. movementFrequency acts as a period in seconds:
// with 4, the offset is the full movement at 1 second, none at 2 and the full movement backwards
// at 3.
void FxForceFieldAffector::preUpdateAffector(float dt) {
    // With a period at least as long as the step, the single subtraction below is enough to bring
    // the counter back within one period.
    if (!movementSet || movementFrequency < dt) return;
    float c = movementFrequencyCount + dt;
    if (movementFrequency < c) c -= movementFrequency;
    movementFrequencyCount = c;
    const double s = std::sin(static_cast<double>(c) * fx_force_field_cpp::kTwoPi / movementFrequency);
    displacement = movement * static_cast<float>(s);
    // The offset is added to the remembered corner, not to the current one, so it cannot build up
    // from step to step.
    forceField.setForceFieldPositionBase(basePosition + displacement);
}

void FxForceFieldAffector::updatePUAffector(FxParticle3D* particle, float dt) {
    forceField.determineForce(particle->position, force, delta);
    if (ignoreNegativeX) force.x = 0;
    if (ignoreNegativeY) force.y = 0;
    if (ignoreNegativeZ) force.z = 0;
    // The force acts as a change of direction per second, weighted by scaleForce.
    particle->direction += force * (scaleForce * dt);
}

// Copies settings only, by plain assignment, so the target's field is not generated here. The
// target needs its own prepare, and its swing counter is not taken over.
void FxForceFieldAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* field = static_cast<FxForceFieldAffector*>(target);
    field->forceFieldType = forceFieldType;
    field->delta = delta;
    field->scaleForce = scaleForce;
    field->octaves = octaves;
    field->frequency = frequency;
    field->amplitude = amplitude;
    field->persistence = persistence;
    field->forceFieldSize = forceFieldSize;
    field->worldSize = worldSize;
    field->ignoreNegativeX = ignoreNegativeX;
    field->ignoreNegativeY = ignoreNegativeY;
    field->ignoreNegativeZ = ignoreNegativeZ;
    field->movementSet = movementSet;
    field->movementFrequency = movementFrequency;
    field->movement = movement;
}

// --- Keywords -------------------------------------------------------------------------------------

namespace fx_force_field_cpp {

using R = FxRules<FxForceFieldAffector>;

// Every setting is read without generating the field; prepare generates it.
template <auto Member>
bool quietly(const FxProperty* property, void* component) {
    // The flag is raised just around the setter and lowered even when the value could not be read;
    // left raised, later calls to the setters would no longer reach the field.
    FxForceFieldAffector& affector = R::target(component);
    affector.suppressGeneration = true;
    const bool taken = R::set<Member>(property, component);
    affector.suppressGeneration = false;
    return taken;
}

bool readType(const FxProperty* property, void* component) {
    static constexpr FxWordChoice kTypes[] = {{"realtime", FxForceField::Realtime}, {"matrix", FxForceField::Matrix}};
    int32_t type = 0;
    // An unknown word is rejected before the affector is touched, so its type stays as it was.
    if (!fxReadChoice(property, kTypes, type)) return false;
    FxForceFieldAffector& affector = R::target(component);
    affector.suppressGeneration = true;
    affector.setForceFieldType(static_cast<uint32_t>(type));
    affector.suppressGeneration = false;
    return true;
}

bool readOctaves(const FxProperty* property, void* component) {
    uint32_t value = 0;
    // The limit is checked before narrowing to 16 bits, where 65537 would turn into 1. It also
    // bounds the cost, since each octave adds six noise evaluations per particle and step.
    if (!fxReadUInt(property, value) || value > FxForceFieldAffector::kMaxOctaves) return false;
    FxForceFieldAffector& affector = R::target(component);
    affector.suppressGeneration = true;
    affector.setOctaves(static_cast<uint16_t>(value));
    affector.suppressGeneration = false;
    return true;
}

// Settings that shape the noise go through quietly or a reader of their own. The others are used
// directly in the per-step methods, so there is no generation to hold back.
const FxKeywordRule kRules[] = {
    {"forcefield_type", readType},
    {"delta", R::set<&FxForceFieldAffector::delta>},
    {"force", R::set<&FxForceFieldAffector::scaleForce>},
    {"octaves", readOctaves},
    {"frequency", quietly<&FxForceFieldAffector::setFrequency>},
    {"amplitude", quietly<&FxForceFieldAffector::setAmplitude>},
    {"persistence", quietly<&FxForceFieldAffector::setPersistence>},
    {"forcefield_size", quietly<&FxForceFieldAffector::setForceFieldSize>},
    {"worldsize", quietly<&FxForceFieldAffector::setWorldSize>},
    {"ignore_negative_x", R::set<&FxForceFieldAffector::ignoreNegativeX>},
    {"ignore_negative_y", R::set<&FxForceFieldAffector::ignoreNegativeY>},
    {"ignore_negative_z", R::set<&FxForceFieldAffector::ignoreNegativeZ>},
    {"movement", R::set<&FxForceFieldAffector::setMovement>},
    {"movement_frequency", R::set<&FxForceFieldAffector::setMovementFrequency>},
};

const FxAffectorType kTypes[] = {{"ForceField", kRules, {}, {}, &fxMake<FxForceFieldAffector, FxAffector>}};

}  // namespace fx_force_field_cpp

// Refers to a static table, so the span may be kept.
std::span<const FxAffectorType> fxForceFieldAffectorTypes() { return fx_force_field_cpp::kTypes; }

}  // namespace ax
