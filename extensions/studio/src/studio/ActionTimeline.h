// A layout file's timeline as the scene loader runs it on a nested layout: its length in frames,
// its speed, its named frame ranges and the frame it shows. Keyframes are not read here yet; a
// timeline shows the frame it was sent to and stays there.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/Action.h"
#include "studio/LayoutFormat.h"

namespace studio::timeline {

struct AnimationInfo {
    std::string name;
    int32_t startIndex = 0;
    int32_t endIndex = 0;
};

class ActionTimeline : public ax::Action {
public:
    static ActionTimeline* create();

    ActionTimeline* clone() const override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    // Sets the start and current frame to `frame`, stops playing.
    void gotoFrameAndPause(int32_t frame);
    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    float getTimeSpeed() const { return _timeSpeed; }
    void setDuration(int32_t frames) { _duration = frames; }
    int32_t getDuration() const { return _duration; }
    int32_t getStartFrame() const { return _startFrame; }
    int32_t getCurrentFrame() const { return _currentFrame; }
    bool isPlaying() const { return _playing; }
    void addAnimationInfo(const AnimationInfo& info) { _animations[info.name] = info; }
    const AnimationInfo* getAnimationInfo(std::string_view name) const;

private:
    ActionTimeline() = default;

    int32_t _duration = 0;
    int32_t _startFrame = 0;
    int32_t _currentFrame = 0;
    float _timeSpeed = 1;
    bool _playing = false;
    std::map<std::string, AnimationInfo, std::less<>> _animations;
};

// The timelines of layout files, built once per file name and cloned for every use.
class TimelineLoader {
public:
    static TimelineLoader* getInstance();

    // A clone (autoreleased) of the timeline cached under the file name, built first from the
    // action and animation list of the verified scene-file table.
    ActionTimeline* createTimeline(format::TableView sceneFile, std::string_view fileName);
    // Drops every cached timeline.
    void clear();

private:
    TimelineLoader() = default;
    std::map<std::string, ActionTimeline*, std::less<>> _cache;
};

}  // namespace studio::timeline
