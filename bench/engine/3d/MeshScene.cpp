// The 3D scene's CPU costs. A frame of 100 mesh nodes of one cached skinned model (30 bones each):
// bone matrices, palettes, light uniforms and one mesh command per node, queued and issued by the
// renderer (the frame's end, where the device rasterises, left out). Making a mesh node of a
// cached model. Finding a vertex attribute binding among 10,000 live ones.
#include "3d/Light3D.h"
#include "3d/MeshMaterial.h"
#include "3d/MeshRenderer.h"
#include "3d/MeshVertexData.h"
#include "3d/VertexAttribBinding.h"
#include "base/AutoreleasePool.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/Material.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Length of the bone chain. The strip gets one more row of vertices than this, so 30 bones give 31
// rows, 62 vertices and 180 indices.
constexpr int kBones = 30;
// The key that ties cacheSkinnedModel to MeshRenderer::create. The data is filed under it in
// memory, so the model must be cached before a node is asked for.
const char* const kModel = "bench-skinned-30.m3b";

// A director drawing into a 1024 x 768 headless view, a scene with a perspective camera and a
// light of each kind.
struct Stage {
    // runWithScene only queues the scene, and the frame at the end makes the switch. A benchmark
    // therefore starts with the scene already running.
    Stage()
    {
        ax::StandardRenderServices::install();
        director = ax::Director::getInstance();
        director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 1024, 768)));
        director->setProjection(ax::Director::Projection::_2D);
        scene = ax::Scene::create();
        ax::Camera* camera = ax::Camera::createPerspective(60.0f, 1024.0f / 768.0f, 0.5f, 200.0f);
        camera->setCameraFlag(ax::CameraFlag::USER1);
        // At 40 units with a 60 degree field of view the camera sees about 46 units of height and
        // 61 of width, enough for the whole grid of nodes.
        camera->setPosition3D(ax::Vec3(0, 0, 40));
        scene->addChild(camera);
        scene->addChild(ax::DirectionLight::create(ax::Vec3(0, -1, -1), ax::Color3B(255, 255, 255)));
        scene->addChild(ax::PointLight::create(ax::Vec3(0, 5, 5), ax::Color3B(255, 200, 100), 30.0f));
        scene->addChild(ax::SpotLight::create(ax::Vec3(0, -1, 0), ax::Vec3(0, 20, 0), ax::Color3B(200, 200, 255), 0.2f,
                                              0.6f, 50.0f));
        scene->addChild(ax::AmbientLight::create(ax::Color3B(40, 40, 40)));
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60.0f);
    }
    // Users go before what they use: the director with its scene, then the cached models, the
    // built-in materials and the programs. The model cache goes too, so each new Stage needs its
    // own cacheSkinnedModel call.
    ~Stage()
    {
        director->mainLoop(1.0f / 60.0f);
        ax::Director::destroyInstance();
        ax::MeshRendererCache::destroyInstance();
        ax::MeshMaterial::releaseBuiltInMaterials();
        ax::backend::ProgramManager::destroyInstance();
    }
    ax::Director* director = nullptr;
    // Held by the running director, not by this struct, so it is good only until the destructor
    // takes the director down.
    ax::Scene* scene = nullptr;
};

