// An action node's frames come from an "actionframelist": each element names a frame index, an
// easing and any of the five properties, and makes one frame per property it holds. Playing
// chains each list's frames into a sequence (the first frame of a list of several only marks
// where the list starts) and runs the sequences together; applying at a time sets each list to
// the frame at that time, or eases from the frame before toward the frame after.
#include "studiolegacy/ActionNode.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/Node.h"
#include "base/Sequence.h"
#include "base/Spawn.h"
#include "studiolegacy/ActionManagerEx.h"
#include "studio/JsonDictionary.h"
#include "studio/NodeReader.h"
#include "ui/Layout.h"
#include "ui/UIHelper.h"
#include "ui/Widget.h"

namespace studio {

namespace action_node {

// Files older than this placed moves relative to the parent's anchor.
constexpr int32_t kLastAnchoredVersion = 1599;

const JsonDictionary& json() { return *JsonDictionary::getInstance(); }

// Seconds between two frame indices; the difference of two file values can exceed an int32.
float span(float unitTime, int32_t from, int32_t to) {
    // With a unit time of 0.1, frames 10 and 25 lie 1.5 seconds apart.
    return unitTime * static_cast<float>(static_cast<int64_t>(to) - static_cast<int64_t>(from));
}

// One sequence of the actions, nested as a balanced tree: a list of thousands of frames must
// not nest thousands deep, which the sequence's update and release would recurse through.
ax::FiniteTimeAction* chain(const std::vector<ax::FiniteTimeAction*>& actions, size_t begin, size_t end) {
    // Works on the half-open range from begin to end, which must not be empty: an empty one would
    // split into itself without end. sequenceOf keeps that case away.
    if (end - begin == 1) {
        return actions[begin];
    }
    // Five actions split into two and three; 4096 actions nest only 12 levels deep.
    const size_t middle = begin + (end - begin) / 2;
    ax::FiniteTimeAction* first = chain(actions, begin, middle);
    ax::FiniteTimeAction* second = chain(actions, middle, end);
    // A null in either half makes the whole chain null, not a shorter sequence.
    return first && second ? ax::Sequence::createWithTwoActions(first, second) : nullptr;
}

ax::Sequence* sequenceOf(const std::vector<ax::FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        return nullptr;
    }
    // For one action, chain would return the bare action, which is no Sequence, and the cast below
    // would be wrong; so it gets a sequence of its own.
    if (actions.size() == 1) {
        return ax::Sequence::create(actions.front(), nullptr);
    }
    // With two or more actions the root comes from createWithTwoActions, so the cast holds, and a
    // null stays null.
    return static_cast<ax::Sequence*>(chain(actions, 0, actions.size()));
}

// Over the lists with frames, the index `pick` prefers among each list's `end` frame; 0 without.
template <class Lists, class End, class Pick>
int32_t boundingIndex(const Lists& lists, End end, Pick pick) {
    // Starts empty and not at 0, which would win each minimum: lists that begin at 10 and 5 must
    // give 5.
    std::optional<int32_t> bound;
    for (const auto& list : lists) {
        if (!list.empty()) {
            // Looks at one end of the list only, so it relies on frames having been added in index
            // order.
            const int32_t index = end(list)->getFrameIndex();
            bound = bound ? pick(*bound, index) : index;
        }
    }
    return bound.value_or(0);
}

// What a frame element shares among the frames it makes.
struct FrameHeader {
    int32_t index = 0;
    int32_t easing = 0;
    std::vector<float> parameters;
};

}  // namespace action_node

ActionNode* ActionNode::create() {
    auto* node = new ActionNode();
    node->autorelease();
    return node;
}

ActionNode::~ActionNode() {
    // Gives back the references the node holds on its actions and its target; both calls accept
    // null.
    replaceActions(nullptr, nullptr);
    setTarget(nullptr);
}

void ActionNode::setTarget(ax::Node* target) {
    // The new target is retained before the old one is released, so setting the same target again
    // cannot destroy it in between.
    if (target) {
        target->retain();
    }
    if (_target) {
        _target->release();
    }
    _target = target;
}

void ActionNode::replaceActions(ax::Spawn* spawn, ax::Sequence* sequence) {
    // Retain first, release after: play passes the current spawn back in, and releasing it first
    // could destroy it.
    if (spawn) {
        spawn->retain();
    }
    if (sequence) {
        sequence->retain();
    }
    if (_spawn) {
        _spawn->release();
    }
    if (_sequence) {
        _sequence->release();
    }
    _spawn = spawn;
    _sequence = sequence;
}

