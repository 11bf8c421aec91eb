// Renders: the quads' corners and atlas frames, boxes and spheres, the chains of beams and ribbon
// trails, the renderer translator; and each render type drawn headless after fixed steps,
// compared with pictures under render/particle3d/ (VANDREL_UPDATE_REFERENCE=1 writes them anew).
#include "particle3d/FxRenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "ScriptText.h"
#include "base/AutoreleasePool.h"
#include "base/Camera.h"
#include "base/PoolManager.h"
#include "base/RandomEngine.h"
#include "engine/renderer/ReferencePicture.h"
#include "engine/renderer/RenderFixture.h"
#include "particle3d/FxEmitters.h"
#include "particle3d/FxMaterial.h"
#include "3d/Mesh.h"
#include "3d/MeshMaterial.h"
#include "3d/MeshRenderer.h"
#include "particle3d/FxModelRender.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"
#include "particle3d/FxScriptCompiler.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"

namespace fxrenderstest {

using System = ax::FxParticleSystem3D;
using ax::Vec2;
using ax::Vec3;

// As a std::string cannot be made from null, the variable must be set, and its value must end with
// a slash for the paths appended to it.
std::string testData() { return std::getenv("VANDREL_TEST_DATA"); }
std::string script(const std::string& name) { return testData() + "particle3d/scripts/" + name; }

// The techniques among the system's children (a ribbon trail adds a node of its own).
std::vector<System*> techniquesOf(System* system) {
    // Returns a copy of the pointers and not a view. Updating a technique can add a trail node to
    // the system's children, which would upset a loop running directly over that list.
    std::vector<System*> techniques;
    for (ax::Node* child : system->getChildren()) {
        if (auto* technique = dynamic_cast<System*>(child)) techniques.push_back(technique);
    }
    return techniques;
}

// The reference pictures are compared with a surface of this size, so changing either constant
// means writing them anew.
constexpr int kPictureWidth = 128;
constexpr int kPictureHeight = 96;

// Gives each test a small surface, a camera and fixed random seeds, so that draws come out the
// same on every run. Systems passed to keep() are released before the caches and the renderer go.
class FxRendersTest : public ax::testing::RenderFixture {
protected:
    // The base class comes first, because the surface and the renderer used below belong to it.
    void SetUp() override {
        RenderFixture::SetUp();
        surface.resize(kPictureWidth, kPictureHeight);
        renderer->setViewPort(0, 0, kPictureWidth, kPictureHeight);
        // There are two random engines, one for the particle code and one for the rest of the
        // engine. Both are seeded, since a draw from either would change the pictures.
        ax::fxRandomEngine().seed(11);
        ax::randomEngine().seed(11);
        // The fading timer is static and shared by all trails, so time left over from an earlier
        // test would shift the moment at which a trail fades.
        ax::FxRibbonTrail::resetFadingTimer();
        camera = ax::Camera::createPerspective(60, float(kPictureWidth) / float(kPictureHeight), 1, 1000);
        // Keeps the camera alive through any drain of the pool during the test; TearDown gives
        // this reference back.
        camera->retain();
        camera->setPosition3D(Vec3(0, 0, 100));
        // Renders take their view from the visiting camera and draw nothing without one. The
        // projection matrix is loaded separately, because here no scene visit does it.
        ax::Camera::setVisitingCamera(camera);
        ax::Director::getInstance()->loadMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
        ASSERT_TRUE(ax::FxMaterialCache::getInstance()->loadMaterials(testData() + "particle3d/materials/renders.material"));
    }
    // The order matters. Systems go first, since they hold renders and materials; the pool is
    // drained next, so that released objects really die; then the caches are emptied, and the base
    // class ends the renderer last.
    void TearDown() override {
        for (System* system : kept) system->release();
        kept.clear();
        ax::Camera::setVisitingCamera(nullptr);
        camera->release();
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        ax::FxMaterialCache::destroyInstance();
        ax::FxScriptCompiler::destroyInstance();
        ax::FxTranslateManager::destroyInstance();
        // Model data hold GPU objects of this test's renderer.
        ax::MeshRendererCache::destroyInstance();
        ax::MeshMaterial::releaseBuiltInMaterials();
        RenderFixture::TearDown();
    }

    // Accepts null and hands it back, so that a failed creation can be passed straight through and
    // asserted on by the caller.
    System* keep(System* system) {
        if (system) {
            system->retain();
            kept.push_back(system);
        }
        return system;
    }

    // The script's system, started and stepped `steps` times by 0.1 s, drawn after each step as
    // a frame of the game would (trails follow their particles from the draws).
    System* stepped(const std::string& name, int steps) {
        // The material file is named explicitly, so the script's looks do not depend on a folder
        // walk or on the search paths.
        System* system = keep(System::create(script(name), testData() + "particle3d/materials/renders.material"));
        if (!system) return nullptr;
        system->startSystem();
        for (int i = 0; i < steps; ++i) {
            // Every technique is updated before any is drawn. With steps at 0 the loop is skipped
            // and the caller gets a system that is started but has neither moved nor been drawn.
            for (System* technique : techniquesOf(system)) technique->update(0.1f);
            frame(ax::Color4F(0, 0, 0, 1), [&] {
                for (System* technique : techniquesOf(system)) technique->draw(renderer, ax::Mat4::IDENTITY, 0);
            });
        }
        return system;
    }