// A strip of 30 segments, one bone each (a chain), position, normal, texture coordinates, blend
// weights and indices; filed in the model cache under kModel as a loaded model would be.
void cacheSkinnedModel()
{
    ax::MeshData mesh;
    // The order matches the floats pushed for each vertex below: 3 + 3 + 2 + 4 + 4 = 16. A change
    // to one needs the same change to the other.
    mesh.attributes = {{1, 0}, {1, 6}, {2, 2}, {0, 7}, {0, 8}};
    ax::IndexArray indices;
    for (int i = 0; i <= kBones; ++i) {
        for (int side = 0; side < 2; ++side) {
            // There are 31 rows but bones stop at 29, so the top row (i = 30) shares bone 29 with
            // the row below it.
            const float bone = static_cast<float>(std::min(i, kBones - 1));
            // The first weight is 1 and the rest are 0, so each vertex follows a single bone.
            mesh.vertices.insert(mesh.vertices.end(), {static_cast<float>(side), static_cast<float>(i), 0.0f, 0, 0, 1,
                                                       static_cast<float>(side), static_cast<float>(i) / kBones, 1, 0,
                                                       0, 0, bone, 0, 0, 0});
        }
        // The last row only closes the segment below it. For i = 1 the first vertex is 2 and the
        // two triangles are 2, 3, 5 and 2, 5, 4.
        if (i < kBones) {
            const auto first = static_cast<std::uint32_t>(2 * i);
            for (std::uint32_t corner : {0u, 1u, 3u, 0u, 3u, 2u})
                indices.push_back(first + corner);
        }
    }
    mesh.partIndices.push_back(std::move(indices));
    // The mesh node below finds its indices by this id, so meshPartId must be the same text.
    mesh.partIds = {"strip"};

    auto data = std::make_unique<ax::MeshRendererData>();
    ax::MeshVertexData* vertexData = ax::MeshVertexData::create(mesh);
    // create leaves its object to the autorelease pool. This reference keeps the vertex data alive
    // for the cached model after the pool is cleared.
    vertexData->retain();
    data->vertexDatas.push_back(vertexData);
    data->programStates.push_back(nullptr);
    data->nodeDatas = std::make_unique<ax::NodeDatas>();
    data->materialDatas = std::make_unique<ax::MaterialDatas>();
    // The bone chain: each bone one unit above its parent.
    ax::NodeData* parent = nullptr;
    for (int i = 0; i < kBones; ++i) {
        auto bone = std::make_unique<ax::NodeData>();
        bone->id = "bone" + std::to_string(i);
        // The root stays at the origin and each later bone adds one unit, which puts bone i at
        // height i in the rest pose.
        ax::Mat4::createTranslation(0, i == 0 ? 0.0f : 1.0f, 0, &bone->transform);
        // Taken before the move empties the unique_ptr. The node itself does not move, so the
        // address stays good as the next bone's parent.
        ax::NodeData* held = bone.get();
        if (parent != nullptr)
            parent->children.push_back(std::move(bone));
        else
            data->nodeDatas->skeleton.push_back(std::move(bone));
        parent = held;
    }
    auto node = std::make_unique<ax::NodeData>();
    node->id = "strip";
    auto part = std::make_unique<ax::ModelData>();
    part->meshPartId = "strip";
    // The bone indices in the vertices count in this order, and each name shares its position with
    // its inverse bind matrix. Bone 12 rests at height 12 and its inverse moves down 12, so the
    // two cancel and the strip keeps its shape at rest.
    for (int i = 0; i < kBones; ++i) {
        part->bones.push_back("bone" + std::to_string(i));
        ax::Mat4 inverse;
        ax::Mat4::createTranslation(0, -static_cast<float>(i), 0, &inverse);
        part->invBindPoses.push_back(inverse);
    }
    node->parts.push_back(std::move(part));
    data->nodeDatas->nodes.push_back(std::move(node));
    ax::MeshRendererCache::getInstance()->addMeshData(kModel, std::move(data));
}

// The nodes' texture, from this source tree.
std::string textureFile()
{
    // The path is joined without a separator, so VANDREL_SOURCE_DIR has to end in a slash.
    return std::string(VANDREL_SOURCE_DIR) + "tests/data/render/3d/checker.png";
}

