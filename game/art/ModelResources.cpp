/*
 * Finds a model's animations by folder name and remembers each in a slot. The manager is asked
 * only while a slot is empty, so a failed lookup is tried again on the next call. Slots borrow the
 * manager's animations, so forgetFrames has to run whenever those are cleared, or they would
 * dangle.
 */
#include "art/ModelResources.h"

#include "art/FrameAnimationManager.h"
#include "staticmodel/ModelSpec.h"

namespace art {

namespace modelresources {

// Action kinds in the rules' numbering; the folder names are this art layout's own.
constexpr std::array<std::string_view, ModelResources::kActionKinds> kActionFolders{
    "idle", "walk", "die", "shoot", "melee", "unformed", "door", "rout"};

} // namespace modelresources

ModelResources::ModelResources(const staticmodel::ModelSpec& spec, FrameAnimationManager* animations)
    : m_spec(spec), m_animations(animations)
{
}

std::string_view ModelResources::actionFolder(int kind)
{
    return kind >= 0 && kind < kActionKinds ? modelresources::kActionFolders[static_cast<size_t>(kind)] : std::string_view();
}

// The slot is a reference to the caller's member, so assigning it is what stores the result.
const FrameAnimation* ModelResources::find(const std::string& folder, const FrameAnimation*& slot) const
{
    if (slot == nullptr && m_animations != nullptr)
        slot = m_animations->get(folder);
    return slot;
}

const FrameAnimation* ModelResources::getStandingFrames() const
{
    return find(m_spec.name + "/stand/", m_standing);
}

const FrameAnimation* ModelResources::getActionFrames(int kind, int facing) const
{
    if (kind < 0 || kind >= kActionKinds || facing < 0 || facing >= kFacings)
        return nullptr;
    const FrameAnimation*& slot = m_actions[static_cast<size_t>(kind)][static_cast<size_t>(facing)];
    // Returns before the folder name is built, sparing repeated calls the string work.
    if (slot != nullptr || m_animations == nullptr)
        return slot;
    // Kind 1 with facing 2 of a model named m looks in m/walk/2/.
    return find(m_spec.name + "/" + std::string(actionFolder(kind)) + "/" + std::to_string(facing) + "/", slot);
}

const FrameAnimation* ModelResources::getActionFrames(int kind) const
{
    // Facings without frames are looked up again on every call until one succeeds. An unknown kind
    // fails for all six and gives null.
    for (int facing = 0; facing < kFacings; ++facing) {
        if (const FrameAnimation* frames = getActionFrames(kind, facing))
            return frames;
    }
    return nullptr;
}

void ModelResources::forgetFrames() const
{
    m_standing = nullptr;
    m_actions = {};
}

} // namespace art
