// The part of an older action that drives one widget, found by its action tag: one list of key
// frames per property kind, chained into one sequence per list and run together, or applied at
// a point in time.
#pragma once

#include <array>
#include <cstdint>

#include <rapidjson/document.h>

#include "base/Object.h"
#include "base/RefVector.h"
#include "studiolegacy/ActionFrame.h"
#include "studio/DocumentContainer.h"
#include "studio/Forward.h"

namespace studio {

class ActionNode : public ax::Object {
public:
    static ActionNode* create();
    ~ActionNode() override;

    // Shows the frames' state at `time` seconds without running anything: per list, the frame
    // at that time, or the one after it eased from the one before. Whether the last list that
    // had frames around the time found it between or on its frames.
    virtual bool applyAtTime(float time);
    // Runs all lists from the start on the target; nothing without a target or actions.
    virtual void play();
    virtual void stop();
    // An "actionnodelist" element of an older JSON file; the target is looked up under `root`
    // when it is a widget, and nothing is read otherwise.
    virtual void loadFromJson(const rapidjson::Value& object, ax::Object* root);
    // The same element in a binary document.
    virtual void loadFromBinary(const LegacyBinaryNode& node, ax::Object* root);
    // True without a running sequence.
    virtual bool isDone();
    // The target when it is a node, else null.
    virtual ax::Node* getTarget();
    // The spawn of one sequence per list with frames; null without a target.
    virtual ax::Spawn* rebuildActions();
    virtual void runOnTarget();
    // Takes the first widget under `root` (a widget, depth first) with the node's action tag.
    virtual void bindTarget(ax::Object* root);
    // Starts the frame's action (from `source`) on the target and sets it to `progress`.
    virtual void applyFrame(float duration, float progress, ActionFrame* source, ActionFrame* frame);

    // Seconds per frame; rebuilds the actions.
    void setUnitTime(float seconds);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int32_t tag) { _actionTag = tag; }
    int32_t getActionTag() const { return _actionTag; }
    // Appends the frame to the list of its kind.
    void addFrame(ActionFrame* frame);
    const ax::RefVector<ActionFrame*>& getFrames(ActionFrameKind kind) const {
        return _frames[static_cast<size_t>(kind)];
    }
    // The smallest first and the largest last frame index over the lists; 0 without frames.
    int32_t getFirstFrameIndex() const;
    int32_t getLastFrameIndex() const;
    ax::Spawn* getSpawn() const { return _spawn; }
    ax::Sequence* getSequence() const { return _sequence; }

protected:
    ActionNode() = default;

    void setTarget(ax::Node* target);
    void replaceActions(ax::Spawn* spawn, ax::Sequence* sequence);

    float _unitTime = 0.1f;
    int32_t _actionTag = 0;
    ax::Spawn* _spawn = nullptr;
    ax::Sequence* _sequence = nullptr;
    // Always a widget: only bindTarget sets it.
    ax::Node* _target = nullptr;
    std::array<ax::RefVector<ActionFrame*>, kActionFrameKinds> _frames;
};

}  // namespace studio