    // Draws the current state once more without a step, on a background that is not black, so that
    // dark or transparent parts of the picture can be told apart from it.
    void drawPicture(System* system, const std::string& name) {
        frame(ax::Color4F(0.12f, 0.14f, 0.18f, 1), [&] {
            for (System* technique : techniquesOf(system)) technique->draw(renderer, ax::Mat4::IDENTITY, 0);
        });
        ax::testing::expectMatchesReferencePicture(surface, testData() + "render/particle3d/" + name + ".png");
    }

    ax::Camera* camera = nullptr;
    std::vector<System*> kept;
};

// The cast is unchecked. It holds as long as the index addresses a technique and not the node that
// a ribbon trail adds after them.
System* techniqueOf(System* system, size_t index = 0) {
    return static_cast<System*>(system->getChildren().at(static_cast<ssize_t>(index)));
}

// A technique with `count` live particles made by hand, positions and sizes set by `shape`.
template <typename Shape>
System* withParticles(ax::FxRender* render, size_t quota, size_t count, Shape&& shape) {
    // The quota must be set before prepare(), which fills the pool to that size, and count must
    // not exceed it, since each particle is taken from the free ones. No step runs here, so a draw
    // sees exactly the values that shape wrote.
    System* technique = System::createEmpty();
    technique->setParticleQuota(static_cast<uint32_t>(quota));
    technique->setRender(render);
    technique->prepare();
    technique->startSystem();
    auto& pool = technique->getVisualPool();
    for (size_t i = 0; i < count; ++i) {
        auto* particle = static_cast<ax::FxParticle3D*>(pool.takeFree());
        shape(*particle, i);
    }
    return technique;
}

// --- Quads ----------------------------------------------------------------------------------------

TEST_F(FxRendersTest, QuadCornersFollowTheOrigin) {
    // The camera looks straight down the z axis, so the quad lies along x and y. With size 2 and
    // its top left at (3, 4), the bottom right corner is at (3 + 2, 4 - 2) = (5, 2).
    auto* quad = ax::FxParticle3DQuadRender::create("");
    quad->setBillboardOrigin(ax::FxParticle3DQuadRender::TopLeft);
    System* technique = keep(withParticles(quad, 4, 1, [](ax::FxParticle3D& p, size_t) {
        p.position = Vec3(3, 4, 0);
        p.width = p.height = 2;
    }));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    // Only live particles get vertices: one quad of 4, although the quota is 4 particles.
    ASSERT_EQ(quad->vertices.size(), 4u);
    EXPECT_EQ(quad->vertices[2].position, Vec3(3, 4, 0));  // top left at the particle
    EXPECT_EQ(quad->vertices[1].position, Vec3(5, 2, 0));
    EXPECT_EQ(quad->part.texture, nullptr);  // no texture: the colour program
}

TEST_F(FxRendersTest, AtlasFramesWrapAndRowsOfZeroCountAsOne) {
    struct Case {
        uint32_t rows, columns;
        uint16_t frame;
        Vec2 leftBottom, rightTop;
    };
    // Frames count from the top left, row by row, while v grows upwards. In a 2 × 2 atlas frame 3
    // is the second row's second cell, which spans u 0.5 to 1 and v 0 to 0.5; frame 0 has v 0.5 to
    // 1.
    const Case cases[] = {
        {2, 2, 3, Vec2(0.5f, 0), Vec2(1, 0.5f)},
        {2, 2, 0, Vec2(0, 0.5f), Vec2(0.5f, 1)},
        {2, 2, 4, Vec2(0, 0.5f), Vec2(0.5f, 1)},        // past the last frame: back to the first
        {2, 2, 65535, Vec2(0.5f, 0), Vec2(1, 0.5f)},    // 65535 % 4 = 3
        {0, 2, 1, Vec2(0.5f, 0), Vec2(1, 1)},           // no rows: one row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << " frame " << c.frame);
        auto* quad = ax::FxParticle3DQuadRender::create("");
        quad->setTextureCoordsRows(c.rows);
        quad->setTextureCoordsColumns(c.columns);
        System* technique = keep(withParticles(quad, 1, 1, [&](ax::FxParticle3D& p, size_t) { p.textureCoordsCurrent = c.frame; }));
        frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
        // The draw writes the chosen frame's coordinates back into the particle, so they are read
        // from there and not from the vertices.
        const auto* particle = static_cast<ax::FxParticle3D*>(technique->getVisualPool().getActiveDataList().front());
        EXPECT_EQ(particle->uvLeftBottom, c.leftBottom);
        EXPECT_EQ(particle->uvRightTop, c.rightTop);
    }
}

// The first corner's coordinate (0, 0) lies at (-0.5, -0.5) from the centre. A quarter turn takes
// that to (-0.5, 0.5), which is (0, 1) again from the origin.
TEST_F(FxRendersTest, TextureRotationTurnsCoordinatesAboutTheirCentre) {
    auto* quad = ax::FxParticle3DQuadRender::create("");
    System* technique = keep(withParticles(quad, 1, 1, [](ax::FxParticle3D& p, size_t) { p.zRotation = std::numbers::pi_v<float> / 2; }));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    EXPECT_NEAR(quad->vertices[0].texCoord.x, 0, 1e-6f);
    EXPECT_NEAR(quad->vertices[0].texCoord.y, 1, 1e-6f);
}

// The live particles would give vertices if a camera were there. Without one the draw must leave
// before it fills the arrays or creates a buffer.
TEST_F(FxRendersTest, NoVisitingCameraDrawsNothing) {
    auto* quad = ax::FxParticle3DQuadRender::create("");
    System* technique = keep(withParticles(quad, 2, 2, [](ax::FxParticle3D&, size_t) {}));
    ax::Camera::setVisitingCamera(nullptr);
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    EXPECT_TRUE(quad->vertices.empty());
    EXPECT_EQ(quad->part.vertexBuffer, nullptr);
}

// The cull flag lives in the draw state but follows from the billboard type. A clone has to carry
// it along, and a reset must not fall back to the default of another type.
TEST_F(FxRendersTest, ClonesAndResetsKeepTheCullingOfTheirType) {
    auto* quad = ax::FxParticle3DQuadRender::create("");
    quad->setBillboardType(ax::FxParticle3DQuadRender::PerpendicularSelf);
    EXPECT_FALSE(quad->part.drawState._cullFaceEnabled);
    auto* copy = static_cast<ax::FxParticle3DQuadRender*>(quad->clone());
    EXPECT_FALSE(copy->part.drawState._cullFaceEnabled);
    quad->reset();
    EXPECT_FALSE(quad->part.drawState._cullFaceEnabled);
    quad->setBillboardType(ax::FxParticle3DQuadRender::OrientedSelf);
    EXPECT_TRUE(quad->part.drawState._cullFaceEnabled);
}

// --- Boxes and spheres ----------------------------------------------------------------------------

TEST_F(FxRendersTest, BoxCornersIgnoreOrientation) {
    // The sizes 2, 4 and 6 give half extents of 1, 2 and 3 about the origin. The turn of one
    // radian about y would move both corners if the orientation were applied.
    auto* box = ax::FxParticle3DBoxRender::create("");
    System* technique = keep(withParticles(box, 2, 1, [](ax::FxParticle3D& p, size_t) {
        p.width = 2;
        p.height = 4;
        p.depth = 6;
        p.orientation = ax::Quaternion(Vec3(0, 1, 0), 1.0f);
    }));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    EXPECT_EQ(box->vertices[0].position, Vec3(-1, -2, 3));
    EXPECT_EQ(box->vertices[7].position, Vec3(1, 2, -3));
    EXPECT_NEAR(box->vertices[0].texCoord.x, 0, 1e-6f);
    EXPECT_NEAR(box->vertices[0].texCoord.y, 0.75f, 1e-6f);
    // A box takes 12 triangles, so 36 indices, over 8 vertices. The indices are laid out for the
    // whole quota of 2, which is why a second slot exists with one live particle.
    EXPECT_EQ(box->indices.at(36), 8u);  // the second slot's first triangle starts at vertex 8
}

TEST_F(FxRendersTest, SphereCountsAndThirtyTwoBitIndicesPastTheSixteenBitRange) {
    auto* sphere = ax::FxSphereRender::create("");
    // 289 is 17 × 17 vertices, and 1632 is 6 × 16 × 17 indices.
    EXPECT_EQ(sphere->verticesPerSphere(), 289u);
    EXPECT_EQ(sphere->indicesPerSphere(), 1632u);
    // A grid of 20 to a row with a spacing of 3 keeps spheres of width 2 apart.
    System* technique = keep(withParticles(sphere, 300, 300, [](ax::FxParticle3D& p, size_t i) {
        p.width = 2;
        p.position = Vec3(float(i % 20) * 3 - 30, float(i / 20) * 3 - 20, 0);
    }));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    // The template is a sphere of radius 1 whose first vertex is the top; the particles scale and
    // move it.
    EXPECT_EQ(sphere->sphereTemplate.front().position, Vec3(0, 1, 0));
    // 300 spheres of 289 vertices pass 65,536: the indices are 32-bit and reach the last sphere.
    ASSERT_TRUE(sphere->indices.isWide());
    ASSERT_EQ(sphere->indices.size(), 300u * 1632u);
    // The last sphere starts at vertex 299 × 289 = 86411, which would not fit in 16 bits and would
    // wrap to a vertex of an earlier sphere.
    EXPECT_EQ(sphere->indices.at(299 * 1632 + 1), 299u * 289u);
    const ax::FxParticleVertex& lastTop = sphere->vertices[299 * 289];
    // The last sphere sits in row 299 / 20 = 14, so its centre is at y = 14 × 3 - 20 = 22, and its
    // top is one radius higher, at 23.
    EXPECT_NEAR(lastTop.position.y, float(299 / 20) * 3 - 20 + 1, 1e-4f);
}

// --- Models ---------------------------------------------------------------------------------------

// The sample models and art found through the search paths while a test runs.
class ModelSearchPaths {
public:
    // The old paths are copied in the initialiser, before anything is added. Both additions go to
    // the front, so the one made last, the art folder, is searched first.
    ModelSearchPaths() : m_saved(ax::FileUtils::getInstance()->getSearchPaths()) {
        ax::FileUtils::getInstance()->addSearchPath(VANDREL_SAMPLE_MODELS, ax::FileUtils::SearchPathPosition::Front);
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_ART) + "sd/", ax::FileUtils::SearchPathPosition::Front);
    }
    // Runs at the end of the test body, before TearDown, and puts back the whole list, including
    // its order.
    ~ModelSearchPaths() { ax::FileUtils::getInstance()->setSearchPaths(m_saved); }

