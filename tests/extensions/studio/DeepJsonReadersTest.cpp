// The engine's and the scene readers' JSON readers, each fed a text nested a million levels deep:
// each refuses it without exhausting the stack, and names the file it was reading.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "3d/Bundle3D.h"
#include "DocumentPacker.h"
#include "base/Log.h"
#include "studio/ActionTimeline.h"
#include "studio/ArmatureDataManager.h"
#include "studio/DataReaderHelper.h"
#include "studio/SceneLoader.h"
#include "support/NestedJson.h"
#include "support/TempFolder.h"

#include "StudioScene.h"

namespace deepjsonreaderstest {

// The engine's warnings while it lives.
class WarningCapture {
public:
    // Installing the sink hands back the one it replaces, which the destructor puts back. Captures
    // therefore have to end in the reverse of the order they began, and the object must stay at
    // one address because the sink holds a pointer to it.
    WarningCapture() : _previous(ax::setLogSink({&WarningCapture::write, this})) {}
    ~WarningCapture() { ax::setLogSink(_previous); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    // Each entry is the text of one write as the log passed it, line break included, so the
    // expected warnings end in a newline too.
    std::vector<std::string> lines;

private:
    static void write(void* context, ax::LogLevel level, std::string_view text) {
        // Lines below the warning level are dropped, so that ordinary messages do not upset the
        // comparison of the whole list.
        if (level >= ax::LogLevel::Warn) {
            static_cast<WarningCapture*>(context)->lines.emplace_back(text);
        }
    }
    ax::LogSink _previous;
};

class DeepJsonReadersTest : public studiotest::StudioScene {
protected:
    void TearDown() override {
        studio::timeline::TimelineLoader::getInstance()->clear();
        StudioScene::TearDown();
    }
    vdl::test::TempFolder folder;
};

TEST_F(DeepJsonReadersTest, EveryReaderRefusesATextNestedPastTheBound) {
    // A million levels is far past both bounds met below, 512 and 1024.
    const std::string deep = vdl::test::nestedJson(1000000, "[", "]");
    const std::string model = folder.write("deep.m3t", "{\"version\": \"0.1\", \"meshes\": " + deep + "}");
    const std::string scene = folder.write("deep-scene.json", "{\"nodeTree\": {\"classname\": \"Node\", \"d\": " + deep + "}}");
    const struct {
        const char* reader;
        std::function<bool()> refused;  // feeds the deep text; whether nothing of it was taken
        std::string warning;            // the line that says why, naming the file
    } rows[] = {
        {"a 3D text model", [&] { return !ax::Bundle3D().load(model); },
         "Bundle3D: can't read '" + model + "': Nested deeper than 1024 levels\n"},
        {"armature data",
         [&] {
             studio::DataReaderHelper::DataInfo info;
             info.filename = "deep-armature.json";
             studio::DataReaderHelper::addDataFromJsonCache(
                 "{\"armature_data\": [{\"name\": \"deep\", \"bone_data\": []}], \"d\": " + deep + "}", info);
             // The armature stands before the deep part of the text. Finding none named "deep"
             // shows that the record ahead of the refusal was not taken either.
             return studio::ArmatureDataManager::getInstance()->getArmatureData("deep") == nullptr;
         },
         "DataReaderHelper: can't read 'deep-armature.json': Nested deeper than 512 levels\n"},
        {"a layout's actions",
         [&] {
             studio::timeline::ActionTimeline* action = studio::timeline::TimelineLoader::getInstance()->loadActionFromJson(
                 "deep-action.json", "{\"action\": {\"duration\": 5}, \"d\": " + deep + "}");
             // A refused text still gives an action, but an empty one: the 5 written ahead of the
             // deep part must not show up as its duration.
             return action != nullptr && action->getDuration() == 0;
         },
         "TimelineLoader: can't read 'deep-action.json': Nested deeper than 512 levels\n"},
        {"a JSON scene", [&] { return ax::SceneLoader::getInstance()->createNode(scene) == nullptr; },
         "SceneLoader: can't read '" + scene + "': Nested deeper than 512 levels\n"},
    };
    for (const auto& row : rows) {
        WarningCapture warnings;
        EXPECT_TRUE(row.refused()) << row.reader;
        // Comparing whole lists asks for exactly one warning per reader, so a second line fails as
        // well.
        EXPECT_EQ(warnings.lines, std::vector<std::string>{row.warning}) << row.reader;
    }
}

TEST(DeepJsonPackingTest, TheDocumentPackerRefusesATextNestedPastTheBound) {
    const docpack::PackResult packed = docpack::packDocument(vdl::test::nestedJson(1000000, "[", "]"));
    EXPECT_FALSE(packed.ok);
    // The first 512 opening brackets are within the bound; the 513th is the first one too deep,
    // and reading stops there.
    EXPECT_EQ(packed.error, "not JSON: Nested deeper than 512 levels at byte 513");
}

}  // namespace deepjsonreaderstest
