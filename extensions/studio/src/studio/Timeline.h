// One row of a layout animation: the key frames of one property for the nodes of one action tag.
// The timeline finds the key frame in effect at a frame index, by jumping (gotoFrame) or by
// stepping forward so that the event frames passed over still fire (stepToFrame), enters it and
// hands it the progress towards the next key frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Object.h"
#include "studio/Forward.h"

namespace studio::timeline {

class Timeline : public ax::Object {
public:
    // A new empty timeline, autoreleased.
    static Timeline* create();
    ~Timeline() override;

    virtual void gotoFrame(uint32_t frameIndex);
    virtual void stepToFrame(uint32_t frameIndex);
    // In ascending frame index; frames of one index keep the order they came in.
    virtual const std::vector<Frame*>& getFrames() const { return _frames; }
    virtual void addFrame(Frame* frame);
    // At `position` when that keeps the frames in index order, else where the index belongs.
    virtual void insertFrame(Frame* frame, size_t position);
    virtual void removeFrame(Frame* frame);
    virtual void setActionTag(int32_t tag) { _actionTag = tag; }
    virtual int32_t getActionTag() const { return _actionTag; }
    // Hands the node to every frame; the timeline itself keeps none.
    virtual void setNode(ax::Node* node);
    virtual ax::Node* getNode() const { return nullptr; }
    virtual void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
    virtual ActionTimeline* getActionTimeline() const { return _actionTimeline; }
    // The same tag and a clone of every frame (autoreleased).
    virtual Timeline* clone() const;

    Frame* getCurrentKeyFrame() const { return _currentKeyFrame; }

protected:
    Timeline() = default;

    virtual void apply(uint32_t frameIndex);
    virtual void seekKeyFrame(uint32_t frameIndex);
    virtual void advanceKeyFrame(uint32_t frameIndex);

private:
    void adopt(Frame* frame);

    std::vector<Frame*> _frames;
    Frame* _currentKeyFrame = nullptr;
    uint32_t _currentKeyFrameIndex = 0;
    uint32_t _fromIndex = 0;
    uint32_t _toIndex = 0;
    uint32_t _betweenDuration = 0;
    int32_t _actionTag = 0;
    ActionTimeline* _actionTimeline = nullptr;
};

}  // namespace studio::timeline
