// ax::FxParticle3DModelRender (renderer type "Entity"): every live particle drawn as a model, one
// mesh node per particle slot made at the first draw from the model cache, turned by the system's
// rotation and the particle's orientation and scaled to the particle's size.
#pragma once

#include <string>
#include <vector>

#include "base/Mat4.h"
#include "base/Quaternion.h"
#include "base/Vec3.h"
#include "particle3d/FxComponents.h"

namespace ax {

class MeshRenderer;

class FxParticle3DModelRender : public FxRender {
public:
    // Scripts asking for more particles than this draw this many models at most.
    static constexpr size_t kMaxModels = 1024;

    static FxParticle3DModelRender* create(const std::string& modelFile, const std::string& textureFile);
    ~FxParticle3DModelRender() override;
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void reset() override;
    FxRender* clone() override;
    // The node transform of a particle: the system's rotation, then the particle's orientation,
    // scaled from the model's extent to the particle's size (an axis without extent keeps 1),
    // placed at the particle.
    Mat4 particleTransform(const Quaternion& systemRotation, const FxParticle3D& particle) const;

    std::vector<MeshRenderer*> meshRenderers;  // retained
    std::string modelFile;
    std::string texFile;
    Vec3 meshSize;
};

}  // namespace ax
