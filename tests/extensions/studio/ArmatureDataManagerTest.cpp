// The armature data manager and configuration files: names registered by file and dropped with
// it, files read once by extension until removed, sprite sheets kept while registered, and the
// flag sample, whose JSON, XML and binary forms give the same data.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ArmatureFixture.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "studio/SpriteSheetRetainer.h"

namespace studiotest_armature_data_manager {

using namespace studio;
using studiotest::ArmatureForm;

// The file names are appended directly, so the source directory must end in a slash. The same goes
// for the directory of the packed files below.
const std::string kSamples = std::string(VANDREL_SOURCE_DIR) + "tests/data/armature/";
const std::string kPacked = VANDREL_PACKED_ARMATURES;

// Builds on the armature fixture, whose `manager()` is used by every test here, and adds loading
// by path and a scratch folder. What one test registers could be seen by the next, so each path
// loaded is also given to `forgetLater`.
class ArmatureDataManagerTest : public studiotest::ArmatureFixture {
protected:
    // Reads the file the way an armature node does.
    void addFile(const std::string& path) {
        // Comes before the load, so the path is already noted whatever the load does.
        forgetLater(path);
        manager().addArmatureFileInfo(path);
    }

    static std::vector<std::string> filesRead() { return DataReaderHelper::getConfigFilesRead(); }
    // Compares whole strings, so a path must be spelled exactly as it was when added.
    static bool wasRead(const std::string& path) {
        const auto& files = DataReaderHelper::getConfigFilesRead();
        return std::find(files.begin(), files.end(), path) != files.end();
    }

