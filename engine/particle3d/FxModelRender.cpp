/*
 * Draws a system's live particles as models, using a list of mesh nodes made at the first draw and
 * kept until reset. Each frame the nth active particle borrows the nth node, which takes on its
 * transform, colour and opacity and is then visited directly. The extent measured on the first
 * node turns particle sizes into scales, so particleTransform depends on the nodes having been
 * made.
 */
#include "particle3d/FxModelRender.h"

#include <algorithm>

#include "3d/MeshRenderer.h"
#include "base/AABB.h"
#include "base/Color3B.h"
#include "particle3d/FxParticleSystem3D.h"

namespace ax {

FxParticle3DModelRender* FxParticle3DModelRender::create(const std::string& modelFile, const std::string& textureFile) {
    auto* render = new FxParticle3DModelRender;
    render->handlesRotation = true;
    render->modelFile = modelFile;
    render->texFile = textureFile;
    render->autorelease();
    return render;
}

FxParticle3DModelRender::~FxParticle3DModelRender() { reset(); }

void FxParticle3DModelRender::reset() {
    for (MeshRenderer* node : meshRenderers) node->release();
    meshRenderers.clear();
}

// The copy starts without nodes and builds its own at its first draw.
FxRender* FxParticle3DModelRender::clone() {
    FxParticle3DModelRender* copy = create(modelFile, texFile);
    Particle3DRender::copyAttributesTo(copy);
    copy->renderType = renderType;
    return copy;
}

Mat4 FxParticle3DModelRender::particleTransform(const Quaternion& systemRotation, const FxParticle3D& particle) const {
    Quaternion rotation = systemRotation;
    rotation.multiply(particle.orientation);
    Mat4 model;
    Mat4::createRotation(rotation, &model);
    // A width of 2 on a model 4 wide gives a scale of 0.5.
    const auto scaleFor = [](float size, float extent) { return extent != 0 ? size / extent : 1.0f; };
    Mat4 scale;
    Mat4::createScale(scaleFor(particle.width, meshSize.x), scaleFor(particle.height, meshSize.y), scaleFor(particle.depth, meshSize.z),
                      &scale);
    // With the scale on the right, it acts along the model's own axes, before the rotation.
    model = model * scale;
    // Written after the product, so the position is neither rotated nor scaled.
    model.m[12] = particle.position.x;
    model.m[13] = particle.position.y;
    model.m[14] = particle.position.z;
    return model;
}

void FxParticle3DModelRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    if (!isVisible) return;
    if (meshRenderers.empty()) {
        // The quota at this draw fixes the number of nodes; a later change counts only after a
        // reset.
        const size_t slots = std::min<size_t>(system->getParticleQuota(), kMaxModels);
        for (size_t i = 0; i < slots; ++i) {
            MeshRenderer* node = MeshRenderer::create(modelFile);
            if (!node) continue;
            // An empty name would put the transparent dummy texture over the model's own.
            if (!texFile.empty()) node->setTexture(texFile);
            node->setBlendFunc(system->getBlendFunc());
            node->setCullFaceEnabled(false);
            node->retain();
            meshRenderers.push_back(node);
        }
        // A model that cannot be loaded hides the render for good.
        if (meshRenderers.empty()) {
            isVisible = false;
            return;
        }
        const AABB& box = meshRenderers.front()->getAABB();
        meshSize = box._max - box._min;
    }
    Quaternion systemRotation;
    transform.decompose(nullptr, &systemRotation, nullptr);
    size_t k = 0;
    // Nodes go by place in the list, so a particle may have another node next frame and its look
    // must be set anew each time.
    for (Particle3D* item : system->getParticlePool().getActiveDataList()) {
        // Only slots whose node was made draw; further particles are not drawn.
        if (k >= meshRenderers.size()) break;
        auto* particle = static_cast<FxParticle3D*>(item);
        MeshRenderer* node = meshRenderers[k++];
        const Mat4 model = particleTransform(systemRotation, *particle);
        if (node->getCameraMask() != system->getCameraMask()) node->setCameraMask(system->getCameraMask(), true);
        // Clamped first because converting a float outside the byte's range is undefined; 0.5
        // becomes 127.
        const auto channel = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255); };
        node->setColor(Color3B(channel(particle->color.x), channel(particle->color.y), channel(particle->color.z)));
        node->setOpacity(channel(particle->color.w));
        node->visit(renderer, model, 3);
    }
}

}  // namespace ax