private:
    std::vector<std::string> m_saved;
};

// Creation still returns a render for a file that does not exist. The failure shows after the
// first draw: the render turns itself invisible and holds no model nodes.
TEST_F(FxRendersTest, MissingModelHidesTheRenderForGood) {
    auto* model = ax::FxParticle3DModelRender::create("missing.m3b", "");
    System* technique = keep(withParticles(model, 3, 2, [](ax::FxParticle3D&, size_t) {}));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    EXPECT_FALSE(model->isVisible);
    EXPECT_TRUE(model->meshRenderers.empty());
}

TEST_F(FxRendersTest, ModelsScaleToTheParticleAndFlatAxesKeepTheirSize) {
    ModelSearchPaths paths;
    auto* model = ax::FxParticle3DModelRender::create("quad-0.9.m3b", "");
    System* technique = keep(withParticles(model, 2, 1, [](ax::FxParticle3D& p, size_t) { p.width = p.height = p.depth = 4; }));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    // Model nodes are made for the whole quota of 2, not just for the one live particle.
    ASSERT_EQ(model->meshRenderers.size(), 2u);
    ASSERT_GT(model->meshSize.x, 0);
    EXPECT_EQ(model->meshSize.z, 0);  // a flat quad
    // A separate particle is used to check the matrix alone. Its sizes are set against the
    // model's, so the scales should be 1 across, 2 upwards and, where the model has no extent, 1
    // whatever the depth of 7.
    ax::FxParticle3D particle;
    particle.width = model->meshSize.x;
    particle.height = 2 * model->meshSize.y;
    particle.depth = 7;
    particle.position = Vec3(1, 2, 3);
    // With an identity rotation the scales stand on the diagonal of the column-major matrix, at 0,
    // 5 and 10, and the translation is in 12 to 14.
    const ax::Mat4 placed = model->particleTransform(ax::Quaternion(), particle);
    EXPECT_FLOAT_EQ(placed.m[0], 1);  // the particle as wide as the model: scale 1
    EXPECT_FLOAT_EQ(placed.m[5], 2);
    EXPECT_FLOAT_EQ(placed.m[10], 1);  // no extent along z: not a division by zero
    EXPECT_EQ(Vec3(placed.m[12], placed.m[13], placed.m[14]), Vec3(1, 2, 3));
}