void ActionNode::setUnitTime(float seconds) {
    _unitTime = seconds;
    // Durations are fixed when the actions are built, so a new unit time needs new actions.
    // Without a target the rebuild returns early and the old ones stay.
    rebuildActions();
}

void ActionNode::addFrame(ActionFrame* frame) {
    if (frame) {
        // The kind's number picks the list, so each kind needs its slot in _frames. Frames are
        // appended and not sorted; playing and applying at a time rely on the order of the calls.
        _frames[static_cast<size_t>(frame->getFrameKind())].pushBack(frame);
    }
}

int32_t ActionNode::getFirstFrameIndex() const {
    return action_node::boundingIndex(_frames, [](const auto& list) { return list.front(); },
                                      [](int32_t a, int32_t b) { return std::min(a, b); });
}

int32_t ActionNode::getLastFrameIndex() const {
    return action_node::boundingIndex(_frames, [](const auto& list) { return list.back(); },
                                      [](int32_t a, int32_t b) { return std::max(a, b); });
}

// --- Reading ------------------------------------------------------------------------------------

void ActionNode::loadFromJson(const rapidjson::Value& object, ax::Object* root) {
    using action_node::json;
    auto* widget = dynamic_cast<ax::ui::Widget*>(root);
    // Under a root that is no widget nothing is read, not even the tag.
    if (!widget) {
        return;
    }
    _actionTag = json().getJsonInt(object, "ActionTag", 0);
    // Older files placed a widget's moves relative to its parent's anchor.
    ax::Vec2 shift;
    // The widget is looked up before the frames are read, because the shift goes into each stored
    // position. bindTarget repeats the search at the end to set the target.
    ax::ui::Widget* driven = ax::ui::findWidgetByActionTag(widget, _actionTag);
    if (driven && !dynamic_cast<ax::ui::Layout*>(driven) && driven->getParent() &&
        ActionManagerEx::getInstance()->getEditorVersion() <= action_node::kLastAnchoredVersion) {
        // The anchor in points is the parent's size times its anchor: for a 200 by 100 parent
        // anchored at its middle the shift is (100, 50), and a stored x of 10 becomes 110.
        shift = driven->getParent()->getAnchorPointInPoints();
    }
    const int32_t count = json().getJsonArrayCount(object, "actionframelist", 0);
    for (int32_t i = 0; i < count; ++i) {
        const rapidjson::Value& element = json().getJsonArrayObject(object, "actionframelist", i);
        // The shared values are read by name before any frame is made, so the order of the keys in
        // a JSON element does not matter.
        action_node::FrameHeader header;
        header.index = json().getJsonInt(element, "frameid", 0);
        header.easing = json().getJsonInt(element, "tweenType", 0);
        const int32_t parameters = json().getJsonArrayCount(element, "tweenParameter", 0);
        for (int32_t p = 0; p < parameters; ++p) {
            header.parameters.push_back(json().getJsonArrayFloat(element, "tweenParameter", p, 0));
        }
        const auto add = [&](ActionFrame* frame) {
            frame->setFrameIndex(header.index);
            frame->setEasingType(header.easing);
            frame->setEasingParameters(header.parameters);
            addFrame(frame);
        };
        const auto has = [&](const char* key) { return json().hasJsonMember(element, key); };
        // The first key of a property decides whether its frame is made: "positionx" without
        // "positiony" gives a move with y 0 before the shift, while "positiony" alone gives none.
        if (has("positionx")) {
            ActionMoveFrame* frame = ActionMoveFrame::create();
            frame->setPosition(ax::Vec2(json().getJsonFloat(element, "positionx", 0),
                                        json().getJsonFloat(element, "positiony", 0)) +
                               shift);
            add(frame);
        }
        if (has("scalex")) {
            ActionScaleFrame* frame = ActionScaleFrame::create();
            frame->setScaleX(json().getJsonFloat(element, "scalex", 0));
            frame->setScaleY(json().getJsonFloat(element, "scaley", 0));
            add(frame);
        }
        if (has("rotation")) {
            ActionRotationFrame* frame = ActionRotationFrame::create();
            frame->setRotation(json().getJsonFloat(element, "rotation", 0));
            add(frame);
        }
        if (has("opacity")) {
            ActionFadeFrame* frame = ActionFadeFrame::create();
            frame->setOpacity(json().getJsonInt(element, "opacity", 0));
            add(frame);
        }
        if (has("colorr")) {
            ActionTintFrame* frame = ActionTintFrame::create();
            // The cast keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
            const auto byte = [&](const char* key) { return static_cast<uint8_t>(json().getJsonInt(element, key, 0)); };
            frame->setColor(ax::Color3B(byte("colorr"), byte("colorg"), byte("colorb")));
            add(frame);
        }
    }
    // Needs the tag read above.
    bindTarget(root);
}

