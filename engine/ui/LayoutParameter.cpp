/*
 * Creates and copies the layout parameter kinds. The base clone serves them all: it calls the
 * virtual makeInstance for a default parameter of the caller's kind, then the virtual copyFrom to
 * fill it. The derived copyFrom versions let the base take the margin first, then add their own
 * fields if the model is of their kind.
 */
#include "ui/LayoutParameter.h"

namespace ax::ui {

// --- LayoutParameter ------------------------------------------------------------------------

LayoutParameter* LayoutParameter::create() {
    auto* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

LayoutParameter::~LayoutParameter() = default;

LayoutParameter* LayoutParameter::makeInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyFrom(LayoutParameter* model) {
    if (model != nullptr) {
        _margin = model->_margin;
    }
}

LayoutParameter* LayoutParameter::clone() {
    // Both calls are virtual, so a new kind that does not override makeInstance would be cloned as
    // its parent kind.
    LayoutParameter* copy = makeInstance();
    copy->copyFrom(this);
    return copy;
}

// --- LinearLayoutParameter ------------------------------------------------------------------

LinearLayoutParameter* LinearLayoutParameter::create() {
    auto* parameter = new LinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

LinearLayoutParameter::~LinearLayoutParameter() = default;

LayoutParameter* LinearLayoutParameter::makeInstance() { return LinearLayoutParameter::create(); }

void LinearLayoutParameter::copyFrom(LayoutParameter* model) {
    LayoutParameter::copyFrom(model);
    // The cast gives null for a null model or one of another kind; the gravity then keeps its
    // value.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        _linearGravity = linear->_linearGravity;
    }
}

// --- RelativeLayoutParameter ----------------------------------------------------------------

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    auto* parameter = new RelativeLayoutParameter();
    parameter->autorelease();
    return parameter;
}

RelativeLayoutParameter::~RelativeLayoutParameter() = default;

LayoutParameter* RelativeLayoutParameter::makeInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyFrom(LayoutParameter* model) {
    LayoutParameter::copyFrom(model);
    // The names are copied too, so a clone answers to the same relative name as its model.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeLayoutName = relative->_relativeLayoutName;
        _relativeWidgetName = relative->_relativeWidgetName;
    }
}

}  // namespace ax::ui
