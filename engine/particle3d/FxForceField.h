// The force field affector pushes particles along the gradient of a sum of octaves of 3D gradient
// noise, sampled over a box of a world size centred on the affector; the box may swing back and
// forth along a movement vector so the turbulence drifts. ax::FxNoise3D is the noise, the
// calculation maps positions into the box and differentiates it, ax::FxForceField places the box.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "particle3d/FxComponents.h"

namespace ax {

class FxNoise3D {
public:
    virtual ~FxNoise3D() = default;
    void initialise(uint16_t octaves, double frequency, double amplitude, double persistence);
    // The octaves summed; 0 without octaves.
    double noise(double x, double y, double z) const;
    // One octave: the size of improved gradient noise at the point.
    double genNoise(double x, double y, double z) const;

    std::array<int32_t, 512> permutation{};
    uint16_t octaves = 2;
    double frequency = 1;
    double amplitude = 1;
    double persistence = 1;
};

class FxForceFieldCalculationFactory {
public:
    virtual ~FxForceFieldCalculationFactory() = default;
    virtual void generate(uint32_t forceFieldSize, uint16_t octaves, double frequency, double amplitude, double persistence, const Vec3& worldSize) = 0;
    virtual void determineForce(const Vec3& position, Vec3& force, float delta) = 0;
    virtual uint16_t getOctaves() const { return octaves; }
    virtual void setOctaves(uint16_t value);
    virtual double getFrequency() const { return frequency; }
    virtual void setFrequency(double value);
    virtual double getAmplitude() const { return amplitude; }
    virtual void setAmplitude(double value);
    virtual double getPersistence() const { return persistence; }
    virtual void setPersistence(double value);
    virtual uint32_t getForceFieldSize() const { return 1; }
    virtual void setForceFieldSize(uint32_t value);
    virtual const Vec3& getWorldSize() const { return worldSize; }
    virtual void setWorldSize(const Vec3& value);

    FxNoise3D noise;
    uint16_t octaves = 2;
    double frequency = 1;
    double amplitude = 1;
    double persistence = 1;
    Vec3 mapScale;
    Vec3 worldSize{500, 500, 500};
    Vec3 mappedPosition;

protected:
    void regenerate() { generate(getForceFieldSize(), octaves, frequency, amplitude, persistence, worldSize); }
};

// Six noise evaluations per particle; nothing is kept between particles.
class FxRealTimeForceFieldCalculationFactory : public FxForceFieldCalculationFactory {
public:
    void generate(uint32_t forceFieldSize, uint16_t octaves, double frequency, double amplitude, double persistence, const Vec3& worldSize) override;
    // No force outside the box (a position that maps to no number is outside).
    void determineForce(const Vec3& position, Vec3& force, float delta) override;
};

class FxForceField {
public:
    enum ForceFieldType : uint32_t { Realtime = 0, Matrix = 1 };

    virtual ~FxForceField() = default;
    virtual void initialise(uint32_t type, const Vec3& position, uint32_t size, uint16_t octaves, double frequency, double amplitude,
                            double persistence, const Vec3& worldSize);
    virtual void initialise(uint32_t type, uint32_t size, uint16_t octaves, double frequency, double amplitude, double persistence,
                            const Vec3& worldSize);
    virtual void setOctaves(uint16_t value);
    virtual void setFrequency(double value);
    virtual void setAmplitude(double value);
    virtual void setPersistence(double value);
    virtual void setForceFieldSize(uint32_t value);
    virtual void setWorldSize(const Vec3& value);
    const Vec3& getForceFieldPositionBase() const { return forceFieldPositionBase; }
    void setForceFieldPositionBase(const Vec3& base) { forceFieldPositionBase = base; }
    void determineForce(const Vec3& position, Vec3& force, float delta);
    void setForceFieldType(uint32_t type);
    // A new real-time calculation; none exists for the matrix type, which keeps the current one.
    void createForceFieldCalculationFactory(uint32_t type);

    uint16_t octaves = 2;
    double frequency = 1;
    double amplitude = 1;
    double persistence = 1;
    Vec3 worldSize{500, 500, 500};
    uint32_t forceFieldSize = 64;
    std::unique_ptr<FxForceFieldCalculationFactory> calculation;
    Vec3 forceFieldPositionBase;
    uint32_t forceFieldType = Realtime;
};

// Field setters store the value and, unless generation is suppressed (while a script is read),
// pass it on to the field; the field is generated at prepare.
class FxForceFieldAffector : public FxAffector {
public:
    // More octaves than this are refused: each doubles the frequency, and a particle costs six
    // evaluations of every octave each step.
    static constexpr uint32_t kMaxOctaves = 16;

    void notifyStart() override { movementFrequencyCount = 0; }
    void prepare() override;
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;

    void setForceFieldType(uint32_t type);
    void setOctaves(uint16_t value);
    void setFrequency(double value);
    void setAmplitude(double value);
    void setPersistence(double value);
    void setForceFieldSize(uint32_t value);
    void setWorldSize(const Vec3& value);
    void setMovement(const Vec3& value) {
        movement = value;
        movementSet = value != Vec3::ZERO;
    }
    void setMovementFrequency(float value) {
        movementFrequency = value;
        movementSet = value > 0;
    }

    FxForceField forceField;
    uint32_t forceFieldType = FxForceField::Realtime;
    float delta = 1;
    Vec3 force;
    float scaleForce = 400;
    uint16_t octaves = 2;
    double frequency = 1;
    double amplitude = 1;
    double persistence = 3;
    uint32_t forceFieldSize = 64;
    Vec3 worldSize{500, 500, 500};
    bool ignoreNegativeX = false;
    bool ignoreNegativeY = false;
    bool ignoreNegativeZ = false;
    Vec3 movement{500, 0, 0};
    bool movementSet = false;
    float movementFrequency = 5;
    float movementFrequencyCount = 0;
    Vec3 displacement;
    Vec3 basePosition;
    bool suppressGeneration = false;
};

}  // namespace ax