    // A folder of the test's own with the given files.
    std::string folderWith(const std::vector<std::pair<std::string, std::string>>& files) {
        // The folder is named after the running test, so two tests of this suite do not write over
        // each other's files.
        const std::filesystem::path folder =
            std::filesystem::path(testing::TempDir()) /
            ("armature-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An existing folder is no error, so a second run uses it again and overwrites the files.
        std::filesystem::create_directories(folder);
        for (const auto& [name, contents] : files) {
            // Binary mode keeps image bytes unchanged. The stream is a temporary, so the file is
            // flushed and closed at the end of the statement, before a loader opens it.
            std::ofstream(folder / name, std::ios::binary) << contents;
        }
        // Ends in a slash so that callers can append a file name directly.
        return folder.string() + "/";
    }
};

TEST_F(ArmatureDataManagerTest, NamesAreListedPerFileAndARepeatedNameReplacesTheOlderData) {
    ArmatureData* first = ArmatureData::create();
    ArmatureData* second = ArmatureData::create();
    // The count before registering is the yardstick: once the second "hero" replaces the first, it
    // must be back at this value, which shows that the manager gave up its reference.
    const uint32_t held = first->getReferenceCount();
    forgetLater("one.json");
    manager().addArmatureData("hero", first, "one.json");
    manager().addArmatureData("hero", second, "one.json");
    EXPECT_EQ(manager().getArmatureData("hero"), second);
    EXPECT_EQ(first->getReferenceCount(), held);
    // The list per file is a plain log of registrations and is not made unique. Removing the file
    // then meets "hero" twice, and the second time finds nothing left to remove.
    EXPECT_EQ(manager().getRelativeData("one.json")->armatures, (std::vector<std::string>{"hero", "hero"}));

    // Data registered without a file is listed under the empty path and dropped with it.
    forgetLater("");
    manager().addTextureData("loose.png", TextureData::create());
    EXPECT_EQ(manager().getRelativeData("")->textures, (std::vector<std::string>{"loose.png"}));

    manager().removeArmatureFileInfo("one.json");
    EXPECT_EQ(manager().getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager().getRelativeData("one.json"), nullptr);
    // Data listed under the empty path does not belong to "one.json" and must survive its removal.
    EXPECT_NE(manager().getTextureData("loose.png"), nullptr);
    manager().removeArmatureFileInfo("");
    EXPECT_EQ(manager().getTextureData("loose.png"), nullptr);
}

TEST_F(ArmatureDataManagerTest, RemovingAFileNeverAddedChangesNothing) {
    read(ArmatureForm::Json, R"({"armature_data": [{"name": "kept"}], "animation_data": [{"name": "kept"}]})");
    manager().removeArmatureFileInfo("never/added.json");
    EXPECT_NE(manager().getArmatureData("kept"), nullptr);
    EXPECT_NE(manager().getAnimationData("kept"), nullptr);
    // Neither the removal nor this lookup may create a record for the unknown path.
    EXPECT_EQ(manager().getRelativeData("never/added.json"), nullptr);
    // A name registered again by another file is dropped by whichever file goes first.
    read(ArmatureForm::Json, R"({"armature_data": [{"name": "kept"}]})", "test/other");
    forget("test/other");
    EXPECT_EQ(manager().getArmatureData("kept"), nullptr);
    // The other file listed only an armature, so the animation of the same name stays registered.
    EXPECT_NE(manager().getAnimationData("kept"), nullptr);
}

TEST_F(ArmatureDataManagerTest, FilesAreReadOnceByTheirExtensionUntilRemoved) {
    // Each armature is named after its file, so a lookup by name tells whether that file was
    // parsed. The .txt and .dat files hold valid JSON on purpose: only their extension can explain
    // why nothing is registered from them. The mixed-case names show that the case of an extension
    // does not matter.
    const std::string folder = folderWith({
        {"upper.JSON", R"({"armature_data": [{"name": "upper"}]})"},
        {"editor.lyj", R"({"armature_data": [{"name": "editor"}]})"},
        {"shout.LYJ", R"({"armature_data": [{"name": "shout"}]})"},
        {"notes.txt", R"({"armature_data": [{"name": "notes"}]})"},
        {"skeleton.dat", R"({"armature_data": [{"name": "skeleton"}]})"},
        {"tool.Xml", R"(<x><armatures><armature name="tool"/></armatures></x>)"},
        {"broken.json", "{"},
    });
    const std::string upper = folder + "upper.JSON";
    addFile(upper);
    EXPECT_NE(manager().getArmatureData("upper"), nullptr);
    addFile(folder + "editor.lyj");
    addFile(folder + "shout.LYJ");
    EXPECT_NE(manager().getArmatureData("editor"), nullptr);
    EXPECT_NE(manager().getArmatureData("shout"), nullptr);
    addFile(folder + "tool.Xml");
    EXPECT_NE(manager().getArmatureData("tool"), nullptr);
    // Listed, and nothing read.
    addFile(folder + "notes.txt");
    // Four ways to get nothing: two extensions that are not handled, a JSON text that breaks off,
    // and a file that was never written.
    addFile(folder + "skeleton.dat");
    addFile(folder + "broken.json");
    addFile(folder + "missing.json");
    EXPECT_EQ(manager().getArmatureData("notes"), nullptr);
    EXPECT_EQ(manager().getArmatureData("skeleton"), nullptr);
    EXPECT_TRUE(wasRead(folder + "notes.txt"));
    // A path counts as read even when there was no file behind it, so creating the file later has
    // no effect until the path is forgotten.
    EXPECT_TRUE(wasRead(folder + "missing.json"));

    // Asking again reads nothing, so data dropped by hand stays dropped ...
    manager().removeArmatureData("upper");
    // The path is still marked as read, so this call returns without parsing and the armature does
    // not come back.
    manager().addArmatureFileInfo(upper);
    EXPECT_EQ(manager().getArmatureData("upper"), nullptr);
    // ... until the file is forgotten.
    DataReaderHelper::getInstance()->removeConfigFile(upper);
    EXPECT_FALSE(wasRead(upper));
    manager().addArmatureFileInfo(upper);
    EXPECT_NE(manager().getArmatureData("upper"), nullptr);
    // Two entries, one for each time the file was read. Neither removing the armature by hand nor
    // forgetting the path takes a name off the file's record.
    EXPECT_EQ(manager().getRelativeData(upper)->armatures, (std::vector<std::string>{"upper", "upper"}));

    // Removing the file forgets it too.
    manager().removeArmatureFileInfo(upper);
    EXPECT_FALSE(wasRead(upper));
    EXPECT_EQ(manager().getArmatureData("upper"), nullptr);
    // Adding a file turns sprite loading on, and removing files does not turn it off again.
    EXPECT_TRUE(manager().isAutoLoadSpriteFile());
}

TEST_F(ArmatureDataManagerTest, SheetsNamedByTheDataAreLoadedKeptAndDropped) {
    // The sample sheet is copied into memory so that it can be written to the test's own folder,
    // beside files that are broken on purpose.
    std::ifstream image(std::string(VANDREL_SOURCE_DIR) + "tests/data/render/sheet/pieces.png", std::ios::binary);
    std::stringstream bytes;
    bytes << image.rdbuf();
    std::ifstream sheetFile(std::string(VANDREL_SOURCE_DIR) + "tests/data/render/sheet/pieces.plist");
    std::stringstream sheet;
    sheet << sheetFile.rdbuf();
    // The names cover the cases the loader must tell apart: `pieces` is a real sheet, `spark` has
    // both files but its plist describes a particle system, `absent` has no files, and
    // `noextension` has no extension to replace. The empty `hero.lyb` is only a placeholder and is
    // overwritten below.
    const std::string folder = folderWith({
        {"pieces.png", bytes.str()},
        {"pieces.plist", sheet.str()},
        {"spark.png", bytes.str()},
        {"spark.plist", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>particleLifespan</key><real>1</real></dict></plist>)"},
        {"hero.json", R"({"config_file_path": ["pieces.png", "spark.png", "absent.png", "noextension"]})"},
        {"hero.lyb", ""},
    });
    // The packed form leaves out `spark`, because the binary loader does not tell a particle
    // system from a sheet before loading it.
    const docpack::PackResult packed =
        docpack::packDocument(R"({"config_file_path": ["pieces.png", "absent.png", "noextension"]})");
    // The stream is a temporary and closes at the end of the statement, so the packed file is
    // complete before it is read.
    std::ofstream(folder + "hero.lyb", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.bytes.data()), static_cast<std::streamsize>(packed.bytes.size()));

