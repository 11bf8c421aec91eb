/*
 * Plays key-frame timelines on a node tree and builds them from binary or JSON scene data.
 * startWithTarget binds timelines to nodes by action tag; step then turns the time gone by into a
 * whole frame number, hands it to the timelines and fires that frame's callbacks. Time and current
 * frame describe the same playhead, so calls that move one must move the other. The loader keeps
 * one action per file name in a cache; its create calls give out clones, its load calls the cached
 * action itself.
 */
#include "studio/ActionTimeline.h"

#include <cmath>
#include <utility>

#include "base/JsonReader.h"
#include "base/Node.h"
#include "platform/FileUtils.h"
#include "renderer/GLBlendFactors.h"
#include "studio/ComExtensionData.h"
#include "studio/Frame.h"
#include "studio/JsonDictionary.h"
#include "studio/Timeline.h"

namespace studio::timeline {

// --- Playback ----------------------------------------------------------------------------------

ActionTimeline* ActionTimeline::create() {
    // Autoreleased, so a caller that keeps the action must retain it.
    auto* action = new ActionTimeline();
    action->autorelease();
    return action;
}

ActionTimeline::~ActionTimeline() {
    // addTimeline retains a timeline twice, once for the map and once for the list. The map's
    // references go first, so each timeline is still alive when the loop over the list clears its
    // back pointer. That pointer must be cleared because someone else may hold the timeline longer
    // than this action lives.
    for (auto& [tag, timelines] : _timelineMap) {
        for (Timeline* timeline : timelines) {
            timeline->release();
        }
    }
    for (Timeline* timeline : _timelineList) {
        timeline->setActionTimeline(nullptr);
        timeline->release();
    }
}

// Copies duration, speed, timelines and animation infos. Playback state, target, listeners and
// callbacks added straight through addFrameEndCallback stay behind; a clip's own end callback
// comes along, because addAnimationInfo files it again from the info.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    copy->_duration = _duration;
    copy->_timeSpeed = _timeSpeed;
    for (const auto& [tag, timelines] : _timelineMap) {
        for (const Timeline* timeline : timelines) {
            copy->addTimeline(timeline->clone());
        }
    }
    for (const auto& [name, info] : _animationInfos) {
        copy->addAnimationInfo(info);
    }
    return copy;
}

void ActionTimeline::startWithTarget(ax::Node* target) {
    ax::Action::startWithTarget(target);
    setTag(target->getTag());
    // The target first, then its descendants depth first; a tag carried by two nodes ends on the
    // one visited last.
    std::vector<ax::Node*> pending{target};
    while (!pending.empty()) {
        ax::Node* node = pending.back();
        pending.pop_back();
        // A node without extension data binds nothing, but its children are still searched.
        if (auto* data = dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::COMPONENT_NAME))) {
            const auto it = _timelineMap.find(data->getActionTag());
            if (it != _timelineMap.end()) {
                // Walks a copy of the list, so the loop stays valid even if setNode leads to
                // timelines being added or removed under this tag.
                for (Timeline* timeline : std::vector<Timeline*>(it->second)) {
                    timeline->setNode(node);
                }
            }
        }
        const auto& children = node->getChildren();
        // Children are pushed last to first so that the first is popped first. For a target T with
        // children A and B, where A has a child C, the order is T, A, C, B.
        for (size_t i = children.size(); i-- > 0;) {
            pending.push_back(children.at(i));
        }
    }
}