TEST_F(FxRendersTest, ModelsWithoutATextureKeepTheirOwn) {
    ModelSearchPaths paths;
    auto* model = ax::FxParticle3DModelRender::create("debris.m3b", "");
    System* technique = keep(withParticles(model, 1, 1, [](ax::FxParticle3D&, size_t) {}));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    ASSERT_EQ(model->meshRenderers.size(), 1u);
    // Loads the same file without the particle render, as the measure of which texture the model
    // brings along itself.
    ax::MeshRenderer* plain = ax::MeshRenderer::create("debris.m3b");
    ASSERT_NE(plain, nullptr);
    // The transparent stand-in texture would hide the model.
    EXPECT_EQ(model->meshRenderers[0]->getMeshByIndex(0)->getTexture(), plain->getMeshByIndex(0)->getTexture());
    EXPECT_NE(model->meshRenderers[0]->getMeshByIndex(0)->getTexture(), ax::Director::getInstance()->getTextureCache()->getDummyTexture());
}

TEST_F(FxRendersTest, ParticlesBeyondTheModelNodesAreNotDrawn) {
    ModelSearchPaths paths;
    auto* model = ax::FxParticle3DModelRender::create("box-0.9.m3b", "");
    // Six more particles than the cap on model nodes, all of them alive, so the draw has to leave
    // some without a node and not index past the end.
    const size_t quota = ax::FxParticle3DModelRender::kMaxModels + 6;
    System* technique = keep(withParticles(model, quota, quota, [](ax::FxParticle3D& p, size_t i) {
        p.width = p.height = p.depth = 1;
        p.position = Vec3(float(i % 40) - 20, float(i / 40) - 13, 0);
    }));
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    // The count stops at the cap in spite of the larger quota, and going over it must not hide the
    // render as a missing file does.
    EXPECT_EQ(model->meshRenderers.size(), ax::FxParticle3DModelRender::kMaxModels);
    EXPECT_TRUE(model->isVisible);
}

