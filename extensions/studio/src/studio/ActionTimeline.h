// The animation of one layout file as an engine action: its timelines, grouped by the action tag
// of the nodes they drive, bound to a node tree when the action starts on its root and advanced in
// frames of 1/60 s scaled by a speed, over a playing range that may loop, with named ranges and
// callbacks after given frames. The loader builds one per file from the file's action section and
// hands out clones.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "base/Action.h"
#include "base/Data.h"
#include "studio/Forward.h"
#include "studio/LayoutFormat.h"

namespace studio::timeline {

struct AnimationInfo {
    std::string name;
    int32_t startIndex = 0;
    int32_t endIndex = 0;
    std::function<void()> clipEndCallback;
};

class ActionTimeline : public ax::Action {
public:
    using FrameEventCallback = std::function<void(Frame*)>;
    using FrameEndCallback = std::function<void()>;

    // A new stopped action at frame 0 (autoreleased).
    static ActionTimeline* create();
    ~ActionTimeline() override;

    // The same duration, speed, timelines (in ascending action tag) and named ranges; not the
    // playing range, frame or callbacks other than the ranges' own.
    ActionTimeline* clone() const override;
    ax::Action* reverse() const override { return nullptr; }
    bool isDone() const override { return false; }
    // Binds every timeline to the node of the tree whose action tag it carries.
    void startWithTarget(ax::Node* target) override;
    void stop() override { pause(); }
    void step(float delta) override;
    void update(float) override {}

    virtual void play(std::string_view animationName, bool loop);
    virtual void playFromFrame(int32_t start);
    virtual void playFromFrame(int32_t start, bool loop);
    virtual void playFromFrame(int32_t start, int32_t end, bool loop);
    virtual void playFromFrame(int32_t start, int32_t end, int32_t current, bool loop);
    // Shows frame `frame` and stops there; the range starts at it.
    virtual void pauseAtFrame(int32_t frame);
    virtual void pause() { _playing = false; }
    virtual void resume() { _playing = true; }
    virtual bool isPlaying() const { return _playing; }
    virtual void setTimeSpeed(float speed) { _timeSpeed = speed; }
    virtual float getTimeSpeed() const { return _timeSpeed; }
    virtual void setDuration(int32_t frames) { _duration = frames; }
    virtual int32_t getDuration() const { return _duration; }
    virtual int32_t getStartFrame() const { return _startFrame; }
    virtual int32_t getEndFrame() const { return _endFrame; }
    // Only inside the playing range.
    virtual void setCurrentFrame(int32_t frame);
    virtual int32_t getCurrentFrame() const { return _currentFrame; }
    virtual void addTimeline(Timeline* timeline);
    virtual void removeTimeline(Timeline* timeline);
    // In the order they were added.
    virtual const std::vector<Timeline*>& getTimelines() const { return _timelineList; }
    // A name already present is kept as it was.
    virtual void addAnimationInfo(const AnimationInfo& info);
    virtual void removeAnimationInfo(std::string_view name);
    virtual bool hasAnimationInfo(std::string_view name) const;
    // Ask hasAnimationInfo first: an unknown name gives an empty range.
    virtual AnimationInfo getAnimationInfo(std::string_view name) const;
    virtual void setAnimationEndCallback(std::string_view name, FrameEndCallback callback);
    virtual void addFrameEndCallback(int32_t frameIndex, std::string_view key, FrameEndCallback callback);
    virtual void removeFrameEndCallback(int32_t frameIndex, std::string_view key);
    virtual void removeFrameEndCallbacks(int32_t frameIndex);
    virtual void clearFrameEndCallbacks();
    // Plays every frame, looping.
    virtual void start() { playFromFrame(0); }
    virtual void emitFrameEvent(Frame* frame);

    void setFrameEventCallFunc(FrameEventCallback listener) { _frameEventListener = std::move(listener); }
    void setLastFrameCallFunc(FrameEndCallback listener) { _lastFrameListener = std::move(listener); }
    size_t frameEndCallbackCount(int32_t frameIndex) const;

    static constexpr float kFrameInterval = 1.0f / 60.0f;
    // The part of a frame by which a time may fall short of a frame's start and still show it.
    static constexpr float kFrameSlack = 1.0e-3f;

protected:
    ActionTimeline() = default;

    virtual void gotoFrame(int32_t frame);
    virtual void stepToFrame(int32_t frame);
    virtual void emitFrameEndCallbacks(int32_t frame);

private:
    std::map<int32_t, std::vector<Timeline*>> _timelineMap;
    std::vector<Timeline*> _timelineList;
    int32_t _duration = 0;
    double _time = 0;
    float _timeSpeed = 1;
    float _frameInterval = kFrameInterval;
    bool _playing = false;
    int32_t _currentFrame = 0;
    int32_t _startFrame = 0;
    int32_t _endFrame = 0;
    bool _loop = false;
    FrameEventCallback _frameEventListener;
    FrameEndCallback _lastFrameListener;
    std::map<int32_t, std::map<std::string, FrameEndCallback, std::less<>>> _frameEndCallbacks;
    std::map<std::string, AnimationInfo, std::less<>> _animationInfos;
};

// Builds the animation of a layout file from its action section, once per file name, and hands
// out clones: the cached action itself is never played.
class TimelineLoader {
public:
    using JsonFrameReader = std::function<Frame*(const rapidjson::Value& frame)>;

    static TimelineLoader* getInstance();

    // A clone (autoreleased) of the action cached under the file name, decoded first from the
    // buffer; null when the buffer is not a layout file with a readable action section.
    ActionTimeline* createActionFromData(const ax::Data& data, std::string_view fileName);
    // The cached action (not a clone), decoded and cached first when the name has none.
    ActionTimeline* loadActionFromData(const ax::Data& data, std::string_view fileName);
    // The action of a buffer (autoreleased), or null when it fails verification.
    ActionTimeline* createFromBinary(const uint8_t* data, size_t size);
    // One timeline of a verified action section, or null when its property is empty.
    Timeline* loadBinaryTimeline(format::TableView timeline);

    // The same pair for the JSON form, whose timelines are read by the registered frame readers.
    ActionTimeline* createActionFromJson(std::string_view fileName, std::string_view text);
    ActionTimeline* loadActionFromJson(std::string_view fileName, std::string_view text);
    void registerJsonFrameReader(std::string_view frameType, JsonFrameReader reader);

    // Drops every cached action.
    void clear();

private:
    TimelineLoader() = default;
    ActionTimeline* store(std::string_view fileName, ActionTimeline* action);
    Timeline* loadJsonTimeline(const rapidjson::Value& timeline);

    std::unordered_map<std::string, JsonFrameReader> _frameReaders;
    std::map<std::string, ActionTimeline*, std::less<>> _cache;
};

}  // namespace studio::timeline
