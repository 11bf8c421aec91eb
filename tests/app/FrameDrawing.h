// Frames drawn or discarded: what the program's tests that run it in this process share, so that
// the software rasteriser works only for the frames a check reads.
#pragma once

#include "platform/linux/metal/Metal.h"

namespace programscene {

// Whether the frames run while a ScopedDrawing lives are rasterised; the choice before it returns
// after. Most checks read the program's state or layout, not its picture, and the software
// rasteriser is most of a frame's cost: the fixtures run their frames discarded, and a check that
// reads the picture draws the frames it reads (runFramesDrawingTheLast).
enum class Drawing { Rasterised, Discarded };

class ScopedDrawing {
public:
    explicit ScopedDrawing(Drawing drawing)
        : m_saved(ax::mtl::areDrawsDiscarded())
    {
        ax::mtl::setDrawsDiscarded(drawing == Drawing::Discarded);
    }
    ~ScopedDrawing() { ax::mtl::setDrawsDiscarded(m_saved); }
    ScopedDrawing(const ScopedDrawing&) = delete;
    ScopedDrawing& operator=(const ScopedDrawing&) = delete;

private:
    bool m_saved;
};

} // namespace programscene