void ActionNode::loadFromBinary(const LegacyBinaryNode& node, ax::Object* root) {
    if (!dynamic_cast<ax::ui::Widget*>(root)) {
        return;
    }
    const LegacyBinaryNode* frames = nullptr;
    for (const LegacyBinaryNode& child : node.children) {
        if (child.key == "ActionTag") {
            _actionTag = xml::toInt(child.value.c_str());
        } else if (child.key == "actionframelist") {
            // Only remembered here, so the tag and the list may come in either order; of several
            // lists the last one is read.
            frames = &child;
        }
    }
    // An empty list with a lifetime of its own lets the loop below refer to either vector without
    // copying one.
    static const std::vector<LegacyBinaryNode> kNone;
    for (const LegacyBinaryNode& element : frames ? frames->children : kNone) {
        action_node::FrameHeader header;
        // Values that wait for the key completing their property. They start afresh for each
        // element, so nothing carries over from the one before.
        float pendingX = 0;
        float pendingScaleX = 1;
        uint8_t pendingGreen = 255;
        uint8_t pendingBlue = 255;
        // Captures the header by reference, so each frame gets the index and easing as they stand
        // at the moment of the call.
        const auto add = [&](ActionFrame* frame) {
            frame->setFrameIndex(header.index);
            frame->setEasingType(header.easing);
            frame->setEasingParameters(header.parameters);
            addFrame(frame);
        };
        // Each property makes its frame where it stands, with what the element said before it.
        for (const LegacyBinaryNode& child : element.children) {
            const std::string& key = child.key;
            const char* value = child.value.c_str();
            if (key == "frameid") {
                // Reaches only the frames made after it in this element; those already added keep
                // the index they were given.
                header.index = xml::toInt(value);
            } else if (key == "tweenType") {
                header.easing = xml::toInt(value);
            } else if (key == "tweenParameter") {
                for (const LegacyBinaryNode& parameter : child.children) {
                    header.parameters.push_back(xml::toFloat(parameter.value.c_str()));
                }
            } else if (key == "positionx") {
                pendingX = xml::toFloat(value);
            } else if (key == "positiony") {
                // "positiony" completes the move and "positionx" alone makes no frame. Unlike the
                // JSON path, this one adds no anchor shift.
                ActionMoveFrame* frame = ActionMoveFrame::create();
                frame->setPosition(ax::Vec2(pendingX, xml::toFloat(value)));
                add(frame);
            } else if (key == "scalex") {
                pendingScaleX = xml::toFloat(value);
            } else if (key == "scaley") {
                // "scaley" makes the frame; without an earlier "scalex" the x scale is 1.
                ActionScaleFrame* frame = ActionScaleFrame::create();
                frame->setScaleX(pendingScaleX);
                frame->setScaleY(xml::toFloat(value));
                add(frame);
            } else if (key == "rotation") {
                ActionRotationFrame* frame = ActionRotationFrame::create();
                frame->setRotation(xml::toFloat(value));
                add(frame);
            } else if (key == "opacity") {
                ActionFadeFrame* frame = ActionFadeFrame::create();
                frame->setOpacity(xml::toInt(value));
                add(frame);
            } else if (key == "colorb") {
                // Blue and green wait for "colorr", which makes the tint frame; a part that has
                // not come before it counts as 255.
                pendingBlue = static_cast<uint8_t>(xml::toInt(value));
            } else if (key == "colorg") {
                pendingGreen = static_cast<uint8_t>(xml::toInt(value));
            } else if (key == "colorr") {
                ActionTintFrame* frame = ActionTintFrame::create();
                frame->setColor(ax::Color3B(static_cast<uint8_t>(xml::toInt(value)), pendingGreen, pendingBlue));
                add(frame);
            }
        }
    }
    bindTarget(root);
}

void ActionNode::bindTarget(ax::Object* root) {
    auto* widget = dynamic_cast<ax::ui::Widget*>(root);
    if (!widget) {
        return;
    }
    // When no widget carries the tag, the target set earlier stays.
    if (ax::ui::Widget* driven = ax::ui::findWidgetByActionTag(widget, _actionTag)) {
        setTarget(driven);
    }
}

ax::Node* ActionNode::getTarget() { return _target; }

// --- Actions ------------------------------------------------------------------------------------

