/*
 * Keeps the key frames of one property sorted by frame index and turns a playback position into a
 * call on one of them. A jump (`gotoFrame`) searches for the key frame directly, while a step
 * (`stepToFrame`) walks on from the stored cursor so that passed event frames are entered. Both
 * leave the current key frame, its start index and the span length in shared members, which
 * `apply` then reads to compute the progress, so selection must come first.
 */
#include "studio/Timeline.h"

#include <algorithm>

#include "studio/Frame.h"

namespace studio::timeline {

namespace timeline {

bool byIndex(const Frame* a, const Frame* b) { return a->getFrameIndex() < b->getFrameIndex(); }

}  // namespace timeline

Timeline* Timeline::create() {
    auto* timeline = new Timeline();
    timeline->autorelease();
    return timeline;
}

Timeline::~Timeline() {
    for (Frame* frame : _frames) {
        frame->setTimeline(nullptr);
        frame->release();
    }
}

// Takes one reference per entry, which `removeFrame` or the destructor gives back.
void Timeline::adopt(Frame* frame) {
    frame->retain();
    frame->setTimeline(this);
}

void Timeline::addFrame(Frame* frame) {
    if (!frame) {
        return;
    }
    adopt(frame);
    // After every frame of the same index, so that frames keep the order they came in. The
    // search and the walk rely on ascending indexes.
    _frames.insert(std::upper_bound(_frames.begin(), _frames.end(), frame, timeline::byIndex), frame);
}

void Timeline::insertFrame(Frame* frame, size_t position) {
    if (!frame) {
        return;
    }
    adopt(frame);
    // A position past the end is clamped, so the frame is appended.
    const auto at = _frames.begin() + static_cast<std::ptrdiff_t>(std::min(position, _frames.size()));
    _frames.insert(at, frame);
    // The sort is stable, so the position only decides the order among frames of equal index: a
    // new 10 put at position 2 of 0, 10, 10, 20 ends up between the two tens.
    std::stable_sort(_frames.begin(), _frames.end(), timeline::byIndex);
}

void Timeline::removeFrame(Frame* frame) {
    const auto it = std::find(_frames.begin(), _frames.end(), frame);
    if (it != _frames.end()) {
        _frames.erase(it);
        // Cleared before the release below, which may destroy the frame.
        if (_currentKeyFrame == frame) {
            _currentKeyFrame = nullptr;
        }
        frame->setTimeline(nullptr);
        frame->release();
        _fromIndex = _toIndex = 0;
        return;
    }
    if (frame) {
        frame->setTimeline(nullptr);
    }
}

void Timeline::setNode(ax::Node* node) {
    for (Frame* frame : _frames) {
        frame->setNode(node);
    }
}

Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->_actionTag = _actionTag;
    for (const Frame* frame : _frames) {
        copy->addFrame(frame->clone());
    }
    return copy;
}

void Timeline::gotoFrame(uint32_t frameIndex) {
    if (_frames.empty()) {
        return;
    }
    seekKeyFrame(frameIndex);
    apply(frameIndex);
}

void Timeline::stepToFrame(uint32_t frameIndex) {
    if (_frames.empty()) {
        return;
    }
    advanceKeyFrame(frameIndex);
    apply(frameIndex);
}

void Timeline::apply(uint32_t frameIndex) {
    if (!_currentKeyFrame) {
        return;
    }
    // With key frames at 10 and 30, index 15 gives 5 / 20 = 0.25. A zero span, as on the last key
    // frame, gives 0 instead of a division by zero.
    const float percent = _betweenDuration == 0
                              ? 0.0f
                              : static_cast<float>(frameIndex - _currentKeyFrameIndex) / _betweenDuration;
    _currentKeyFrame->apply(percent);
}

