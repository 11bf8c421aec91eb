// ax::PresentingLayer: the layer frames are presented into — the newest engine view's layer, or
// one a test hands the GPU driver.
//
// The view (here) sets it; the GPU driver, which is built on the platform, reads it and installs a
// handler to hear of each change, so that it never keeps a layer whose view has gone. Main thread.
#pragma once

namespace ax::mtl {
class MetalLayer;
}  // namespace ax::mtl

namespace ax {

class PresentingLayer {
public:
    using ChangeHandler = void (*)(mtl::MetalLayer* layer);

    // Not owned; null detaches. The handler, if any, hears of the change afterwards.
    static void set(mtl::MetalLayer* layer);
    static mtl::MetalLayer* get();
    // The driver's, while it exists; null removes it.
    static void setChangeHandler(ChangeHandler handler);
};

}  // namespace ax