ax::Spawn* ActionNode::rebuildActions() {
    // Returns before anything is replaced, so a spawn built earlier is kept although the result is
    // null.
    if (!_target) {
        return nullptr;
    }
    ax::RefVector<ax::FiniteTimeAction*> sequences;
    for (const auto& list : _frames) {
        std::vector<ax::FiniteTimeAction*> actions;
        // A single frame has no span to run through, so an action of duration 0 sets its value at
        // once.
        if (list.size() == 1) {
            if (ax::ActionInterval* action = list.front()->getAction(0)) {
                actions.push_back(action);
            }
        }
        // Each action covers the gap from the frame before. At a unit time of 0.1, frames 0, 10
        // and 30 give actions of 1 and 2 seconds.
        for (size_t j = 1; j < list.size(); ++j) {
            const float duration =
                action_node::span(_unitTime, list.at(j - 1)->getFrameIndex(), list.at(j)->getFrameIndex());
            // No source is passed, so rotations played in a sequence turn to their angle and not
            // by a difference.
            if (ax::ActionInterval* action = list.at(j)->getAction(duration)) {
                actions.push_back(action);
            }
        }
        sequences.pushBack(action_node::sequenceOf(actions));
    }
    // The old sequence goes together with the old spawn it wraps; until the next play there is
    // none, and isDone answers true.
    replaceActions(sequences.empty() ? nullptr : ax::Spawn::create(sequences), nullptr);
    return _spawn;
}

void ActionNode::play() {
    // Playing does not build the spawn: setUnitTime or rebuildActions must have run with a target
    // set.
    if (!_target || !_spawn) {
        return;
    }
    // The spawn is shared with the sequence run before: that one must not drive it as well.
    stop();
    // Each play wraps the same spawn in a new sequence, which becomes the handle that stop and
    // isDone use.
    replaceActions(_spawn, ax::Sequence::create(_spawn, nullptr));
    runOnTarget();
}

void ActionNode::runOnTarget() {
    if (_target && _sequence) {
        _target->runAction(_sequence);
    }
}

void ActionNode::stop() {
    // The sequence is still held after stopping; the next play or rebuild replaces it.
    if (_target && _sequence) {
        _target->stopAction(_sequence);
    }
}

bool ActionNode::isDone() { return !_sequence || _sequence->isDone(); }

bool ActionNode::applyAtTime(float time) {
    bool result = false;
    for (const auto& list : _frames) {
        // Looks for the first frame at or after the time. If the time lies past the last frame,
        // the loop runs out and this list changes nothing.
        for (size_t i = 0; i < list.size(); ++i) {
            ActionFrame* frame = list.at(i);
            const float at = _unitTime * static_cast<float>(frame->getFrameIndex());
            if (at == time) {
                // An exact hit needs no neighbour: progress 1 puts the target on the frame's
                // value.
                applyFrame(1, 1, nullptr, frame);
                result = true;
                break;
            }
            // Negated so that a NaN time, for which both comparisons are false, skips each frame
            // and applies none.
            if (!(at > time)) {
                continue;
            }
            // Before the first frame there is nothing to ease from, so the target takes that
            // frame's value.
            if (i == 0) {
                applyFrame(1, 1, nullptr, frame);
                result = false;
                break;
            }
            ActionFrame* previous = list.at(i - 1);
            const float duration = action_node::span(_unitTime, previous->getFrameIndex(), frame->getFrameIndex());
            const float start = _unitTime * static_cast<float>(previous->getFrameIndex());
            // Puts the target on the earlier frame's value first, because the next action starts
            // from what the target holds, and a rotation by a difference is only right from that
            // angle.
            applyFrame(duration, 1, nullptr, previous);
            // Frames 10 and 20 at a unit time of 0.1 and time 1.25 give start 1, duration 1 and
            // progress 0.25: a linear rotation from 30 to 70 then stands at 40. The duration test
            // avoids dividing by zero and goes straight to the frame.
            applyFrame(duration, duration > 0 ? (time - start) / duration : 1, previous, frame);
            result = true;
            break;
        }
    }
    return result;
}

void ActionNode::applyFrame(float duration, float progress, ActionFrame* source, ActionFrame* frame) {
    // A null source is fine: rotation then falls back to its absolute turn, and the other kinds
    // ignore it.
    ax::ActionInterval* action = frame ? frame->getAction(duration, source) : nullptr;
    if (action && _target) {
        // Drives the action by hand without running it on the node: starting it takes the target's
        // present state as the origin, and one update places it at the given progress. The easing
        // applies, as getAction returns the wrapped action. Starting must come first, since update
        // works from that origin.
        action->startWithTarget(_target);
        action->update(progress);
    }
}

}  // namespace studio