    auto* cache = ax::SpriteFrameCache::getInstance();
    // Read before any file turned loading on: sheets are not looked at.
    if (!manager().isAutoLoadSpriteFile()) {
        // This branch runs only while no file has turned loading on. If an earlier test in the
        // same process did so, these checks are skipped. The info is filled in by hand because the
        // call takes the JSON text itself and not a path.
        DataReaderHelper::DataInfo info;
        info.filename = folder + "early.json";
        info.baseFilePath = folder;
        forgetLater(info.filename);
        DataReaderHelper::addDataFromJsonCache(R"({"config_file_path": ["pieces.png"]})", info);
        EXPECT_EQ(cache->getSpriteFrameByName("red.png"), nullptr);
        // The text names only a sheet, and the sheet was passed over, so nothing was registered
        // and the file has no record.
        EXPECT_EQ(manager().getRelativeData(info.filename), nullptr);
    }

    // The JSON form loads only sheets whose two files exist and that are not particle systems.
    const std::string json = folder + "hero.json";
    addFile(json);
    // The plist path comes from the image name: the extension is replaced and the folder put in
    // front. Of the four names only `pieces` passes both checks.
    EXPECT_EQ(manager().getRelativeData(json)->plistFiles, (std::vector<std::string>{folder + "pieces.plist"}));
    ax::SpriteFrame* red = cache->getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    // Taken after loading, so it already includes the references of the cache and the retainer.
    const uint32_t kept = red->getReferenceCount();
    // The retainer holds one reference however often the sheet is retained.
    SpriteSheetRetainer::getInstance()->retainSpriteFrames(folder + "pieces.plist");
    EXPECT_EQ(red->getReferenceCount(), kept);
    // The cache and the retainer drop theirs with the file.
    red->retain();
    manager().removeArmatureFileInfo(json);
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), nullptr);
    // Plus one for the test's own reference, minus two for those of the cache and the retainer.
    EXPECT_EQ(red->getReferenceCount(), kept + 1 - 2);
    // May destroy the frame, so `red` must not be used from here on.
    red->release();
    EXPECT_FALSE(SpriteSheetRetainer::getInstance()->isRetained(folder + "pieces.plist"));

    // The binary form looks at nothing before loading.
    const std::string binary = folder + "hero.lyb";
    addFile(binary);
    // `absent` is listed although it has no file, since nothing is checked beforehand.
    // `noextension` is still left out, as no plist name can be made from it.
    EXPECT_EQ(manager().getRelativeData(binary)->plistFiles,
              (std::vector<std::string>{folder + "pieces.plist", folder + "absent.plist"}));
    EXPECT_NE(cache->getSpriteFrameByName("red.png"), nullptr);
    manager().removeArmatureFileInfo(binary);
    EXPECT_EQ(cache->getSpriteFrameByName("red.png"), nullptr);
}