// --- Chains ---------------------------------------------------------------------------------------

TEST_F(FxRendersTest, ChainRingsKeepTheNewestElements) {
    // One chain with room for 3 elements. The fourth addition overwrites the oldest, so x = 0 is
    // lost; index 0 is the newest, at 3, and index 2 the oldest, at 1.
    ax::FxBillboardChain chain("c", "", 3, 1, true, true, true);
    EXPECT_EQ(chain.getNumChainElements(0), 1u);  // an empty chain reports one
    for (int i = 0; i < 4; ++i) {
        ax::FxBillboardChain::Element element;
        element.position = Vec3(float(i), 0, 0);
        element.width = 1;
        chain.addChainElement(0, element);
    }
    EXPECT_EQ(chain.getNumChainElements(0), 3u);
    EXPECT_EQ(chain.getChainElement(0, 0).position.x, 3);
    EXPECT_EQ(chain.getChainElement(0, 2).position.x, 1);
    ax::FxCameraFrame eye;
    ASSERT_TRUE(eye.fetch());
    chain.updateIndexBuffer();
    // Three elements make two segments, and each is a quad of 6 indices.
    EXPECT_EQ(chain.getIndexCount(), 12u);
    chain.removeChainElement(0);
    chain.removeChainElement(0);  // one element left: nothing to draw
    chain.updateIndexBuffer();
    EXPECT_EQ(chain.getIndexCount(), 0u);
    // Removing the last element marks the chain as empty through its head. The element count
    // cannot show that, since it reports 1 for an empty chain as well.
    chain.removeChainElement(0);
    EXPECT_EQ(chain.chainSegmentList[0].head, ax::FxBillboardChain::kEmpty);
}

// Pairs a technique with its render, so that tests can call the render's own methods directly.
struct Beam {
    System* technique;
    ax::FxBeamRender* render;
};

// Prepares the technique without starting it. Preparing creates the chain and the visual data for
// the quota, so the quota and the render have to be set first. The caller keeps the technique.
Beam beamWith(size_t quota) {
    auto* render = ax::FxBeamRender::create("");
    System* technique = System::createEmpty();
    technique->setParticleQuota(static_cast<uint32_t>(quota));
    technique->setRender(render);
    technique->prepare();
    return {technique, render};
}

TEST_F(FxRendersTest, BeamPointsGlideOrJumpToTheirTargets) {
    Beam beam = beamWith(2);
    keep(beam.technique);
    // This particle does not come from the pool. The render only attaches visual data to it, and
    // that has to be returned through particleExpired before the particle goes out of scope.
    ax::FxParticle3D particle;
    beam.render->particleEmitted(beam.technique, &particle);
    auto* data = static_cast<ax::FxBeamVisualData*>(particle.visualData);
    ASSERT_NE(data, nullptr);
    data->timeSinceLastUpdate = 10;  // no new targets in this step
    data->destinationHalf[0] = Vec3(10, 0, 0);
    // Gliding covers a share of the remaining way equal to the step: 0 + (10 - 0) × 0.5 = 5. With
    // jump set, the same call lands on the target at once.
    beam.render->updateRender(&particle, 0.5f, true);
    EXPECT_EQ(data->half[0], Vec3(5, 0, 0));
    beam.render->setJump(true);
    beam.render->updateRender(&particle, 0.5f, true);
    EXPECT_EQ(data->half[0], Vec3(10, 0, 0));
    // New targets: one intermediate point halfway to the end, a deviation away from it.
    beam.render->setNumberOfSegments(1);
    beam.render->setDeviation(3);
    particle.position = Vec3(10, 0, 0);
    // A time below zero makes new targets due in the next update, while the 10 set above kept them
    // from being chosen.
    data->timeSinceLastUpdate = -1;
    beam.render->updateRender(&particle, 0.1f, true);
    // The beam runs from the origin to (10, 0, 0), so its midpoint has x = 5. The deviation is at
    // right angles to the beam, so x stays as it is and the offset of 3 shows up in y and z
    // together; its angle is random.
    EXPECT_NEAR(data->destinationHalf[0].x, 5, 1e-4f);
    EXPECT_NEAR(Vec3(0, data->destinationHalf[0].y, data->destinationHalf[0].z).length(), 3, 1e-4f);
    // An expired particle's beam has no width and its data returns.
    beam.render->particleExpired(beam.technique, &particle);
    EXPECT_EQ(particle.visualData, nullptr);
    // The data is still readable here, because the render keeps it in its free list for the next
    // particle. Both entries of the quota are free again.
    EXPECT_EQ(beam.render->getChain()->getChainElement(data->chainIndex, 0).width, 0);
    EXPECT_EQ(beam.render->freeVisualData.size(), 2u);
}

