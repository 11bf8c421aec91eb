/*
 * Keeps one layer pointer and one handler for the process; installing a handler doesn't report the
 * layer already set, which get() returns.
 */
#include "platform/PresentingLayer.h"

namespace ax {

namespace {
mtl::MetalLayer* presentingLayer = nullptr;
PresentingLayer::ChangeHandler changeHandler = nullptr;
}  // namespace

void PresentingLayer::set(mtl::MetalLayer* layer) {
    presentingLayer = layer;
    if (changeHandler != nullptr) {
        changeHandler(layer);
    }
}

mtl::MetalLayer* PresentingLayer::get() { return presentingLayer; }

void PresentingLayer::setChangeHandler(ChangeHandler handler) { changeHandler = handler; }

}  // namespace ax