// --- The flag sample ------------------------------------------------------------------------------

// Every value of the registered data, labelled by where it sits, in registration order.
struct Described {
    // The two lists run in parallel: the value at an index belongs to the label at the same index.
    // They are kept apart so that labels can be compared exactly and values with a tolerance.
    std::vector<std::string> labels;
    std::vector<double> values;

    void add(const std::string& label, double value) {
        labels.push_back(label);
        values.push_back(value);
    }
    void addNode(const std::string& at, const BaseData& d) {
        // Everything is widened to double, so floats, integers and flags fit into one list and one
        // comparison.
        for (auto [name, value] : {std::pair<const char*, double>{"x", d.x}, {"y", d.y}, {"z", d.zOrder}, {"kX", d.skewX},
                                   {"kY", d.skewY}, {"cX", d.scaleX}, {"cY", d.scaleY}, {"twR", d.tweenRotate},
                                   {"color", d.hasColor}, {"a", d.a}, {"r", d.r}, {"g", d.g}, {"b", d.b}}) {
            add(at + "." + name, value);
        }
    }
};

// Flattens all that a file registered into one list, walking armatures, then animations, then
// textures in the order of the file's record. The names in the record must still be registered, so
// this has to run before the file is removed. A file without a record gives an empty result.
Described describe(const ArmatureDataManager& manager, const std::string& file) {
    Described out;
    const RelativeData* record = manager.getRelativeData(file);
    if (record == nullptr) {
        return out;
    }
    for (const std::string& name : record->armatures) {
        const ArmatureData* armature = manager.getArmatureData(name);
        for (const auto& [boneName, bone] : armature->bones) {
            const std::string at = name + "/" + boneName + "(" + bone->parentName + ")";
            out.addNode(at, *bone);
            for (const DisplayData* display : bone->displays) {
                const std::string shown = at + "/" + display->displayName;
                out.add(shown + ".type", static_cast<int32_t>(display->displayType));
                // Only sprite displays carry skin data. For the other kinds the cast gives null
                // and just the type is recorded.
                if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(display)) out.addNode(shown, sprite->skinData);
            }
        }
    }
    for (const std::string& name : record->animations) {
        const AnimationData* animation = manager.getAnimationData(name);
        // Goes by the list of names, so the order of the movements becomes part of the comparison.
        for (const std::string& movementName : animation->movementNames) {
            const MovementData* m = animation->getMovement(movementName);
            const std::string at = name + "/" + movementName;
            for (auto [key, value] : {std::pair<const char*, double>{"dr", m->duration}, {"sc", m->scale}, {"to", m->durationTo},
                                      {"drTW", m->durationTween}, {"lp", m->loop}, {"twE", m->tweenEasing}}) {
                out.add(at + "." + key, value);
            }
            for (const auto& [boneName, bone] : m->movementBones) {
                const std::string track = at + "/" + boneName;
                out.add(track + ".dl", bone->delay);
                out.add(track + ".sc", bone->scale);
                out.add(track + ".dr", bone->duration);
                for (size_t i = 0; i < bone->frames.size(); ++i) {
                    const FrameData* f = bone->frames.at(i);
                    // The event, movement and sound names are joined to the frame's index and so
                    // are compared as part of the label. A frame at index 1 with the event "gust"
                    // and no other names ends in "/1gust".
                    const std::string frame = track + "/" + std::to_string(i) + f->event + f->movement + f->sound;
                    out.addNode(frame, *f);
                    for (auto [key, value] : {std::pair<const char*, double>{"fi", f->frameIndex}, {"dr", f->duration},
                                              {"twE", f->tweenEasing}, {"n", f->easingParamCount}, {"tw", f->tweenFrame},
                                              {"dI", f->displayIndex}, {"src", double(f->blendFunc.src)},
                                              {"dst", double(f->blendFunc.dst)}}) {
                        out.add(frame + "." + key, value);
                    }
                }
            }
        }
    }
    for (const std::string& name : record->textures) {
        const TextureData* t = manager.getTextureData(name);
        out.add(name + ".pX", t->pivotX);
        out.add(name + ".pY", t->pivotY);
        out.add(name + ".width", t->width);
        for (const ContourData* contour : t->contours) {
            // The vertices carry no index, but one too many or too few still changes the number of
            // labels and fails the comparison.
            for (const ax::Vec2& vertex : contour->vertices) {
                out.add(name + ".vertex.x", vertex.x);
                out.add(name + ".vertex.y", vertex.y);
            }
        }
    }
    return out;
}

