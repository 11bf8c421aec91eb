/*
 * Gives emitter and affector settings a value that may depend on an input x: a constant, a fresh
 * random draw, a point on a piecewise-linear curve or an oscillation. The translator picks the
 * attribute class from the script object's name, stores the new attribute in the node's context
 * and then fills it from the child properties. Later reads go through getValue, usually by way of
 * calculateDynamicValue, which covers a missing attribute. Copying is type-checked, and cloning is
 * built on copying, so both carry over the same settings.
 */
#include "particle3d/FxDynamicAttribute.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/RandomEngine.h"
#include "particle3d/FxScriptKeywords.h"

namespace ax {

namespace {

// Null when other is null or of another type, which turns a mismatched copyAttributesTo into a
// silent no-op. The static_cast depends on getType naming the object's actual class.
template <typename T>
T* sameType(FxDynamicAttribute* other, FxDynamicAttribute::Type type) {
    return other && other->getType() == type ? static_cast<T*>(other) : nullptr;
}

// Needs a default-constructible T. A setting left out of T's copyAttributesTo keeps its
// constructor default in each clone. The result comes from a plain new, so the caller has to take
// charge of it.
template <typename T>
FxDynamicAttribute* cloneOf(const T& attribute) {
    auto* copy = new T;
    attribute.copyAttributesTo(copy);
    return copy;
}

// Keyword ids of the attribute objects.
constexpr int kControlPoint = 128, kMin = 129, kMax = 130, kOscillateFrequency = 131, kOscillatePhase = 132,
              kOscillateBase = 133, kOscillateAmplitude = 134, kOscillateType = 135, kDynOscillate = 136, kDynRandom = 137,
              kDynCurvedLinear = 138, kDynCurvedSpline = 139, kSine = 140, kSquare = 141;

}  // namespace

float FxDynamicAttributeFixed::getValue(float) { return _value; }

void FxDynamicAttributeFixed::copyAttributesTo(FxDynamicAttribute* other) const {
    if (auto* fixed = sameType<FxDynamicAttributeFixed>(other, Type::Fixed)) fixed->_value = _value;
}

FxDynamicAttribute* FxDynamicAttributeFixed::clone() const { return cloneOf(*this); }

// Draws anew on every call and ignores x, so two reads at the same time can differ; a caller that
// needs one stable value must keep it.
float FxDynamicAttributeRandom::getValue(float) {
    // Scales the draw by 2^-32: a draw of 2^31 gives u = 0.5, so a range of 2 to 6 yields 4. Draws
    // just below 2^32 round up to it as floats, so the upper bound itself can come out.
    const float u = static_cast<float>(randomEngine()()) * (1.0f / 4294967296.0f);
    return _min + u * (_max - _min);
}

void FxDynamicAttributeRandom::copyAttributesTo(FxDynamicAttribute* other) const {
    if (auto* random = sameType<FxDynamicAttributeRandom>(other, Type::Random)) {
        random->_min = _min;
        random->_max = _max;
    }
}

FxDynamicAttribute* FxDynamicAttributeRandom::clone() const { return cloneOf(*this); }

// Expects points in ascending x, as processControlPoints leaves them. With (0, 0), (10, 20) and
// (20, 0), x = 5 gives 10 and x = 25 holds the last y, 0.
float FxDynamicAttributeCurved::getValue(float x) {
    if (_controlPoints.empty()) return 0;
    // The strict comparison makes an x lying exactly on a point start the segment to its right.
    // From the first point onwards this gives x1 <= x < x2, so the divisor below is positive.
    const auto above = std::find_if(_controlPoints.begin(), _controlPoints.end(), [x](const auto& point) { return point.first > x; });
    if (above == _controlPoints.end()) return _controlPoints.back().second;
    // A single point has no segment; its y holds everywhere.
    if (_controlPoints.size() == 1) return above->second;
    // An x before the first point borrows the first segment and extends its line instead of
    // clamping: with (0, 0) and (10, 20), x = -5 gives -10.
    const auto& [x1, y1] = above == _controlPoints.begin() ? *above : *(above - 1);
    const auto& [x2, y2] = above == _controlPoints.begin() ? *(above + 1) : *above;
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

void FxDynamicAttributeCurved::processControlPoints() {
    if (_controlPoints.empty()) return;
    // Stable, so points sharing an x keep their insertion order; getValue then starts from the
    // last of them at that x, which lets a curve jump.
    std::stable_sort(_controlPoints.begin(), _controlPoints.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    _range = _controlPoints.back().first - _controlPoints.front().first;
}

void FxDynamicAttributeCurved::copyAttributesTo(FxDynamicAttribute* other) const {
    auto* curved = sameType<FxDynamicAttributeCurved>(other, Type::Curved);
    if (!curved) return;
    curved->_interpolation = _interpolation;
    curved->_spline = _spline;
    curved->_range = _range;
    // Appends to the points the target already holds rather than replacing them, which is why the
    // merged list is sorted and its range recomputed afterwards. A clone starts from a new object.
    curved->_controlPoints.insert(curved->_controlPoints.end(), _controlPoints.begin(), _controlPoints.end());
    curved->processControlPoints();
}

FxDynamicAttribute* FxDynamicAttributeCurved::clone() const { return cloneOf(*this); }

float FxDynamicAttributeOscillate::getValue(float x) {
    // The phase is in radians and frequency times x counts whole cycles. For a sine with phase 0,
    // frequency 0.5 and x = 0.5, the angle is pi/2 and the result is base plus amplitude.
    const double angle = static_cast<double>(_phase) + static_cast<double>(_frequency * x) * 2.0 * std::numbers::pi;
    switch (_oscillationType) {
    case Sine: return static_cast<float>(_base + _amplitude * std::sin(angle));
    case Square: {
        float s = static_cast<float>(std::sin(angle));
        if (std::fabs(s) < 0.00001f) s = s > 0 ? 1.0f : -1.0f;
        return _base + _amplitude * s;
    }
    default: return 0;
    }
}

void FxDynamicAttributeOscillate::copyAttributesTo(FxDynamicAttribute* other) const {
    if (auto* wave = sameType<FxDynamicAttributeOscillate>(other, Type::Oscillate)) {
        wave->_oscillationType = _oscillationType;
        wave->_frequency = _frequency;
        wave->_phase = _phase;
        wave->_base = _base;
        wave->_amplitude = _amplitude;
    }
}

FxDynamicAttribute* FxDynamicAttributeOscillate::clone() const { return cloneOf(*this); }

// A null attribute means the setting was not given, so callers need no check of their own before
// reading one.
float calculateDynamicValue(FxDynamicAttribute* attribute, float x, float defaultValue) {
    return attribute ? attribute->getValue(x) : defaultValue;
}

// Ignores null and non-object nodes. Properties that match no keyword of the chosen type, or fail
// validation or reading, are skipped, leaving that setting as it was.
void FxDynamicAttributeTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    FxDynamicAttribute* attribute = nullptr;
    if (isFxKeyword(object->name, kDynRandom)) {
        attribute = new FxDynamicAttributeRandom;
    } else if (isFxKeyword(object->name, kDynCurvedLinear) || isFxKeyword(object->name, kDynCurvedSpline)) {
        attribute = new FxDynamicAttributeCurved;
    } else if (isFxKeyword(object->name, kDynOscillate)) {
        attribute = new FxDynamicAttributeOscillate;
    } else {
        // Any name other than the random, curved and oscillate keywords ends up here, so the
        // context is set for every object node.
        attribute = new FxDynamicAttributeFixed;
    }
    object->context = attribute;

    // One-number settings by attribute type and keyword.
    using RandomSetter = void (FxDynamicAttributeRandom::*)(float);
    using WaveSetter = void (FxDynamicAttributeOscillate::*)(float);
    // Each row ties a keyword to its setter, so another one-number setting needs just a row here
    // and no new branch in the loop below.
    static constexpr std::pair<int, RandomSetter> randomSetters[] = {{kMin, &FxDynamicAttributeRandom::setMin},
                                                                      {kMax, &FxDynamicAttributeRandom::setMax}};
    static constexpr std::pair<int, WaveSetter> waveSetters[] = {{kOscillateFrequency, &FxDynamicAttributeOscillate::setFrequency},
                                                                  {kOscillatePhase, &FxDynamicAttributeOscillate::setPhase},
                                                                  {kOscillateBase, &FxDynamicAttributeOscillate::setBase},
                                                                  {kOscillateAmplitude, &FxDynamicAttributeOscillate::setAmplitude}};
    // The order matters: values.front() needs a non-empty list, so it is evaluated only once
    // validateProperty has accepted the property.
    auto readOne = [&](const FxPropertyAbstractNode* property, int keyword, float& value) {
        return validateProperty(compiler, property, keyword, FxValueKind::Real) && readReal(property->values.front(), value);
    };
    for (FxAbstractNode* child : object->children) {
        if (child->kind == FxNodeKind::Object) {
            translateChildNode(compiler, child);
            continue;
        }
        if (child->kind != FxNodeKind::Property) continue;
        const auto* property = static_cast<const FxPropertyAbstractNode*>(child);
        float value = 0;
        switch (attribute->getType()) {
        case FxDynamicAttribute::Type::Random:
            for (const auto& [keyword, setter] : randomSetters) {
                // The name is matched first, so validation runs only against the keyword the
                // property really carries.
                if (isFxKeyword(property->name, keyword) && readOne(property, keyword, value)) {
                    (static_cast<FxDynamicAttributeRandom*>(attribute)->*setter)(value);
                }
            }
            break;
        case FxDynamicAttribute::Type::Oscillate: {
            auto* wave = static_cast<FxDynamicAttributeOscillate*>(attribute);
            for (const auto& [keyword, setter] : waveSetters) {
                if (isFxKeyword(property->name, keyword) && readOne(property, keyword, value)) (wave->*setter)(value);
            }
            std::string word;
            if (isFxKeyword(property->name, kOscillateType) && validateProperty(compiler, property, kOscillateType, FxValueKind::String) &&
                readString(property->values.front(), word)) {
                // Any other word leaves the oscillation type unchanged.
                if (isFxKeyword(word, kSine)) wave->setOscillationType(FxDynamicAttributeOscillate::Sine);
                if (isFxKeyword(word, kSquare)) wave->setOscillationType(FxDynamicAttributeOscillate::Square);
            }
            break;
        }
        case FxDynamicAttribute::Type::Curved: {
            Vec2 point;
            if (isFxKeyword(property->name, kControlPoint) && validateProperty(compiler, property, kControlPoint, FxValueKind::Vec2) &&
                readVec2(property->values.begin(), property->values.end(), point, 2)) {
                // Each matching property adds one point, so repeating it builds the curve; values
                // 3 and 7 add the point x = 3, y = 7.
                static_cast<FxDynamicAttributeCurved*>(attribute)->addControlPoint(point.x, point.y);
            }
            break;
        }
        // A fixed attribute takes nothing from child properties here.
        case FxDynamicAttribute::Type::Fixed: break;
        }
    }
}

}  // namespace ax