void BM_Frame100SkinnedNodesOfOneCachedModel(benchmark::State& state)
{
    Stage stage;
    cacheSkinnedModel();
    const std::string texture = textureFile();
    for (int i = 0; i < 100; ++i) {
        ax::MeshRenderer* node = ax::MeshRenderer::create(kModel, texture);
        if (node == nullptr) {
            state.SkipWithError("the cached model gave no node");
            return;
        }
        // Ten columns 4 apart and ten rows 3 apart: node 0 lands at (-18, -15) and node 99 at (18,
        // 12).
        node->setPosition3D(ax::Vec3(static_cast<float>(i % 10) * 4.0f - 18.0f, static_cast<float>(i / 10) * 3.0f - 15.0f, 0));
        // Shrinks the 30-unit strip to 3 units, the distance between two rows.
        node->setScale(0.1f);
        // Must match the camera flag set in Stage, or that camera would pass the nodes by.
        node->setCameraMask(static_cast<uint16_t>(ax::CameraFlag::USER1));
        stage.scene->addChild(node);
    }
    // One whole frame before the timing, so that work done on first use is not measured.
    stage.director->mainLoop(1.0f / 60.0f);
    ax::Renderer* renderer = stage.director->getRenderer();
    for (auto _ : state) {
        renderer->beginFrame();
        stage.scene->render(renderer, ax::Mat4::IDENTITY, nullptr);
        // The frame still has to be ended before the next beginFrame, so this runs every round
        // with the clock stopped.
        state.PauseTiming();
        renderer->endFrame();
        state.ResumeTiming();
    }
    state.counters["draws"] = benchmark::Counter(static_cast<double>(renderer->getDrawnBatches()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame100SkinnedNodesOfOneCachedModel)->Unit(benchmark::kMillisecond);

void BM_CreateNodeOfCachedModel(benchmark::State& state)
{
    Stage stage;
    cacheSkinnedModel();
    const std::string texture = textureFile();
    // The first node pays for loading the texture and other first-time work, so it is made outside
    // the loop.
    ax::MeshRenderer::create(kModel, texture);
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ax::MeshRenderer::create(kModel, texture));
        // The frame's pool lets the nodes go, as a frame would.
        if (++made % 256 == 0) {
            // Clearing in batches keeps the number of waiting nodes bounded while their
            // destruction stays out of the timing.
            state.PauseTiming();
            ax::PoolManager::getInstance()->getCurrentPool()->clear();
            state.ResumeTiming();
        }
    }
    // Frees the last partial batch while the stage still stands. After 1,000 rounds, for example,
    // 232 nodes are left from the last clear at 768.
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_CreateNodeOfCachedModel)->Unit(benchmark::kMicrosecond);

// Makes a binding for every pair of 100 mesh parts and 100 material passes, then asks create for
// pairs that already exist, so the timed call is a lookup.
void BM_FindBindingAmong10000(benchmark::State& state)
{
    Stage stage;
    ax::MeshData mesh;
    mesh.attributes = {{1, 0}, {2, 2}};
    // Three vertices of five floats each, a position and a texture coordinate.
    mesh.vertices = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // All parts hold the same triangle. They serve only as 100 distinct index data objects to key
    // bindings on.
    for (int i = 0; i < 100; ++i) {
        ax::IndexArray indices;
        for (std::uint32_t v : {0u, 1u, 2u})
            indices.push_back(v);
        mesh.partIndices.push_back(std::move(indices));
    }
    // Not retained here, so the autorelease pool must not be cleared before the timed loop is
    // done.
    ax::MeshVertexData* vertexData = ax::MeshVertexData::create(mesh);
    std::vector<ax::Material*> materials;
    std::vector<ax::VertexAttribBinding*> bindings;
    ax::backend::Program* program = ax::backend::Program::getBuiltinProgram(24);
    for (int m = 0; m < 100; ++m) {
        auto* programState = new ax::backend::ProgramState(program);
        ax::Material* material = ax::Material::createWithProgramState(programState);
        // Gives up the reference from new; the material keeps the state from here on.
        programState->release();
        material->retain();
        materials.push_back(material);
        for (std::size_t p = 0; p < vertexData->getMeshIndexDataCount(); ++p) {
            ax::VertexAttribBinding* binding = ax::VertexAttribBinding::create(
                vertexData->getMeshIndexDataByIndex(p), material->getTechnique()->getPassByIndex(0));
            // Without this reference a binding would live only as long as the pool keeps it, and
            // the lookups need all 10,000 alive.
            binding->retain();
            bindings.push_back(binding);
        }
    }
    std::size_t at = 0;
    for (auto _ : state) {
        const std::size_t m = at % 100;
        // The step of 37 makes neighbouring lookups differ in both material and part: round 1 asks
        // for material 1 and part 37, round 3 for material 3 and part 11.
        const std::size_t p = (at * 37) % 100;
        benchmark::DoNotOptimize(ax::VertexAttribBinding::create(vertexData->getMeshIndexDataByIndex(p),
                                                                 materials[m]->getTechnique()->getPassByIndex(0)));
        ++at;
    }
    state.counters["bindings"] = static_cast<double>(ax::VertexAttribBinding::liveCount());
    // Bindings go before the materials whose passes they were made for, and both before the stage
    // is torn down.
    for (ax::VertexAttribBinding* binding : bindings)
        binding->release();
    for (ax::Material* material : materials)
        material->release();
}
BENCHMARK(BM_FindBindingAmong10000)->Unit(benchmark::kMicrosecond);

} // namespace
