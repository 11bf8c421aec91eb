// The model resource cache: one resource record per model specification, created on first
// request and kept for the program's life (records are never moved, so pointers stay valid).
#pragma once

#include "art/ModelResources.h"

#include <memory>
#include <unordered_map>

namespace art {

class FrameAnimationManager;

class ModelResourceManager {
public:
    // Records made here find no frames (a game built without art).
    ModelResourceManager() = default;
    // Records find their frames through `animations`.
    explicit ModelResourceManager(FrameAnimationManager& animations) : m_animations(&animations) {}
    ModelResourceManager(const ModelResourceManager&) = delete;
    ModelResourceManager& operator=(const ModelResourceManager&) = delete;

    // The resource record of `spec`, found or created.
    const ModelResources* getResources(const staticmodel::ModelSpec& spec);
    // With `release`, every record forgets the frames it found (the animations are about to be
    // cleared), to look them up again when next asked; records themselves stay.
    void releaseUnusedModelResources(bool release);

private:
    std::unordered_map<const staticmodel::ModelSpec*, std::unique_ptr<ModelResources>> m_resources;
    FrameAnimationManager* m_animations = nullptr;
};

} // namespace art