// Moves time on and changes frame once time is about a whole frame away from the current one.
// Frames that a long delta jumps over are not visited one by one: going from frame 3 to frame 5
// hands only 5 to the timelines and fires only 5's callbacks.
void ActionTimeline::step(float delta) {
    if (!_playing || _timelineMap.empty() || _duration == 0) {
        return;
    }
    _time += static_cast<double>(delta * _timeSpeed);
    const auto offsetFrom = [this](int32_t frame) {
        return static_cast<float>(_time - static_cast<double>(_frameInterval * static_cast<float>(frame)));
    };
    // A time within a thousandth of a frame of a frame's start counts as that frame: the frame
    // times are rounded to float, and a step of exactly one frame would otherwise sometimes
    // show nothing new and sometimes skip a frame.
    const float interval = _frameInterval * (1.0f - kFrameSlack);
    // The absolute value lets a negative speed leave the current frame too.
    if (std::fabs(offsetFrom(_currentFrame)) < interval) {
        return;
    }
    // The end frame is held for a full interval before playback loops or stops. Playing 0 to 10, a
    // time of 10.5 frames still lands on frame 10, while 11 frames goes on to the code after this
    // branch.
    const float endOffset = offsetFrom(_endFrame);
    if (endOffset < interval) {
        // The slack must match the one taken off the interval. On frame 3, a time of 3.9995 frames
        // passes the first test, as 0.9995 is over 0.999, and 3.9995 + 0.001 truncates to 4.
        // Without the addition it would give 3 again.
        _currentFrame = static_cast<int32_t>(_time / static_cast<double>(_frameInterval) + kFrameSlack);
        stepToFrame(_currentFrame);
        emitFrameEndCallbacks(_currentFrame);
        if (endOffset >= 0 && _lastFrameListener) {
            _lastFrameListener();
        }
        return;
    }
    _playing = _loop;
    if (_loop) {
        // Restarting sets time to the start frame exactly, so whatever the delta overshot is
        // dropped, not carried into the next round.
        playFromFrame(_startFrame, _endFrame, true);
        return;
    }
    _time = static_cast<double>(_frameInterval * static_cast<float>(_endFrame));
    // On the end frame already, there is nothing left to show. Only a delta that jumped past it
    // goes on, as from frame 8 to a time of 12 frames when the end is 10.
    if (_currentFrame == _endFrame) {
        return;
    }
    _currentFrame = _endFrame;
    stepToFrame(_endFrame);
    // The playing flag, time and current frame are settled before the callbacks run, so a callback
    // that starts another clip is not overwritten afterwards.
    emitFrameEndCallbacks(_endFrame);
    if (_lastFrameListener) {
        _lastFrameListener();
    }
}

// An unknown name leaves the running playback as it is.
void ActionTimeline::play(std::string_view animationName, bool loop) {
    const auto it = _animationInfos.find(animationName);
    if (it != _animationInfos.end()) {
        playFromFrame(it->second.startIndex, it->second.endIndex, loop);
    }
}

void ActionTimeline::playFromFrame(int32_t start) { playFromFrame(start, true); }

// The duration is counted in frames, so it can serve as the end frame.
void ActionTimeline::playFromFrame(int32_t start, bool loop) { playFromFrame(start, _duration, loop); }

void ActionTimeline::playFromFrame(int32_t start, int32_t end, bool loop) { playFromFrame(start, end, start, loop); }

// The other overloads end up here. Time is set to the exact start of the current frame, because
// step measures from it. The start frame counts again when a loop restarts and as the lower bound
// in setCurrentFrame. Without a target the state is still kept, but no frame is applied.
void ActionTimeline::playFromFrame(int32_t start, int32_t end, int32_t current, bool loop) {
    _startFrame = start;
    _endFrame = end;
    _currentFrame = current;
    _loop = loop;
    _time = static_cast<double>(_frameInterval * static_cast<float>(current));
    resume();
    gotoFrame(_currentFrame);
}

// The start frame moves as well, so a loop resumed after this restarts from the paused frame, not
// from the earlier start. The end frame stays.
void ActionTimeline::pauseAtFrame(int32_t frame) {
    _currentFrame = _startFrame = frame;
    _time = static_cast<double>(_frameInterval * static_cast<float>(frame));
    pause();
    gotoFrame(frame);
}

// Moves the playhead without applying the frame to the nodes. Both ends of the range are allowed,
// and a frame outside it is ignored. Time has to move along, or the next step would jump back to
// the frame of the old time.
void ActionTimeline::setCurrentFrame(int32_t frame) {
    if (frame >= _startFrame && frame <= _endFrame) {
        _currentFrame = frame;
        _time = static_cast<double>(_frameInterval * static_cast<float>(frame));
    }
}

// The play and pause calls can get here before startWithTarget, when the timelines have no nodes
// from this action yet, hence the test for a target.
void ActionTimeline::gotoFrame(int32_t frame) {
    if (!getTarget()) {
        return;
    }
    for (Timeline* timeline : _timelineList) {
        timeline->gotoFrame(static_cast<uint32_t>(frame));
    }
}

