// ax::ui::LayoutParameter and its linear and relative kinds: what a child widget asks of the
// container that places it. Every kind carries margins; the linear kind a gravity, the relative
// kind an alignment code and the names that tie it to a sibling. Reference counted; a widget
// keeps one parameter per kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Object.h"

namespace ax::ui {

// Distances a child keeps from its neighbours or from its container's edges, in points.
struct Margin {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin&) const = default;
};

class LayoutParameter : public Object {
public:
    enum class Type : int32_t { NONE = 0, LINEAR = 1, RELATIVE = 2 };

    // A plain parameter (kind none, zero margins), autoreleased.
    static LayoutParameter* create();
    ~LayoutParameter() override;

    // A new, autoreleased parameter of the same kind with default values.
    virtual LayoutParameter* makeInstance();
    // Copies the margin, and what else the model has of this kind.
    virtual void copyFrom(LayoutParameter* model);
    // makeInstance, then copyFrom(this): a new, autoreleased copy.
    LayoutParameter* clone();

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getParameterType() const { return _layoutParameterType; }

protected:
    LayoutParameter() = default;

    Margin _margin;
    Type _layoutParameterType = Type::NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    // Gravity codes with an effect: RIGHT and CENTER_HORIZONTAL in a vertical stack, BOTTOM and
    // CENTER_VERTICAL in a horizontal row; every other code means the left (or top) edge.
    enum class LinearGravity : int32_t {
        NONE = 0,
        LEFT = 1,
        TOP = 2,
        RIGHT = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
        CENTER_HORIZONTAL = 6,
    };

    static LinearLayoutParameter* create();
    ~LinearLayoutParameter() override;

    LayoutParameter* makeInstance() override;
    void copyFrom(LayoutParameter* model) override;

    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

protected:
    LinearLayoutParameter() { _layoutParameterType = Type::LINEAR; }

    LinearGravity _linearGravity = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    // Where the relative manager puts the widget: against the container (1-9) or against the
    // sibling named by the relative-to name (10-21).
    enum class RelativeAlign : int32_t {
        NONE = 0,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };

    static RelativeLayoutParameter* create();
    ~RelativeLayoutParameter() override;

    LayoutParameter* makeInstance() override;
    // Copies the margin and, from a relative model, the align code and both names (never the
    // placed flag).
    void copyFrom(LayoutParameter* model) override;

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    // The relative name of the sibling this widget is placed against.
    void setRelativeToWidgetName(std::string_view name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    // This widget's own name for relative placement (apart from its node name).
    void setRelativeName(std::string_view name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }
    // The relative manager's working flag.
    void setPlaced(bool placed) { _put = placed; }
    bool isPlaced() const { return _put; }

protected:
    RelativeLayoutParameter() { _layoutParameterType = Type::RELATIVE; }

    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
    bool _put = false;
};

}  // namespace ax::ui
