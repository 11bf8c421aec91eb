// The tween of one bone: plays the bone's track of key frames within a movement. It blends from
// the bone's current pose into the first key frame (sine-eased over the movement's blend length),
// then finds the pair of key frames around the played time, eases between them and writes the
// pose into the bone's tween data. Reaching a key frame switches the bone's display, z order and
// blend function, starts a nested armature's movement and queues the frame's event.
#pragma once

#include "studio/Forward.h"
#include "studio/ProcessBase.h"

namespace studio {

class Tween : public ProcessBase {
public:
    // A tween bound to the bone, autoreleased; the bone owns it.
    static Tween* create(Bone* bone);
    ~Tween() override;

    // Binds the bone: its tween data is where the pose is written.
    virtual bool init(Bone* bone);
    // Plays the track (whose frame list is not empty): blends over durationTo frames, then plays
    // durationTween frames once or looping.
    virtual void play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing);
    // The process's own play stays callable beside this one.
    using ProcessBase::play;
    // Jumps to the frame of the track and plays on from there.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual void setMovementBoneData(MovementBoneData* track) { _movementBoneData = track; }
    virtual MovementBoneData* getMovementBoneData() const { return _movementBoneData; }

    // The controller that receives the frame events (the bone sets it when it joins an armature).
    void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    ArmatureAnimation* getAnimation() const { return _animation; }

protected:
    Tween() = default;

    void onUpdate() override;
    // The eased position within the current segment for the percent of the track; moves to the
    // segment around the played time first, firing the events of the key frames passed.
    virtual float locateFrame(float percent);
    // Starts a segment from `start` to `end` and applies the start key frame.
    virtual void beginSegment(FrameData* start, FrameData* end, bool limit);
    // from + percent × between into the target (the tween data when null).
    virtual BaseData* interpolateNode(float percent, BaseData* target);
    virtual void interpolateColour(float percent, BaseData* target);
    // Switches the bone's display, z order and blend function to the frame's, and starts the
    // frame's movement on a nested armature.
    virtual void applyKeyFrame(FrameData* frame);

private:
    void resetSegment() { _totalDuration = _betweenDuration = _fromIndex = _toIndex = 0; }
    void finish();

    MovementBoneData* _movementBoneData = nullptr;
    FrameData* _tweenData = nullptr;
    FrameData* _from = nullptr;
    FrameData* _between = nullptr;
    Bone* _bone = nullptr;
    int _frameTweenEasing = 0;
    int _betweenDuration = 0;
    int _totalDuration = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    ArmatureAnimation* _animation = nullptr;
    bool _passLastFrame = false;
};

}  // namespace studio