void ActionTimeline::stepToFrame(int32_t frame) {
    for (Timeline* timeline : _timelineList) {
        timeline->stepToFrame(static_cast<uint32_t>(frame));
    }
}

// Files the timeline twice: in the map under its present action tag, for binding nodes and finding
// duplicates, and in the list, which is stepped in the order of adding. Null and a timeline
// already under that tag are ignored, so the JSON loader can pass on a failed read unchecked.
void ActionTimeline::addTimeline(Timeline* timeline) {
    if (!timeline) {
        return;
    }
    std::vector<Timeline*>& tagged = _timelineMap[timeline->getActionTag()];
    if (std::find(tagged.begin(), tagged.end(), timeline) != tagged.end()) {
        return;
    }
    timeline->retain();
    tagged.push_back(timeline);
    timeline->retain();
    _timelineList.push_back(timeline);
    timeline->setActionTimeline(this);
}

// Searches under the timeline's present action tag, so that must still be the tag it was added
// with; otherwise nothing is removed.
void ActionTimeline::removeTimeline(Timeline* timeline) {
    if (!timeline) {
        return;
    }
    const auto tag = _timelineMap.find(timeline->getActionTag());
    if (tag == _timelineMap.end()) {
        return;
    }
    const auto it = std::find(tag->second.begin(), tag->second.end(), timeline);
    if (it == tag->second.end()) {
        return;
    }
    tag->second.erase(it);
    // The list's reference still holds the timeline here, so it can be used until the last release
    // below.
    timeline->release();
    _timelineList.erase(std::find(_timelineList.begin(), _timelineList.end(), timeline));
    timeline->setActionTimeline(nullptr);
    timeline->release();
}

// The first info under a name wins. Its callback is filed under the end frame with the clip's name
// as key; an empty callback is not filed.
void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    if (_animationInfos.find(info.name) != _animationInfos.end()) {
        return;
    }
    _animationInfos.emplace(info.name, info);
    addFrameEndCallback(info.endIndex, info.name, info.clipEndCallback);
}

void ActionTimeline::removeAnimationInfo(std::string_view name) {
    const auto it = _animationInfos.find(name);
    if (it == _animationInfos.end()) {
        return;
    }
    // The callback goes first, while the entry can still tell the end frame it was filed under.
    removeFrameEndCallback(it->second.endIndex, name);
    _animationInfos.erase(it);
}

bool ActionTimeline::hasAnimationInfo(std::string_view name) const {
    return _animationInfos.find(name) != _animationInfos.end();
}

AnimationInfo ActionTimeline::getAnimationInfo(std::string_view name) const {
    const auto it = _animationInfos.find(name);
    return it == _animationInfos.end() ? AnimationInfo{} : it->second;
}

void ActionTimeline::setAnimationEndCallback(std::string_view name, FrameEndCallback callback) {
    const auto it = _animationInfos.find(name);
    if (it == _animationInfos.end()) {
        return;
    }
    // Kept in the info too, so that clone carries it over; this copy has to be made before the
    // callback is moved on.
    it->second.clipEndCallback = callback;
    addFrameEndCallback(it->second.endIndex, name, std::move(callback));
}

void ActionTimeline::addFrameEndCallback(int32_t frameIndex, std::string_view key, FrameEndCallback callback) {
    if (!callback) {
        return;
    }
    // One callback per frame and key: a second one with the same pair replaces the first. Clips
    // use their names as keys in this same table, so a key equal to a clip's name on that clip's
    // end frame takes its place.
    _frameEndCallbacks[frameIndex].insert_or_assign(std::string(key), std::move(callback));
}

void ActionTimeline::removeFrameEndCallback(int32_t frameIndex, std::string_view key) {
    const auto frame = _frameEndCallbacks.find(frameIndex);
    if (frame == _frameEndCallbacks.end()) {
        return;
    }
    if (const auto it = frame->second.find(key); it != frame->second.end()) {
        frame->second.erase(it);
    }
    // A frame left without callbacks keeps no entry.
    if (frame->second.empty()) {
        _frameEndCallbacks.erase(frame);
    }
}