// A visual data has fixed arrays for its points, so the setter has to limit the count to 100. The
// update after it would otherwise write past their end.
TEST_F(FxRendersTest, BeamSegmentsAreCappedAtWhatAVisualDataHolds) {
    auto* render = ax::FxBeamRender::create("");
    render->setNumberOfSegments(500);
    EXPECT_EQ(render->numberOfSegments, 100u);
    Beam beam = beamWith(1);
    keep(beam.technique);
    ax::FxParticle3D particle;
    particle.position = Vec3(50, 0, 0);
    beam.render->setNumberOfSegments(100000);
    beam.render->particleEmitted(beam.technique, &particle);
    beam.render->updateRender(&particle, 0.1f, true);  // writes 100 points at most (ASan watches)
    // Returns the visual data while the particle on the stack still exists.
    beam.render->particleExpired(beam.technique, &particle);
}

// A prepared beam render is registered with its technique to hear of emitted and expired
// particles. That registration must end both when the technique un-prepares and when the render
// dies without it.
TEST_F(FxRendersTest, BeamsStopListeningWhenUnPreparedOrDestroyed) {
    for (bool unPrepareFirst : {true, false}) {
        SCOPED_TRACE(unPrepareFirst ? "un-prepared" : "destroyed while prepared");
        Beam beam = beamWith(2);
        keep(beam.technique);
        EXPECT_NE(beam.render->getChain(), nullptr);
        if (unPrepareFirst) {
            beam.technique->unPrepare();
            EXPECT_EQ(beam.render->getChain(), nullptr);
        }
        // The render is destroyed; a listener left behind would be called on freed memory.
        beam.technique->setRender(ax::FxParticle3DQuadRender::create(""));
        // Draining the pool drops the last references to the old render, so it is really gone
        // before the step below emits particles.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        beam.technique->addEmitter(ax::FxPointEmitter::create());
        beam.technique->startSystem();
        beam.technique->update(0.5f);
        // The emission fills the quota of 2, so the point at which listeners are called has been
        // passed twice.
        EXPECT_EQ(beam.technique->getAliveParticleCount(), 2);
    }
}

// --- Ribbon trails --------------------------------------------------------------------------------

TEST_F(FxRendersTest, TrailLaysElementsEveryElementLength) {
    // The trail is a local, while its nodes belong to the autorelease pool that TearDown drains,
    // so the tracked nodes outlive the trail.
    ax::FxRibbonTrail trail("t", "", 10, 2, true, true);
    trail.setTrailLength(100);  // elements every 10 units
    ax::Node* node = ax::Node::create();
    trail.addNode(node);
    ASSERT_EQ(trail.getChainIndexForNode(node), 0u);
    // Adding a node starts its chain with two elements at the node's place: the head, which
    // follows it, and a fixed one behind.
    EXPECT_EQ(trail.getNumChainElements(0), 2u);
    trail.update(0.1f);  // a node that does not move adds nothing
    EXPECT_EQ(trail.getNumChainElements(0), 2u);
    node->setPosition3D(Vec3(25, 0, 0));
    trail.update(0.1f);
    // Moving by 25 lays fixed elements at 10 and 20 and leaves the head at 25. With the first one
    // at 0 that makes 4.
    EXPECT_EQ(trail.getNumChainElements(0), 4u);
    EXPECT_EQ(trail.getChainElement(0, 0).position, Vec3(25, 0, 0));
    EXPECT_NEAR(trail.getChainElement(0, 1).position.x, 20, 1e-5f);
    EXPECT_NEAR(trail.getChainElement(0, 2).position.x, 10, 1e-5f);
    // Both chains taken: a third node is not tracked and moves nothing.
    ax::Node* second = ax::Node::create();
    ax::Node* third = ax::Node::create();
    trail.addNode(second);
    trail.addNode(third);
    EXPECT_EQ(trail.getChainIndexForNode(third), ax::FxBillboardChain::kEmpty);
    EXPECT_EQ(trail.nodeList.size(), 2u);
    // Removing a node that was never tracked must not free a chain, or a chain still in use could
    // be given to another node.
    trail.removeNode(third);
    EXPECT_EQ(trail.freeChains.size(), 0u);
    trail.removeNode(node);
    EXPECT_EQ(trail.freeChains, (std::vector<size_t>{0}));
}

