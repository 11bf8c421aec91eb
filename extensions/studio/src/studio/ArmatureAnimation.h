// The playback controller of one armature: chooses a movement of the armature's animation data,
// keeps the movement's frame counter, starts one tween per bone the movement animates, plays lists
// of movements one after another, jumps to frames, and reports movement and frame events to the
// listeners once per frame, after every bone has moved.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "studio/Forward.h"
#include "studio/ProcessBase.h"

namespace studio {

enum class MovementEventKind : int {
    Start = 0,         // the blend has ended and the movement proper begins
    Complete = 1,      // a movement that plays once has finished
    LoopComplete = 2,  // a looping movement wrapped
};

class ArmatureAnimation : public ProcessBase {
public:
    using MovementListener = std::function<void(Armature*, MovementEventKind, const std::string& movementID)>;
    using FrameListener = std::function<void(Bone*, const std::string& event, int originFrameIndex, int currentFrameIndex)>;

    // A controller of the armature, autoreleased; the armature owns it.
    static ArmatureAnimation* create(Armature* armature);
    ~ArmatureAnimation() override;

    virtual bool init(Armature* armature);

    // Scales the speed of every bone's tween and of nested armatures.
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }

    // Plays the movement: a blend of durationTo frames (−1: the movement's own), then the movement
    // once (loop 0), looping (above 0) or as the movement says (negative). An empty name does
    // nothing; a name the data lacks leaves the current movement playing without its data.
    virtual void play(std::string_view name, int durationTo = -1, int loop = -1);
    // The process's own play stays callable beside this one.
    using ProcessBase::play;
    // The movement at that place of the data's movement names; an index outside changes nothing.
    virtual void playByIndex(int index, int durationTo = -1, int loop = -1);
    // Plays the movements one after another, each once; with loop the list repeats.
    virtual void playSequence(const std::vector<std::string>& names, int durationTo = -1, bool loop = false);
    // The same by indices; when any index lies outside the names nothing changes.
    virtual void playSequenceByIndex(const std::vector<int>& indices, int durationTo = -1, bool loop = false);
    // Jumps to a frame of the current movement (no frame events for the frames skipped); a frame
    // outside the movement is ignored.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    virtual void setUserObject(ax::Object* object);
    virtual ax::Object* getUserObject() const { return _userObject; }

    // Receivers of the events; an empty function disables one. Without a receiver no event
    // record is ever made.
    void setMovementEventListener(MovementListener listener) { _movementListener = std::move(listener); }
    void setFrameEventListener(FrameListener listener) { _frameListener = std::move(listener); }

    // Queued by the controller and the tweens; drained at the end of the controller's update.
    void queueMovementEvent(Armature* armature, MovementEventKind kind, const std::string& movementID);
    void queueFrameEvent(Bone* bone, const std::string& event, int originFrameIndex, int currentFrameIndex);

    bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }
    void setIgnoreFrameEvent(bool ignore) { _ignoreFrameEvent = ignore; }
    const std::string& getCurrentMovementID() const { return _movementID; }
    MovementData* getMovementData() const { return _movementData; }
    const std::vector<Tween*>& getTweenList() const { return _tweenList; }
    size_t getMovementCount() const;

protected:
    ArmatureAnimation() = default;

    void onUpdate() override;
    // Plays the next movement of the sequence, if one is in progress.
    void advanceSequence();

private:
    struct MovementEvent {
        Armature* armature;
        MovementEventKind kind;
        std::string movementID;
    };
    struct FrameEvent {
        Bone* bone;
        std::string event;
        int originFrameIndex;
        int currentFrameIndex;
    };

    AnimationData* _animationData = nullptr;
    float _speedScale = 1.0f;
    MovementData* _movementData = nullptr;
    Armature* _armature = nullptr;
    std::string _movementID;
    std::vector<Tween*> _tweenList;
    bool _ignoreFrameEvent = false;
    std::deque<FrameEvent> _frameEventQueue;
    std::deque<MovementEvent> _movementEventQueue;
    std::vector<std::string> _movementList;
    bool _onMovementList = false;
    bool _movementListLoop = false;
    unsigned int _movementIndex = 0;
    int _movementListDurationTo = -1;
    ax::Object* _userObject = nullptr;
    MovementListener _movementListener;
    FrameListener _frameListener;
};

}  // namespace studio