void ActionTimeline::removeFrameEndCallbacks(int32_t frameIndex) { _frameEndCallbacks.erase(frameIndex); }

void ActionTimeline::clearFrameEndCallbacks() { _frameEndCallbacks.clear(); }

size_t ActionTimeline::frameEndCallbackCount(int32_t frameIndex) const {
    const auto it = _frameEndCallbacks.find(frameIndex);
    return it == _frameEndCallbacks.end() ? 0 : it->second.size();
}

void ActionTimeline::emitFrameEndCallbacks(int32_t frame) {
    const auto it = _frameEndCallbacks.find(frame);
    if (it == _frameEndCallbacks.end()) {
        return;
    }
    // A copy, so that a callback may add or remove callbacks.
    const auto callbacks = it->second;
    // Walking the copy also means that a callback removed by an earlier one still runs this time,
    // and one added now waits until the frame comes round again.
    for (const auto& [key, callback] : callbacks) {
        callback();
    }
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
    if (_frameEventListener) {
        _frameEventListener(frame);
    }
}

// --- Loading -----------------------------------------------------------------------------------

namespace timeline_loader {

using format::TableView;
namespace key_frame = format::key_frame;

// An absent frame index reads as 0 and an absent tween flag as true; the JSON loader takes false
// for the latter.
template <typename F>
F* keyFrame(TableView table) {
    F* frame = F::create();
    frame->setFrameIndex(static_cast<uint32_t>(table.scalar<int32_t>(key_frame::frameIndex, 0)));
    frame->setTween(table.boolean(key_frame::tween, true));
    return frame;
}

// Without an easing table the frame keeps the easing it was created with. With one, an absent type
// means the custom curve. Control points are flattened into x, y pairs: (0.2, 0.1) and (0.8, 0.9)
// become 0.2, 0.1, 0.8, 0.9.
void readEasingData(Frame* frame, TableView easing) {
    if (!easing) {
        return;
    }
    frame->setTweenType(easing.scalar<int32_t>(format::easing_data::type, Frame::kCustomCurve));
    const auto* points =
        easing.get()->GetPointer<const flatbuffers::Vector<const format::Vec2Value*>*>(format::slot(format::easing_data::points));
    if (points) {
        std::vector<float> params;
        params.reserve(points->size() * 2);
        for (flatbuffers::uoffset_t i = 0; i < points->size(); ++i) {
            params.push_back(points->Get(i)->x);
            params.push_back(points->Get(i)->y);
        }
        frame->setEasingParams(params);
    }
}

// The easing field is a parameter because inner action frames name their own; the other eased
// kinds use the common one.
template <typename F>
F* easedFrame(TableView table, int easingField = key_frame::easing) {
    F* frame = keyFrame<F>(table);
    readEasingData(frame, table.table(easingField));
    return frame;
}

ax::Vec2 point(TableView table) {
    const auto value = table.structOr<format::Vec2Value>(key_frame::value, {});
    return {value.x, value.y};
}

// A resource of type 1 gives its path only if its plist file exists. Without that file, and for
// types other than 0 and 1, the texture name is empty.
std::string textureName(TableView table) {
    const format::ResourceValues resource = format::readResourceData(table.table(key_frame::value));
    if (resource.resourceType == 0) {
        return resource.path;
    }
    if (resource.resourceType == 1 && ax::FileUtils::getInstance()->isFileExist(resource.plistFile)) {
        return resource.path;
    }
    return {};
}

// One key frame of a timeline keyed by `property`; null for an unknown property or a slot
// without the table the property keys.
Frame* readFrame(std::string_view property, TableView slot) {
    namespace fs = format::frame_slot;
    // Position has a slot of its own, while the other three share the scale slot, each being a
    // pair of floats. The property, not the slot, decides what the pair means.
    if (property == "Position" || property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
        const TableView table = slot.table(property == "Position" ? fs::pointFrame : fs::scaleFrame);
        if (!table) {
            return nullptr;
        }
        const ax::Vec2 value = point(table);
        if (property == "Position") {
            PositionFrame* frame = easedFrame<PositionFrame>(table);
            frame->setPosition(value);
            return frame;
        }
        if (property == "Scale") {
            ScaleFrame* frame = easedFrame<ScaleFrame>(table);
            frame->setScaleX(value.x);
            frame->setScaleY(value.y);
            return frame;
        }
        if (property == "RotationSkew") {
            RotationSkewFrame* frame = easedFrame<RotationSkewFrame>(table);
            frame->setSkewX(value.x);
            frame->setSkewY(value.y);
            return frame;
        }
        AnchorPointFrame* frame = easedFrame<AnchorPointFrame>(table);
        frame->setAnchorPoint(value);
        return frame;
    }
    if (property == "VisibleForFrame") {
        const TableView table = slot.table(fs::boolFrame);
        if (!table) {
            return nullptr;
        }
        VisibleFrame* frame = easedFrame<VisibleFrame>(table);
        frame->setVisible(table.boolean(key_frame::value, true));
        return frame;
    }
    if (property == "ColorValue") {
        const TableView table = slot.table(fs::colorFrame);
        if (!table) {
            return nullptr;
        }
        ColorFrame* frame = easedFrame<ColorFrame>(table);
        const auto color = table.structOr<format::ColorBytes>(key_frame::value, {});
        frame->setColor(ax::Color3B(color.r, color.g, color.b));
        return frame;
    }
    if (property == "FileData") {
        const TableView table = slot.table(fs::textureFrame);
        if (!table) {
            return nullptr;
        }
        TextureFrame* frame = easedFrame<TextureFrame>(table);
        frame->setTextureName(textureName(table));
        return frame;
    }
    if (property == "FrameEvent") {
        const TableView table = slot.table(fs::eventFrame);
        if (!table) {
            return nullptr;
        }
        EventFrame* frame = easedFrame<EventFrame>(table);
        // An empty event name leaves the frame's event as it was created.
        if (const std::string_view event = table.string(key_frame::value); !event.empty()) {
            frame->setEvent(event);
        }
        return frame;
    }
    // Both values are whole numbers in the same slot; only the property tells them apart.
    if (property == "Alpha" || property == "ZOrder") {
        const TableView table = slot.table(fs::intFrame);
        if (!table) {
            return nullptr;
        }
        const int32_t value = table.scalar<int32_t>(key_frame::value, 0);
        if (property == "Alpha") {
            // An alpha key frame fades linearly, whatever easing it was stored with.
            AlphaFrame* frame = keyFrame<AlphaFrame>(table);
            // Only the low byte is kept: 255 stays 255, while 256 would become 0.
            frame->setAlpha(static_cast<uint8_t>(value & 0xff));
            return frame;
        }
        ZOrderFrame* frame = easedFrame<ZOrderFrame>(table);
        frame->setZOrder(value);
        return frame;
    }
    if (property == "ActionValue") {
        const TableView table = slot.table(fs::innerActionFrame);
        if (!table) {
            return nullptr;
        }
        namespace ia = format::inner_action_frame;
        InnerActionFrame* frame = easedFrame<InnerActionFrame>(table, ia::easing);
        frame->setInnerActionType(table.scalar<int32_t>(ia::innerActionType, 0));
        frame->setSingleFrameIndex(table.scalar<int32_t>(ia::singleFrameIndex, 0));
        frame->setEnterWithName(true);
        frame->setAnimationName(table.string(ia::currentAnimationName));
        return frame;
    }
    if (property == "BlendFunc") {
        const TableView table = slot.table(fs::blendFrame);
        if (!table) {
            return nullptr;
        }
        // No easing is read here, as with alpha. A table without the stored pair gives a
        // default-made BlendFunc.
        BlendFuncFrame* frame = keyFrame<BlendFuncFrame>(table);
        ax::BlendFunc blend;
        if (const auto stored = table.structure<format::BlendFunc>(key_frame::value)) {
            blend.src = ax::utils::toBackendBlendFactor(stored->src);
            blend.dst = ax::utils::toBackendBlendFactor(stored->dst);
        }
        frame->setBlendFunc(blend);
        return frame;
    }
    // The caller leaves a null frame out, so a timeline with an unknown property ends up without
    // frames.
    return nullptr;
}

}  // namespace timeline_loader