// Fading counts as active when a colour or width change is not zero, and it stops when they all
// return to zero.
TEST_F(FxRendersTest, TrailFadesWithinBounds) {
    ax::FxRibbonTrail trail("t", "", 4, 1, true, true);
    EXPECT_FALSE(trail.isFadingActive());
    trail.setColourChange(0, ax::Vec4(0, 0, 0, 0.1f));
    EXPECT_TRUE(trail.isFadingActive());
    trail.setColourChange(0, ax::Vec4(0, 0, 0, 0));
    EXPECT_FALSE(trail.isFadingActive());
    trail.setWidthChange(0, 100);
    // Changes are subtracted per second, so 5 drives red down to 0 and -5 drives green up to 1.
    // Both are held at these bounds, as the width is at 0.
    trail.setColourChange(0, ax::Vec4(5, -5, 0, 0));
    trail.setTrailLength(4);
    ax::Node* node = ax::Node::create();
    trail.addNode(node);
    node->setPosition3D(Vec3(3, 0, 0));
    // Eight updates of 0.3 s add up to 2.4 s, well past the 0.5 that the shared timer needs before
    // elements fade.
    for (int i = 0; i < 8; ++i) trail.update(0.3f);
    for (size_t e = 1; e < trail.getNumChainElements(0); ++e) {
        const auto& element = trail.getChainElement(0, e);
        EXPECT_EQ(element.width, 0);
        EXPECT_EQ(element.colour.x, 0);
        EXPECT_EQ(element.colour.y, 1);
    }
    EXPECT_EQ(trail.getChainElement(0, 0).width, 10);  // the head never fades
}

// The trail must be updated once per step, not once per particle. With 6 particles and two steps
// of 0.1 s the timer stands at 0.2 in the first case and at 1.2 in the second, on either side of
// 0.5.
TEST_F(FxRendersTest, TrailMovesOncePerStepWhateverTheParticleCount) {
    System* system = stepped("trail.pfx", 0);
    ASSERT_NE(system, nullptr);
    System* technique = techniqueOf(system);
    technique->update(0.1f);
    auto* render = static_cast<ax::FxRibbonTrailRender*>(technique->getRender());
    ASSERT_NE(render->getTrail(), nullptr);
    // Trails pick up their particles during a draw, so one is needed before the steps that are
    // measured.
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
    ASSERT_EQ(technique->getAliveParticleCount(), 6);
    ax::FxRibbonTrail* trail = render->getTrail();
    trail->setWidthChange(0, 1);  // fading on: the shared timer counts each update
    ax::FxRibbonTrail::resetFadingTimer();
    technique->update(0.1f);
    technique->update(0.1f);
    // Two steps of 0.1 s: the timer is not past 0.5, so nothing faded yet; six updates a step
    // would have passed it.
    for (size_t e = 1; e < trail->getNumChainElements(0); ++e) EXPECT_EQ(trail->getChainElement(0, e).width, 3);
}

