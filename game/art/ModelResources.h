// The art resources of one animated model, made once per model specification and kept for the
// program's life. Refers back to its specification, whose name a saved ModelDraw component holds.
//
// A model's frames lie in the art index under the model's name (see the README's art layout):
//   <model>/stand/<NN>.png                the standing frames, one per direction round the circle;
//   <model>/<action>/<facing>/<NN>.png    an action's frames for facing 0 to 5.
// Records are made while a state is read, before its art loads, so each animation is looked up
// when first asked for and kept once found.
#pragma once

#include "staticmodel/Forward.h"

#include <array>
#include <string>
#include <string_view>

namespace art {

class FrameAnimation;
class FrameAnimationManager;

class ModelResources {
public:
    static constexpr int kActionKinds = 8;
    static constexpr int kFacings = 6;

    // Without `animations` the model has no frames at all.
    explicit ModelResources(const staticmodel::ModelSpec& spec, FrameAnimationManager* animations = nullptr);
    ModelResources(const ModelResources&) = delete;
    ModelResources& operator=(const ModelResources&) = delete;

    // The model definition these resources were made for.
    const staticmodel::ModelSpec& spec() const { return m_spec; }

    // The standing frames (one per direction); null when the model has none.
    const FrameAnimation* getStandingFrames() const;
    // The frames of action `kind` seen from `facing` (0-5); null when the model has none.
    const FrameAnimation* getActionFrames(int kind, int facing) const;
    // The frames of action `kind` of the first facing that has them (all facings of an action are
    // drawn alike long); null when no facing has any.
    const FrameAnimation* getActionFrames(int kind) const;
    // Forgets every animation found, to be looked up again (after the animations were cleared).
    void forgetFrames() const;

    // The folder name of action `kind` in the art layout; empty for a kind out of range.
    static std::string_view actionFolder(int kind);

private:
    const FrameAnimation* find(const std::string& folder, const FrameAnimation*& slot) const;

    const staticmodel::ModelSpec& m_spec;
    FrameAnimationManager* m_animations;
    mutable const FrameAnimation* m_standing = nullptr;
    mutable std::array<std::array<const FrameAnimation*, kFacings>, kActionKinds> m_actions{};
};

} // namespace art