TEST_F(ArmatureDataManagerTest, TheFlagsThreeFormsGiveTheSameData) {
    // The JSON form comes first because the others are measured against it.
    const std::string forms[] = {kSamples + "flag.json", kSamples + "flag.xml", kPacked + "flag.lyb"};
    std::vector<Described> described;
    for (const std::string& path : forms) {
        addFile(path);
        described.push_back(describe(manager(), path));
        // Each form is removed before the next is loaded, since all three register the same names;
        // otherwise a value could come from the form before. The description holds copies, so it
        // stays valid after the removal.
        manager().removeArmatureFileInfo(path);
    }
    const Described& json = described[0];
    // Guards against a hollow pass: if nothing had loaded, three empty descriptions would agree.
    ASSERT_GT(json.labels.size(), 100u);
    for (size_t form = 1; form < described.size(); ++form) {
        SCOPED_TRACE(forms[form]);
        const Described& other = described[form];
        // Stops the test on any difference in structure. It also makes the loop below valid, as
        // equal labels mean lists of equal length.
        ASSERT_EQ(other.labels, json.labels);
        for (size_t i = 0; i < json.values.size(); ++i) {
            // The small tolerance allows for rounding between the text forms and the binary one.
            EXPECT_NEAR(other.values[i], json.values[i], 1e-5) << json.labels[i];
        }
    }
}

TEST_F(ArmatureDataManagerTest, TheFlagWavesFromAPoleWithABanner) {
    const std::string path = kSamples + "flag.json";
    addFile(path);
    const ArmatureData* flag = manager().getArmatureData("flag");
    ASSERT_NE(flag, nullptr);
    std::vector<std::string> bones;
    for (const auto& [name, bone] : flag->bones) bones.push_back(name);
    // The order is checked too: the pole comes before the cloth that hangs from it.
    EXPECT_EQ(bones, (std::vector<std::string>{"pole", "cloth"}));
    EXPECT_EQ(flag->getBoneData("cloth")->parentName, "pole");
    EXPECT_EQ(flag->getBoneData("cloth")->getDisplayData(0)->displayType, DisplayType::Armature);
    // The cloth shows another armature, referred to by name only, so that name must be registered
    // as well or there would be nothing to show.
    EXPECT_NE(manager().getArmatureData(flag->getBoneData("cloth")->getDisplayData(0)->displayName), nullptr);
    const AnimationData* animation = manager().getAnimationData("flag");
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"wave", "rest"}));
    const MovementBoneData& cloth = track("flag", "wave", "cloth");
    EXPECT_EQ(frameIndices(cloth), (std::vector<int32_t>{0, 10, 20, 30, 40}));
    // The argument is the position in the list and not the frame index: position 1 is the frame at
    // index 10, and position 2 the one at 20.
    EXPECT_EQ(cloth.getFrameData(1)->event, "gust");
    EXPECT_EQ(cloth.getFrameData(2)->blendFunc.dst, ax::backend::BlendFactor::ONE);
    EXPECT_NE(manager().getAnimationData("banner")->getMovement("ripple"), nullptr);
    EXPECT_EQ(manager().getTextureData("cloth")->contours.size(), 1u);
}

}  // namespace studiotest_armature_data_manager