// Made on first use and kept for the life of the process; clear releases the actions in its cache.
TimelineLoader* TimelineLoader::getInstance() {
    static TimelineLoader* instance = new TimelineLoader();
    return instance;
}

// Each caller gets a clone because a timeline is bound to the nodes of one target: starting a
// shared action on a second target would take its timelines from the first.
ActionTimeline* TimelineLoader::createActionFromData(const ax::Data& data, std::string_view fileName) {
    ActionTimeline* action = loadActionFromData(data, fileName);
    return action ? action->clone() : nullptr;
}

// The cache holds a reference of its own. Taking it before the replaced entry is released keeps
// the action alive if both are the same object. Null is not stored, so a file that failed is read
// again on the next call.
ActionTimeline* TimelineLoader::store(std::string_view fileName, ActionTimeline* action) {
    if (!action) {
        return nullptr;
    }
    action->retain();
    const auto it = _cache.find(fileName);
    if (it != _cache.end()) {
        it->second->release();
        it->second = action;
    } else {
        _cache.emplace(std::string(fileName), action);
    }
    return action;
}

// The file name alone is the key, shared with the JSON path. On a hit the data is not looked at,
// so new bytes under a known name have no effect until clear.
ActionTimeline* TimelineLoader::loadActionFromData(const ax::Data& data, std::string_view fileName) {
    if (const auto it = _cache.find(fileName); it != _cache.end()) {
        return it->second;
    }
    return store(fileName, createFromBinary(data.getBytes(), data.getSize()));
}

