// Layout animation speed: one displayed frame of 200 timelines on 200 nodes, decoding an action
// section of 200 timelines and 2,000 key frames and cloning the cached one, batching the racks of a
// skeleton of 1,000 bones, and reading a 1 MB binary document beside zlib's own inflation of it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "DocumentPacker.h"
#include "LayoutCompiler.h"
#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "renderer/Renderer.h"
#include "studio/ActionTimeline.h"
#include "studio/BoneNode.h"
#include "studio/ComExtensionData.h"
#include "studio/DocumentContainer.h"
#include "support/HeadlessTarget.h"
#include "support/SideBySide.h"

namespace {

using studio::timeline::ActionTimeline;
using studio::timeline::TimelineLoader;

// A layout of 200 nodes (action tags 1 to 200), each with one timeline of `frames` key frames,
// cycling over Position, Scale, Alpha and ColorValue.
std::vector<uint8_t> animatedLayout(int frames) {
    std::string timelines;
    std::string nodes;
    const char* properties[] = {"Position", "Scale", "Alpha", "ColorValue"};
    for (int tag = 1; tag <= 200; ++tag) {
        // Tag 1 gets Scale, tag 2 Alpha, tag 3 ColorValue and tag 4 Position, then it repeats, so
        // 200 tags give 50 timelines of each property.
        const std::string property = properties[tag % 4];
        timelines += "<Timeline ActionTag=\"" + std::to_string(tag) + "\" Property=\"" + property + "\">";
        for (int f = 0; f < frames; ++f) {
            // Key frames lie 6 frames apart. With 10 of them the last is at frame 54, inside the
            // duration of 10 * 6 = 60 written below.
            const std::string index = std::to_string(f * 6);
            if (property == "Position") {
                // Only the Position frames carry easing. The type follows the key's number, so 10
                // key frames use types 0 to 9, and reaching all 30 takes at least 30 key frames.
                timelines += "<PointFrame FrameIndex=\"" + index + "\" X=\"" + std::to_string(f * 3) + "\" Y=\"4\"><EasingData Type=\"" +
                             std::to_string(f % 30) + "\"/></PointFrame>";
            } else if (property == "Scale") {
                timelines += "<ScaleFrame FrameIndex=\"" + index + "\" X=\"" + std::to_string(1 + f % 2) + "\" Y=\"1\"/>";
            } else if (property == "Alpha") {
                // Ten key frames end at 9 * 25 = 225. From the twelfth on (11 * 25 = 275) the
                // value would pass 255, so check this and the red value below before raising the
                // frame count.
                timelines += "<IntFrame FrameIndex=\"" + index + "\" Value=\"" + std::to_string(f * 25) + "\"/>";
            } else {
                timelines += "<ColorFrame FrameIndex=\"" + index + "\"><Color A=\"255\" R=\"" + std::to_string(f * 20) +
                             "\" G=\"10\" B=\"200\"/></ColorFrame>";
            }
        }
        timelines += "</Timeline>";
        // The node's ActionTag equals that of the timeline written just above; this number is what
        // pairs the two.
        nodes += "<AbstractNodeData Name=\"n" + std::to_string(tag) + "\" ActionTag=\"" + std::to_string(tag) +
                 "\" ctype=\"NodeObjectData\"/>";
    }
    const std::string xml = "<GameFile><Content><Content><Animation Duration=\"" + std::to_string(frames * 6) +
                            "\" Speed=\"1\">" + timelines +
                            "</Animation><ObjectData Name=\"root\" ctype=\"NodeObjectData\"><Children>" + nodes +
                            "</Children></ObjectData></Content></Content></GameFile>";
    return layoutc::compileLayout(xml).bytes;
}

void BM_OneFrameOf200TimelinesOn200Nodes(benchmark::State& state) {
    const std::vector<uint8_t> bytes = animatedLayout(10);
    ActionTimeline* action = TimelineLoader::getInstance()->createFromBinary(bytes.data(), bytes.size());
    if (!action) {
        state.SkipWithError("the layout's action section does not decode");
        return;
    }
    // The pool is cleared before the loop, so the action and the root need references of their
    // own; the two releases at the end balance them.
    action->retain();
    ax::Node* root = ax::Node::create();
    root->retain();
    for (int tag = 1; tag <= 200; ++tag) {
        ax::Node* node = ax::Node::create();
        auto* data = studio::ComExtensionData::create();
        // These nodes are built by hand rather than loaded from the layout, so each is given the
        // tag, 1 to 200, that one of the timelines names.
        data->setActionTag(tag);
        node->addComponent(data);
        root->addChild(node);
    }
    // The tagged children must already be in place when the action is bound to the root, and the
    // binding comes before playing and stepping.
    action->startWithTarget(root);
    action->playFromFrame(0, action->getDuration(), true);
    // This drops the leftovers of the setup before timing starts. The 200 nodes survive because
    // the root holds them as children.
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        // A fixed sixtieth of a second makes each pass advance by the same amount, however long
        // the pass itself takes.
        action->step(1.0f / 60);
    }
    action->release();
    root->release();
}
BENCHMARK(BM_OneFrameOf200TimelinesOn200Nodes)->Unit(benchmark::kMicrosecond);