void Timeline::seekKeyFrame(uint32_t frameIndex) {
    const size_t n = _frames.size();
    Frame* from = nullptr;
    Frame* to = nullptr;
    bool reenter = false;
    if (frameIndex < _frames.front()->getFrameIndex()) {
        // Must be read before the start index is overwritten. Coming back from the first key
        // frame's own span keeps the same frame but changes its target, so it has to be entered
        // again.
        reenter = _frames.front()->getFrameIndex() <= _currentKeyFrameIndex;
        from = to = _frames.front();
        _currentKeyFrameIndex = 0;
        _fromIndex = _toIndex = 0;
        // The stretch before the first key frame counts as a span from 0: with that frame at 10,
        // index 4 gives progress 0.4.
        _betweenDuration = from->getFrameIndex();
    } else if (frameIndex >= _frames.back()->getFrameIndex()) {
        from = to = _frames.back();
        _fromIndex = static_cast<uint32_t>(n - 1);
        _toIndex = 0;
        _currentKeyFrameIndex = from->getFrameIndex();
        _betweenDuration = 0;
        reenter = from->isEnterWhenPassed();
    } else {
        // The last key frame at or before the index; the one after it lies beyond the index.
        const auto after = std::upper_bound(_frames.begin(), _frames.end(), frameIndex,
                                            [](uint32_t index, const Frame* f) { return index < f->getFrameIndex(); });
        // Both ends are handled above, so `after` is neither the first position nor the end. For
        // 0, 10, 20 and index 15 it is position 2, giving target 1.
        const auto target = static_cast<uint32_t>(after - _frames.begin() - 1);
        _fromIndex = target;
        _toIndex = n == 1 ? target : target + 1;
        from = _frames[_fromIndex];
        to = _frames[_toIndex];
        if (target == 0) {
            reenter = _currentKeyFrameIndex < from->getFrameIndex();
        }
        _currentKeyFrameIndex = from->getFrameIndex();
        _betweenDuration = to->getFrameIndex() - from->getFrameIndex();
    }
    if (reenter || from != _currentKeyFrame) {
        _currentKeyFrame = from;
        from->onEnter(to, frameIndex);
    }
}

void Timeline::advanceKeyFrame(uint32_t frameIndex) {
    const size_t n = _frames.size();
    // Still inside the current span, so nothing is entered. The first comparison keeps the
    // unsigned subtraction from wrapping.
    if (_currentKeyFrameIndex <= frameIndex && frameIndex - _currentKeyFrameIndex < _betweenDuration) {
        return;
    }
    Frame* from = nullptr;
    Frame* to = nullptr;
    if (frameIndex < _frames.front()->getFrameIndex()) {
        from = to = _frames.front();
        _currentKeyFrameIndex = 0;
        _betweenDuration = from->getFrameIndex();
    } else {
        if (frameIndex >= _frames.back()->getFrameIndex()) {
            if (_frames.back()->getFrameIndex() <= _currentKeyFrameIndex) {
                return;
            }
            // Lets the walk stop on the last key frame by equality: with 0, 10, 20, a step from 0
            // to 25 passes 10 and lands on 20.
            frameIndex = _frames.back()->getFrameIndex();
        }
        // From the key frame after the current one onwards, wrapping to the front once: a step
        // back in time passes the event frames at the end before it starts again. One lap at most.
        for (size_t walked = 0; walked < n; ++walked) {
            _fromIndex = _toIndex < n ? _toIndex : 0;
            from = _frames[_fromIndex];
            _currentKeyFrameIndex = from->getFrameIndex();
            _toIndex = _fromIndex + 1 >= n ? 0 : _fromIndex + 1;
            to = _frames[_toIndex];
            if (frameIndex == from->getFrameIndex() ||
                (from->getFrameIndex() < frameIndex && frameIndex < to->getFrameIndex())) {
                break;
            }
            if (from->isEnterWhenPassed()) {
                from->onEnter(to, from->getFrameIndex());
            }
        }
        // The next position has wrapped to the front here; pointing at itself makes the span 0
        // rather than an unsigned underflow.
        if (_fromIndex == n - 1) {
            to = from;
        }
        _betweenDuration = to->getFrameIndex() - from->getFrameIndex();
    }
    _currentKeyFrame = from;
    from->onEnter(to, frameIndex);
}

}  // namespace studio::timeline