ActionTimeline* TimelineLoader::createFromBinary(const uint8_t* data, size_t size) {
    // The check has to come first, because FlatBuffers reads follow offsets stored in the data
    // without testing them against its size.
    if (!format::verifyBuffer(data, size, format::kActionSection, nullptr)) {
        return nullptr;
    }
    const format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(data));
    const format::TableView action = root.table(format::scene_file::action);
    ActionTimeline* result = ActionTimeline::create();
    result->setDuration(action.scalar<int32_t>(format::node_action::duration, 0));
    // An absent speed reads as 0 here but as 1 in the JSON loader.
    result->setTimeSpeed(action.scalar<float>(format::node_action::speed, 0.0f));
    if (const auto* list = root.tables(format::scene_file::animationList)) {
        for (flatbuffers::uoffset_t i = 0; i < list->size(); ++i) {
            const format::TableView info(list->Get(i));
            // The clip has no end callback yet; setAnimationEndCallback can supply one later.
            result->addAnimationInfo({std::string(info.string(format::animation_info::name)),
                                      info.scalar<int32_t>(format::animation_info::startIndex, 0),
                                      info.scalar<int32_t>(format::animation_info::endIndex, 0),
                                      {}});
        }
    }
    // Filed by property (equal properties in file order): within one action tag the timelines
    // apply in property order.
    std::multimap<std::string_view, Timeline*> byProperty;
    if (const auto* timelines = action.tables(format::node_action::timelines)) {
        for (flatbuffers::uoffset_t i = 0; i < timelines->size(); ++i) {
            const format::TableView table(timelines->Get(i));
            if (Timeline* timeline = loadBinaryTimeline(table)) {
                // The keys are views, not copies, so the data must stay in place until the map has
                // been walked.
                byProperty.emplace(table.string(format::timeline_table::property), timeline);
            }
        }
    }
    for (const auto& [property, timeline] : byProperty) {
        // Timelines stored as Scale, Alpha, Position are added as Alpha, Position, Scale.
        result->addTimeline(timeline);
    }
    return result;
}

// The property decides which kind of frame to read, so without one no timeline is made. A frame
// that cannot be read is left out and the others are kept.
Timeline* TimelineLoader::loadBinaryTimeline(format::TableView table) {
    const std::string_view property = table.string(format::timeline_table::property);
    if (property.empty()) {
        return nullptr;
    }
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(table.scalar<int32_t>(format::timeline_table::actionTag, 0));
    if (const auto* frames = table.tables(format::timeline_table::frames)) {
        for (flatbuffers::uoffset_t i = 0; i < frames->size(); ++i) {
            if (Frame* frame = timeline_loader::readFrame(property, format::TableView(frames->Get(i)))) {
                timeline->addFrame(frame);
            }
        }
    }
    return timeline;
}