// The trail's node goes beside the technique, under its parent. This technique stands alone, so
// there is nowhere to put one, and preparing and drawing have to cope with a missing trail.
TEST_F(FxRendersTest, TrailWithoutParentNodeDrawsNothing) {
    auto* render = ax::FxRibbonTrailRender::create("");
    System* technique = keep(withParticles(render, 3, 2, [](ax::FxParticle3D&, size_t) {}));
    EXPECT_EQ(render->getTrail(), nullptr);
    frame(ax::Color4F(0, 0, 0, 1), [&] { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
}

// --- Translator -----------------------------------------------------------------------------------

System* translated(particle3dtest::ScriptText& text) {
    System* system = System::createEmpty();
    ax::FxAbstractNodeList nodes;
    for (size_t i = 0; text.top(i); ++i) nodes.push_back(text.top(i));
    ax::FxTranslateManager::getInstance()->translateParticleSystem(system, nodes);
    return system;
}

// Each technique is paired with lines that must be read and lines that must be left alone: too few
// values, a keyword in the wrong case, a missing material, an unknown renderer.
TEST_F(FxRendersTest, TranslatorReadsEachTypesKeywords) {
    particle3dtest::ScriptText text(R"(
system s
{
    technique a
    {
        material Spark
        renderer Billboard
        {
            billboard_type oriented_self
            billboard_origin middle
            common_direction 1 2
            texture_coords_rows 3
        }
    }
    technique b
    {
        renderer Billboard
        {
            billboard_type ORIENTED_SELF
        }
    }
    technique c
    {
        material Spark
        renderer RibbonTrail
        {
            ribbontrail_initial_colour 1 0 0
            colour_change 0.1 0.2 0.3 0.4
            ribbontrail_length 30
        }
    }
    technique d
    {
        material Spark
        renderer Beam
        {
            number_of_segments 7
            beam_texcoord_direction tcd_u
            beam_jump_segments true
        }
        renderer Lightning
        {
        }
    }
    technique e
    {
        renderer Box
        {
            billboard_type oriented_self
        }
    }
}
)");
    System* system = keep(translated(text));
    auto* a = static_cast<ax::FxParticle3DQuadRender*>(techniqueOf(system, 0)->getRender());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->billboardType, ax::FxParticle3DQuadRender::OrientedSelf);
    EXPECT_EQ(a->billboardOrigin, ax::FxParticle3DQuadRender::Center);
    // common_direction has two values where three are needed, so the line is dropped and the
    // direction stays (0, 0, 1).
    EXPECT_EQ(a->commonDirection, Vec3(0, 0, 1));
    EXPECT_EQ(a->textureCoordsRows, 3);
    EXPECT_EQ(a->renderType, "Billboard");
    EXPECT_EQ(a->texFile, "textures/spark.png");  // the script "text.pu" has no folder
    EXPECT_EQ(a->renderState._blendFunc.dst, ax::backend::BlendFactor::ONE);
    auto* b = static_cast<ax::FxParticle3DQuadRender*>(techniqueOf(system, 1)->getRender());
    // Keywords are case sensitive: ORIENTED_SELF is not recognised and the type stays Point,
    // although the same word in lower case works for the first technique.
    EXPECT_EQ(b->billboardType, ax::FxParticle3DQuadRender::Point);
    EXPECT_EQ(b->renderType, "");  // no material
    EXPECT_EQ(b->texFile, "");
    auto* c = static_cast<ax::FxRibbonTrailRender*>(techniqueOf(system, 2)->getRender());
    // An initial colour needs four values. The line has three and leaves white, while the complete
    // colour_change line below it is taken.
    EXPECT_EQ(c->initialColour, ax::Vec4(1, 1, 1, 1));
    EXPECT_EQ(c->colourChange, ax::Vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(c->trailLengthSet);
    auto* d = static_cast<ax::FxBeamRender*>(techniqueOf(system, 3)->getRender());  // the unknown type changed nothing
    EXPECT_EQ(d->numberOfSegments, 7u);
    EXPECT_EQ(d->texCoordDirection, ax::FxBillboardChain::U);
    EXPECT_TRUE(d->jump);
    // A box accepts the billboard keywords in its block and is still created as a box.
    EXPECT_NE(dynamic_cast<ax::FxParticle3DBoxRender*>(techniqueOf(system, 4)->getRender()), nullptr);
}

TEST_F(FxRendersTest, TextureFolderAndModelFileRules) {
    // The folder that holds the script is swapped for a sibling named textures: effects/scripts/
    // becomes effects/textures/. A script without a parent folder gives a relative textures/.
    EXPECT_EQ(ax::fxTextureFolderFor("effects/scripts/smoke.pfx") + "smoke.png", "effects/textures/smoke.png");
    EXPECT_EQ(ax::fxTextureFolderFor("smoke.pfx"), "textures/");
    EXPECT_EQ(ax::fxTextureFolderFor("scripts/smoke.pfx"), "textures/");
    // A texture not beside the scripts is looked up under the same folder name in the search paths.
    const std::string scripts = testData() + "particle3d/scripts/billboard.pfx";
    EXPECT_EQ(ax::fxTexturePathFor(scripts, "spark.png"), testData() + "particle3d/textures/spark.png");
    ax::FileUtils* files = ax::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(testData(), ax::FileUtils::SearchPathPosition::Front);
    // Nothing exists under /elsewhere, so the last two folder names are tried in the search paths
    // and the relative path that was found is returned.
    EXPECT_EQ(ax::fxTexturePathFor("/elsewhere/particle3d/scripts/a.pfx", "spark.png"), "particle3d/textures/spark.png");
    // When neither place has the file, the path beside the scripts comes back unchanged and not an
    // empty one.
    EXPECT_EQ(ax::fxTexturePathFor("/elsewhere/particle3d/scripts/a.pfx", "none.png"), "/elsewhere/particle3d/textures/none.png");
    files->setSearchPaths(searchPaths);
    // The part after the last dot is replaced, so a.b.mesh keeps its first dot. A name without a
    // dot has nothing to cut at and is replaced as a whole.
    EXPECT_EQ(ax::fxModelFileFor("rock.mesh"), "rock.m3b");
    EXPECT_EQ(ax::fxModelFileFor("a.b.mesh"), "a.b.m3b");
    EXPECT_EQ(ax::fxModelFileFor("rock"), "m3b");
}

// --- Pictures -------------------------------------------------------------------------------------

TEST_F(FxRendersTest, Pictures) {
    struct Case {
        const char* script;
        int steps;
    };
    // Lets scripts that draw models find the model files and their art; it stays in force for the
    // whole loop.
    ModelSearchPaths paths;
    const Case cases[] = {{"billboard.pfx", 20}, {"boxes.pfx", 12}, {"spheres.pfx", 2}, {"beam.pfx", 3}, {"trail.pfx", 12}, {"entity.pfx", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Seeds again for every script, so that a picture does not depend on how many random
        // numbers the scripts before it used, and cases can be added or reordered.
        ax::fxRandomEngine().seed(3);
        ax::randomEngine().seed(3);
        System* system = stepped(c.script, c.steps);
        ASSERT_NE(system, nullptr);
        EXPECT_GT(system->getChildrenCount(), 0u);
        std::string name = c.script;
        // Drops the four characters of ".pfx", so trail.pfx is compared with the picture named
        // trail. Earlier systems are still kept, but only the one passed in is drawn.
        drawPicture(system, name.substr(0, name.size() - 4));
    }
}

}  // namespace fxrenderstest