void BM_Decode200Timelines2000KeyFrames(benchmark::State& state) {
    const std::vector<uint8_t> bytes = animatedLayout(10);
    for (auto _ : state) {
        ActionTimeline* action = TimelineLoader::getInstance()->createFromBinary(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(action);
        state.PauseTiming();
        // The decoded action is freed with the clock stopped; otherwise 2,000 key frames would be
        // added to memory on every pass.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Decode200Timelines2000KeyFrames)->Unit(benchmark::kMicrosecond);

void BM_CloneCached200Timelines2000KeyFrames(benchmark::State& state) {
    const std::vector<uint8_t> bytes = animatedLayout(10);
    ax::Data data;
    std::memcpy(data.resize(bytes.size()), bytes.data(), bytes.size());
    TimelineLoader* loader = TimelineLoader::getInstance();
    // Loading once under the name used in the loop means that even the first timed pass finds the
    // action in the cache. Both calls must keep the same name.
    loader->loadActionFromData(data, "bench.lyb");
    for (auto _ : state) {
        ActionTimeline* action = loader->createActionFromData(data, "bench.lyb");
        benchmark::DoNotOptimize(action);
        state.PauseTiming();
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    // The loader is shared by the whole process, so its cache is emptied to keep this entry from
    // reaching later benchmarks.
    loader->clear();
}
BENCHMARK(BM_CloneCached200Timelines2000KeyFrames)->Unit(benchmark::kMicrosecond);


void BM_Batch1000BoneRacks(benchmark::State& state) {
    // The target is needed until the skeleton is gone: the skeleton is released at the end of the
    // function, before the target's destructor runs.
    benchsupport::HeadlessTarget target(1024, 768);
    auto* skeleton = studio::timeline::SkeletonNode::create();
    skeleton->retain();
    skeleton->setRackShown(true);
    std::vector<studio::timeline::BoneNode*> bones;
    // The bones form 100 groups of ten. Bones 0, 10, 20 and so on hang from the skeleton, and the
    // next nine hang from that bone: bone 47 goes under bones[40]. A parent has a lower index than
    // its children, so it is already in the vector when they look it up.
    for (int i = 0; i < 1000; ++i) {
        auto* bone = studio::timeline::BoneNode::create();
        bone->setName("bone" + std::to_string(i));
        // Positions follow a grid 40 wide with steps of 20, relative to the parent: bone 47 gets
        // (140, 20). The row relies on the integer division of i by 40.
        bone->setPosition(static_cast<float>(i % 40) * 20, static_cast<float>(i / 40) * 20);
        (i % 10 == 0 ? static_cast<studio::timeline::BoneNode*>(skeleton) : bones[size_t(i - i % 10)])->addChild(bone);
        bones.push_back(bone);
    }
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    const ax::Mat4 view;
    // The visit is timed: the skins' pass, the racks transformed into one array and uploaded into
    // one buffer, and the one command queued; the frame drawing them is not.
    for (auto _ : state) {
        state.PauseTiming();
        target.renderer->beginFrame();
        state.ResumeTiming();
        skeleton->visit(target.renderer, view, 0);
        state.PauseTiming();
        target.renderer->render();
        target.renderer->endFrame();
        state.ResumeTiming();
    }
    // A rack takes four vertices, so 1,000 racks make 4,000. The count is read before the release,
    // while the skeleton still exists.
    state.counters["racks"] = static_cast<double>(skeleton->batchedVertexCount() / 4);
    skeleton->release();
}
BENCHMARK(BM_Batch1000BoneRacks)->Unit(benchmark::kMicrosecond);

// A document of about 1 MB uncompressed: bones with names, numbers and displays.
std::vector<uint8_t> megabyteDocument() {
    // 60 armatures of 200 bones give 12,000 bones, each a little over a hundred characters of
    // JSON.
    std::string json = "{\"armature_data\": [";
    for (int a = 0; a < 60; ++a) {
        json += std::string(a ? "," : "") + "{\"name\": \"armature" + std::to_string(a) + "\", \"bone_data\": [";
        for (int b = 0; b < 200; ++b) {
            // The factor of 1000 keeps names unique across armatures, as b stays below 200: bone 7
            // of armature 2 is bone2007, and its parent is bone2003.
            json += std::string(b ? "," : "") + "{\"name\": \"bone" + std::to_string(a * 1000 + b) + "\", \"parent\": \"bone" +
                    std::to_string(a * 1000 + b / 2) + "\", \"x\": " + std::to_string(b * 1.25) + ", \"y\": " +
                    std::to_string(a * 0.5) + ", \"visible\": true, \"display\": \"skin" + std::to_string(b) + ".png\"}";
        }
        json += "]}";
    }
    json += "]}";
    return docpack::packDocument(json).bytes;
}

void BM_ReadOneMegabyteDocumentBesideUncompress(benchmark::State& state) {
    const std::vector<uint8_t> file = megabyteDocument();
    // The sizes are stored lowest byte first: 64, 66, 15, 0 reads as 1,000,000. The top byte is
    // made unsigned before the shift, because as a plain int a value of 128 or more would run into
    // the sign bit.
    const uint32_t bodySize = file[64] | file[65] << 8 | file[66] << 16 | uint32_t(file[67]) << 24;
    const uint32_t packedSize = file[68] | file[69] << 8 | file[70] << 16 | uint32_t(file[71]) << 24;
    std::vector<uint8_t> body(bodySize);
    benchsupport::sideBySide(state, {
        {"container",
         [&] {
             // A new container is made on each call, so its construction and teardown belong to
             // its side, while the zlib side writes into one buffer allocated beforehand.
             studio::DocumentContainer container;
             benchmark::DoNotOptimize(container.load(file.data(), file.size()));
         }},
        {"uncompress",
         [&] {
             // zlib reads this as the room in the buffer and overwrites it with the length
             // produced, so it is set anew on each call. The compressed data begins at byte 88 of
             // the file.
             uLongf length = bodySize;
             benchmark::DoNotOptimize(uncompress(body.data(), &length, file.data() + 88, packedSize));
         }},
    });
    state.counters["body_bytes"] = bodySize;
}
BENCHMARK(BM_ReadOneMegabyteDocumentBesideUncompress)->Unit(benchmark::kMillisecond);

}  // namespace