ActionTimeline* TimelineLoader::createActionFromJson(std::string_view fileName, std::string_view text) {
    ActionTimeline* action = loadActionFromJson(fileName, text);
    return action ? action->clone() : nullptr;
}

ActionTimeline* TimelineLoader::loadActionFromJson(std::string_view fileName, std::string_view text) {
    if (const auto it = _cache.find(fileName); it != _cache.end()) {
        return it->second;
    }
    // A byte-order mark is skipped byte by byte, as far as it goes.
    size_t at = 0;
    // A text that begins EF BB and then goes straight on to its brace has just those two bytes
    // skipped.
    for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu}) {
        if (at < text.size() && static_cast<unsigned char>(text[at]) == mark) {
            ++at;
        }
    }
    rapidjson::Document document;
    // Parsing stops after the first complete value, so text behind it is ignored, and the
    // iterative mode keeps deep nesting off the call stack.
    const ax::json::ParseOutcome parsed =
        ax::json::parseDocument<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(
            document, text.data() + at, text.size() - at);
    ax::json::warnIfTooDeep(parsed, "TimelineLoader", fileName);
    // A text that does not parse is an action without timelines.
    const rapidjson::Value null;
    // Both arms are const Value references, so root refers to one of the two locals without a
    // copy.
    const rapidjson::Value& root = !parsed ? null : static_cast<const rapidjson::Value&>(document);
    const JsonDictionary& json = *JsonDictionary::getInstance();
    const rapidjson::Value& action = json.getJsonObject(root, "action");
    ActionTimeline* result = ActionTimeline::create();
    result->setDuration(json.getJsonInt(action, "duration", 0));
    result->setTimeSpeed(json.getJsonFloat(action, "speed", 1.0f));
    const int32_t count = json.getJsonArrayCount(action, "timelines", 0);
    for (int32_t i = 0; i < count; ++i) {
        // Unlike the binary loader, this keeps the timelines in file order.
        result->addTimeline(loadJsonTimeline(json.getJsonArrayObject(action, "timelines", i)));
    }
    // The empty action of an unreadable text is cached as well, so later calls under this name
    // answer it without parsing again.
    return store(fileName, result);
}

// The frame type picks one reader for the whole timeline. A missing type, or one without a
// registered reader, gives null and the timeline is dropped, whereas the binary loader keeps a
// timeline with an unknown property.
Timeline* TimelineLoader::loadJsonTimeline(const rapidjson::Value& table) {
    const JsonDictionary& json = *JsonDictionary::getInstance();
    const char* frameType = json.getJsonString(table, "frameType", nullptr);
    if (!frameType) {
        return nullptr;
    }
    const auto reader = _frameReaders.find(frameType);
    if (reader == _frameReaders.end()) {
        return nullptr;
    }
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(json.getJsonInt(table, "actionTag", 0));
    const int32_t count = json.getJsonArrayCount(table, "frames", 0);
    for (int32_t i = 0; i < count; ++i) {
        const rapidjson::Value& stored = json.getJsonArrayObject(table, "frames", i);
        if (Frame* frame = reader->second(stored)) {
            // Index and tween are common to the frame types, so they are set here, after the
            // reader, and replace whatever it set.
            frame->setFrameIndex(static_cast<uint32_t>(json.getJsonInt(stored, "frameIndex", 0)));
            frame->setTween(json.getJsonBool(stored, "tween", false));
            timeline->addFrame(frame);
        }
    }
    return timeline;
}

// The last reader registered for a type wins. Register before loading: an action cached earlier
// stays without the timelines that had no reader then.
void TimelineLoader::registerJsonFrameReader(std::string_view frameType, JsonFrameReader reader) {
    _frameReaders.insert_or_assign(std::string(frameType), std::move(reader));
}

// Clones are objects of their own and live on, but a pointer from one of the load calls must have
// been retained to outlive this.
void TimelineLoader::clear() {
    for (auto& [name, action] : _cache) {
        action->release();
    }
    _cache.clear();
}

}  // namespace studio::timeline
