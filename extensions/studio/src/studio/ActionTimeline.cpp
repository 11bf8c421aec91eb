#include "studio/ActionTimeline.h"

namespace studio::timeline {

ActionTimeline* ActionTimeline::create() {
    auto* timeline = new ActionTimeline();
    timeline->autorelease();
    return timeline;
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    copy->_duration = _duration;
    copy->_startFrame = _startFrame;
    copy->_currentFrame = _currentFrame;
    copy->_timeSpeed = _timeSpeed;
    copy->_playing = _playing;
    copy->_animations = _animations;
    return copy;
}

void ActionTimeline::step(float) {}

void ActionTimeline::gotoFrameAndPause(int32_t frame) {
    _startFrame = frame;
    _currentFrame = frame;
    _playing = false;
}

const AnimationInfo* ActionTimeline::getAnimationInfo(std::string_view name) const {
    const auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : &it->second;
}

TimelineLoader* TimelineLoader::getInstance() {
    static TimelineLoader* instance = new TimelineLoader();
    return instance;
}

ActionTimeline* TimelineLoader::createTimeline(format::TableView sceneFile, std::string_view fileName) {
    auto it = _cache.find(fileName);
    if (it == _cache.end()) {
        ActionTimeline* timeline = ActionTimeline::create();
        const format::TableView action = sceneFile.table(format::scene_file::action);
        timeline->setDuration(action.scalar<int32_t>(format::node_action::duration, 0));
        timeline->setTimeSpeed(action.scalar<float>(format::node_action::speed, 1.0f));
        if (const auto* list = sceneFile.tables(format::scene_file::animationList)) {
            for (flatbuffers::uoffset_t i = 0; i < list->size(); ++i) {
                const format::TableView info(list->Get(i));
                timeline->addAnimationInfo({std::string(info.string(format::animation_info::name)),
                                            info.scalar<int32_t>(format::animation_info::startIndex, 0),
                                            info.scalar<int32_t>(format::animation_info::endIndex, 0)});
            }
        }
        timeline->retain();
        it = _cache.emplace(std::string(fileName), timeline).first;
    }
    return it->second->clone();
}

void TimelineLoader::clear() {
    for (auto& [name, timeline] : _cache) {
        timeline->release();
    }
    _cache.clear();
}

}  // namespace studio::timeline
