// ax::FxDynamicAttribute: a number that depends on one input x (a technique's time since start,
// a particle's time fraction): a constant, a uniform random draw, a curve through control points
// or a wave. Emitters and affectors own theirs; copying a component clones them.
// ax::FxDynamicAttributeTranslator reads the nested script object that chooses and fills one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/Object.h"
#include "particle3d/FxHermiteSpline.h"
#include "particle3d/FxScriptTranslator.h"

namespace ax {

class FxDynamicAttribute : public Object {
public:
    enum class Type : int32_t { Fixed = 0, Random, Curved, Oscillate };

    Type getType() const { return _type; }
    virtual float getValue(float x) = 0;
    // Copies this attribute's settings into one of the same type; nothing for null or another type.
    virtual void copyAttributesTo(FxDynamicAttribute* other) const = 0;
    // A new attribute of the same class with this one's settings; the caller owns its reference.
    virtual FxDynamicAttribute* clone() const = 0;

protected:
    explicit FxDynamicAttribute(Type type) : _type(type) {}

private:
    Type _type;
};

class FxDynamicAttributeFixed final : public FxDynamicAttribute {
public:
    FxDynamicAttributeFixed() : FxDynamicAttribute(Type::Fixed) {}
    float getValue(float x) override;
    void copyAttributesTo(FxDynamicAttribute* other) const override;
    FxDynamicAttribute* clone() const override;
    void setValue(float v) { _value = v; }

private:
    float _value = 0;
};

// Draws from ax::randomEngine() on every call.
class FxDynamicAttributeRandom final : public FxDynamicAttribute {
public:
    FxDynamicAttributeRandom() : FxDynamicAttribute(Type::Random) {}
    float getValue(float x) override;
    void copyAttributesTo(FxDynamicAttribute* other) const override;
    FxDynamicAttribute* clone() const override;
    void setMin(float v) { _min = v; }
    void setMax(float v) { _max = v; }

private:
    float _min = 0;
    float _max = 0;
};

// Linear between control points, in the order they were added (a clone sorts them); below the
// first point the first segment's slope continues, at or past the last the last y holds.
class FxDynamicAttributeCurved final : public FxDynamicAttribute {
public:
    enum class Interpolation : int32_t { Linear = 0, Spline };

    FxDynamicAttributeCurved() : FxDynamicAttribute(Type::Curved) {}
    float getValue(float x) override;
    void copyAttributesTo(FxDynamicAttribute* other) const override;
    FxDynamicAttribute* clone() const override;
    void addControlPoint(float x, float y) { _controlPoints.emplace_back(x, y); }
    // Sorts the points by x and sets the range they cover.
    void processControlPoints();
    float getRange() const { return _range; }
    const std::vector<std::pair<float, float>>& getControlPoints() const { return _controlPoints; }

private:
    float _range = 0;
    FxHermiteSpline _spline;  // carried along with copies; linear interpolation does not sample it
    Interpolation _interpolation = Interpolation::Linear;
    std::vector<std::pair<float, float>> _controlPoints;
};

class FxDynamicAttributeOscillate final : public FxDynamicAttribute {
public:
    enum OscillationType : int32_t { Sine = 0, Square = 1 };

    FxDynamicAttributeOscillate() : FxDynamicAttribute(Type::Oscillate) {}
    float getValue(float x) override;
    void copyAttributesTo(FxDynamicAttribute* other) const override;
    FxDynamicAttribute* clone() const override;
    void setOscillationType(int32_t t) { _oscillationType = t; }
    int32_t getOscillationType() const { return _oscillationType; }
    void setFrequency(float v) { _frequency = v; }
    void setPhase(float v) { _phase = v; }
    void setBase(float v) { _base = v; }
    void setAmplitude(float v) { _amplitude = v; }

private:
    int32_t _oscillationType = Sine;
    float _frequency = 1;
    float _phase = 0;
    float _base = 0;
    float _amplitude = 1;
};

// The attribute's value at x, or the default when there is no attribute.
float calculateDynamicValue(FxDynamicAttribute* attribute, float x, float defaultValue);

class FxDynamicAttributeTranslator : public FxScriptTranslator {
public:
    // Builds the attribute the object's name chooses and stores it in the node's context; the
    // enclosing component's translator takes over its reference.
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;
};

}  // namespace ax
