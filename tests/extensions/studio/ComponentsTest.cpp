// What travels with loaded layout nodes and their older forms: the extension data and audio
// components, the language files of localized texts, typed JSON reading and the binary document
// container.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "DocumentPacker.h"
#include "LanguageFile.h"
#include "StudioScene.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "platform/FileUtils.h"
#include "studio/ComAudio.h"
#include "studio/ComExtensionData.h"
#include "studio/DocumentContainer.h"
#include "studio/JsonDictionary.h"
#include "studio/LocalizationManager.h"
#include "support/TempFolder.h"

namespace studiotest_components {

using studio::LegacyBinaryNode;

// --- Extension data and audio ------------------------------------------------------------------

TEST(ComponentsTest, ExtensionDataStartsEmptyAndHandsOutCopies) {
    // create() hands back an autoreleased object by engine convention, so the test owns no
    // reference and the pointer is good until the pool is cleared at the end.
    auto* data = studio::ComExtensionData::create();
    EXPECT_EQ(data->getName(), "ComExtensionData");
    EXPECT_EQ(data->getCustomProperty(), "");
    EXPECT_EQ(data->getActionTag(), 0);
    data->setCustomProperty("run();");
    // The append works on a local std::string. If it showed up in the component, the second read
    // would give "run();x" instead of "run();".
    std::string copy = data->getCustomProperty();
    copy += "x";
    EXPECT_EQ(data->getCustomProperty(), "run();");
    // Clearing the pool drops the reference create() left there, so `data` must not be touched
    // after this line.
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Runs serialize() on a fresh component for each JSON description and compares four results: the
// return value, the name, whether the file changed and the loop flag. A failed call can still have
// changed the name, which is why the name is checked for failures too. The second half repeats the
// idea with container nodes.
TEST(ComponentsTest, AudioDescriptionsSetTheFileByClass) {
    struct Case {
        const char* what;
        const char* json;
        bool result;
        // The name expected afterwards. A "name" member wins, and without one the class name is
        // taken, even for the refused class "Sprite". The case with no class at all expects
        // "AudioComponent".
        const char* name;
        // True when getFile() no longer returns the marker "before" that the loop sets ahead of
        // serialize().
        bool fileSet;
        // The two accepted descriptions both say "loop": 1, yet just the BackgroundAudio one ends
        // up looping, so the flag depends on the class as well as on the member.
        bool loop;
    };
    const Case cases[] = {
        {"background audio loops as told",
         R"({"classname": "BackgroundAudio", "name": "music", "fileData": {"path": "a.ogg", "resourceType": 0}, "loop": 1})",
         true, "music", true, true},
        {"an audio component never loops",
         R"({"classname": "AudioComponent", "fileData": {"path": "a.ogg", "resourceType": 0}, "loop": 1})", true,
         "AudioComponent", true, false},
        {"a sprite-sheet resource fails", R"({"classname": "AudioComponent", "fileData": {"path": "a.ogg", "resourceType": 1}})",
         false, "AudioComponent", false, false},
        {"an empty path names the component but fails",
         R"({"classname": "AudioComponent", "name": "n", "fileData": {"path": "", "resourceType": 0}})", false, "n",
         false, false},
        {"another class fails", R"({"classname": "Sprite", "fileData": {"path": "a.ogg", "resourceType": 0}})", false,
         "Sprite", false, false},
        {"no class fails", R"({"fileData": {"path": "a.ogg", "resourceType": 0}})", false, "AudioComponent", false, false},
    };
    for (const Case& c : cases) {
        rapidjson::Document json;
        json.Parse(c.json);
        auto* audio = studio::ComAudio::create();
        // The marker makes an untouched file visible. With an empty start value, a refused
        // description could not be told from one that had set an empty path.
        audio->setFile("before");
        // A description carries two pointers, the JSON value first and the container node second.
        // The form not in use stays null.
        studio::ComAudio::Description description{&json, nullptr};
        EXPECT_EQ(audio->serialize(&description), c.result) << c.what;
        EXPECT_EQ(audio->getName(), c.name) << c.what;
        EXPECT_EQ(audio->getFile() != "before", c.fileSet) << c.what;
        EXPECT_EQ(audio->isLoop(), c.loop) << c.what;
    }
    // The container form reads elements by position and counts a readable other class as set up.
    auto element = [](std::string value, std::vector<LegacyBinaryNode> children = {}) {
        // The key stays empty on purpose: these nodes are found by their index, so a lookup by
        // name would find nothing and fail the checks below.
        return LegacyBinaryNode{"", std::move(value), std::move(children)};
    };
    // Counting from 0, element 1 is the class, 2 the name, 4 the file data and 5 the loop flag; 0
    // and 3 are fillers that hold the places. Inside the file data, child 0 is the path and child
    // 2 the resource type as text. Removing a filler would shift what follows it.
    const LegacyBinaryNode record{"", "", {element(""), element("BackgroundAudio"), element("drums"), element(""),
                                           element("", {element(VANDREL_SOURCE_DIR "tests/data/render/panel.9.png"), element(""), element("0")}),
                                           element("1")}};
    auto* audio = studio::ComAudio::create();
    studio::ComAudio::Description description{nullptr, &record};
    EXPECT_TRUE(audio->serialize(&description));
    EXPECT_EQ(audio->getName(), "drums");
    // Looks for the tail of the path, because its front comes from VANDREL_SOURCE_DIR and differs
    // between checkouts.
    EXPECT_NE(audio->getFile().find("render/panel.9.png"), std::string::npos);
    EXPECT_TRUE(audio->isLoop());
    // This record stops after the file data, which has a path but no resource type, and it has no
    // loop element. The JSON form answers false for the class "Sprite", while this form answers
    // true.
    const LegacyBinaryNode other{"", "", {element(""), element("Sprite"), element(""), element(""),
                                          element("", {element("b.ogg")})}};
    description = {nullptr, &other};
    EXPECT_TRUE(audio->serialize(&description));
    // A null description is answered with false.
    EXPECT_FALSE(audio->serialize(nullptr));
    audio->start();
    EXPECT_EQ(audio->getStartedSoundId(), 0u);
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

// --- Language files ----------------------------------------------------------------------------

TEST(LocalizationTest, ALanguageFileAnswersItsKeysAndABadOneLoadsNothing) {
    vdl::test::TempFolder folder;
    studio::ILocalizationManager* manager = studio::currentLocalizationManager();
    // This has to come before the first load: with no entry for a key, the key itself is the
    // answer. The manager is reached through a global accessor and not created here, so entries
    // left in it by another test would break this line.
    EXPECT_EQ(manager->getLocalizedText("Start"), "Start");
    // Two entries share the key "Quit" and one has an empty key. The file must still load as a
    // whole, with the later "Quit" replacing the earlier one.
    const std::string good = folder.write(
        "good.lang", studiotest::languageFile({{"Start", "Beginnen"}, {"", "nobody"}, {"Quit", "Ende"}, {"Quit", "Aus"}}));
    ASSERT_TRUE(manager->loadLanguageData(good));
    EXPECT_EQ(manager->getLocalizedText("Start"), "Beginnen");
    EXPECT_EQ(manager->getLocalizedText("Quit"), "Aus");  // the last of duplicates
    EXPECT_EQ(manager->getLocalizedText(""), "");  // empty keys are skipped
    EXPECT_EQ(manager->getLocalizedText("Other"), "Other");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The two trailing flags of an item say whether its key and its text are written, so the item
    // cases leave a member out instead of writing it empty. Both put a sound "Start" item first,
    // which shows whether a load that fails halfway keeps the items before the bad one.
    const Case bad[] = {
        {"no items", studiotest::languageFile({})},
        {"no list", studiotest::languageFile({{"Start", "Beginnen"}}, false)},
        {"an item without text", studiotest::languageFile({{"Start", "Beginnen"}, {"Quit", "", true, false}})},
        {"an item without key", studiotest::languageFile({{"Start", "Beginnen"}, {"", "Ende", false, true}})},
        {"not a language file", "\x04\x00\x00\x00garbage"},
    };
    for (const Case& c : bad) {
        // Loading the good file again before each bad one gives the failure something to wipe.
        // "Start" must then answer "Start" and not "Beginnen", so a failed load leaves neither the
        // old entries nor part of the new ones.
        ASSERT_TRUE(manager->loadLanguageData(good));
        EXPECT_FALSE(manager->loadLanguageData(folder.write("bad.lang", c.bytes))) << c.what;
        EXPECT_EQ(manager->getLocalizedText("Start"), "Start") << c.what;
    }
    EXPECT_FALSE(manager->loadLanguageData(folder.file("missing.lang")));
}

// --- JSON dictionary ---------------------------------------------------------------------------

TEST(JsonDictionaryTest, TypedGettersTakeDefaultsForWhatIsAbsentOrNull) {
    rapidjson::Document json;
    json.Parse(R"({"int": 3, "real": 2.5, "big": 5000000000, "one": 1, "yes": true, "no": false, "nothing": null,
                   "text": "hi", "list": [1.5, null, "a", {"k": 2}], "dup": 1, "dup": 2})");
    const studio::JsonDictionary& d = *studio::JsonDictionary::getInstance();
    EXPECT_EQ(d.getJsonFloat(json, "int", 0), 3.0f);
    EXPECT_EQ(d.getJsonFloat(json, "real", 0), 2.5f);
    // 5000000000 does not fit in 32 bits, so a getter that went through a 32-bit integer would
    // lose it. As a float it is exact (9765625 times 512), so equality is a fair test.
    EXPECT_EQ(d.getJsonFloat(json, "big", 0), 5000000000.0f);
    EXPECT_EQ(d.getJsonInt(json, "int", 9), 3);
    // A null member counts as absent for the typed getters and gives the default 9, although
    // hasJsonMember() below reports the same member as present.
    EXPECT_EQ(d.getJsonInt(json, "nothing", 9), 9);
    EXPECT_EQ(d.getJsonInt(json, "missing", 9), 9);
    EXPECT_EQ(d.getJsonInt(json, "dup", 9), 1);  // the first member of a name
    // The number 1 is neither JSON true nor absent. The default here is true, so the result false
    // proves that the member was found and judged by its type.
    EXPECT_FALSE(d.getJsonBool(json, "one", true));
    EXPECT_TRUE(d.getJsonBool(json, "yes", false));
    EXPECT_FALSE(d.getJsonBool(json, "no", true));
    EXPECT_TRUE(d.getJsonBool(json, "missing", true));
    EXPECT_TRUE(d.getJsonBool(json, "nothing", true));
    EXPECT_STREQ(d.getJsonString(json, "text", nullptr), "hi");
    // The default comes back as given, so a caller passing nullptr must be ready to get nullptr.
    EXPECT_EQ(d.getJsonString(json, "nothing", nullptr), nullptr);
    EXPECT_TRUE(d.hasJsonMember(json, "nothing"));
    // A null member and a missing one both yield a value that isJsonValid() rejects, so callers
    // need one check for the two.
    EXPECT_FALSE(d.isJsonValid(d.getJsonObject(json, "nothing")));
    EXPECT_FALSE(d.isJsonValid(d.getJsonObject(json, "missing")));
    // The count is 4 because the null at index 1 is included. Indices therefore match the
    // positions in the text, and the null element falls back to the default when read.
    EXPECT_EQ(d.getJsonArrayCount(json, "list", 0), 4);
    EXPECT_EQ(d.getJsonArrayCount(json, "missing", 0), 0);
    EXPECT_EQ(d.getJsonArrayFloat(json, "list", 0, 7), 1.5f);
    EXPECT_EQ(d.getJsonArrayFloat(json, "list", 1, 7), 7.0f);
    EXPECT_STREQ(d.getJsonArrayString(json, "list", 2, nullptr), "a");
    EXPECT_STREQ(d.getJsonArrayString(json, "list", 1, "d"), "d");
    // Element 3 is the object {"k": 2}. It is fetched through two different methods, and both must
    // lead to the same member.
    EXPECT_EQ(d.getJsonInt(d.getJsonArrayObject(json, "list", 3), "k", 0), 2);
    EXPECT_EQ(d.getJsonInt(d.getJsonArrayItem(json, "list", 3), "k", 0), 2);
    EXPECT_TRUE(d.hasJsonElement(d.getJsonObject(json, "list"), 3));
    EXPECT_FALSE(d.hasJsonElement(d.getJsonObject(json, "list"), 4));
    // Valid indices of the four-element list are 0 to 3, so -1 has to be refused just like 4.
    EXPECT_FALSE(d.hasJsonElement(d.getJsonObject(json, "list"), -1));
    // An index past the end gives back an invalid value that can still be asked about, so the
    // caller can test the result instead of checking the range first.
    EXPECT_FALSE(d.isJsonValid(d.getJsonElement(d.getJsonObject(json, "list"), 9)));
    // A document that did not parse is a null root.
    rapidjson::Document broken;
    broken.Parse("{");
    const rapidjson::Value null;
    // RapidJSON's own member lookup asserts that its value is an object. These calls show that the
    // dictionary can be asked about a null root and answers with the default or false.
    EXPECT_EQ(d.getJsonInt(null, "int", 4), 4);
    EXPECT_FALSE(d.hasJsonMember(null, "int"));
}

// --- Binary document container -----------------------------------------------------------------

// A document packed from JSON, compressed or stored.
std::vector<uint8_t> pack(const std::string& json, bool compress = true) {
    const docpack::PackResult result = docpack::packDocument(json, compress);
    // gtest's ASSERT macros need a function returning void, so this check does not stop the test.
    // After a failure the caller goes on with whatever bytes the packer returned.
    EXPECT_TRUE(result.ok) << result.error;
    return result.bytes;
}

// Finds a direct child by key and returns the first match, or nullptr when there is none. The
// pointer leads into the tree passed in, so it must not outlive the container that holds it. Many
// checks below dereference it at once, which relies on the key being in the JSON they packed.
const LegacyBinaryNode* child(const LegacyBinaryNode& node, const std::string& key) {
    for (const LegacyBinaryNode& entry : node.children) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

TEST(DocumentContainerTest, StoredAndCompressedBodiesReadAlike) {
    const std::string json = R"({"name": "Hero", "scale": 1.5, "flip": false, "shown": true, "empty": "null",
                                 "parts": [{"bone": "arm"}, 7, "x", [1]], "pose": {"x": 2}, "gone": null})";
    for (bool compress : {false, true}) {
        const std::vector<uint8_t> bytes = pack(json, compress);
        // Each pass needs its own container, since one that has loaded keeps its first tree and
        // would hide the second form.
        studio::DocumentContainer container;
        ASSERT_TRUE(container.load(bytes.data(), bytes.size())) << compress;
        const LegacyBinaryNode& root = container.root();
        EXPECT_EQ(root.type, LegacyBinaryNode::Object);
        // All eight members count, including "gone", whose null value is kept as a node of type
        // Null and not dropped.
        ASSERT_EQ(root.children.size(), 8u);
        EXPECT_EQ(child(root, "name")->value, "Hero");
        EXPECT_EQ(child(root, "name")->type, LegacyBinaryNode::String);
        // Values are held as text, so 1.5 is compared as the string "1.5". The type tells it apart
        // from a JSON string with the same characters.
        EXPECT_EQ(child(root, "scale")->value, "1.5");
        EXPECT_EQ(child(root, "scale")->type, LegacyBinaryNode::Number);
        EXPECT_EQ(child(root, "flip")->type, LegacyBinaryNode::False);
        EXPECT_EQ(child(root, "shown")->type, LegacyBinaryNode::True);
        EXPECT_EQ(child(root, "empty")->value, "");  // a string "null" reads as empty
        EXPECT_EQ(child(root, "gone")->type, LegacyBinaryNode::Null);
        const LegacyBinaryNode* parts = child(root, "parts");
        // The type and size are asserted before indexing, because going on with a shorter list
        // would read past its end.
        ASSERT_EQ(parts->type, LegacyBinaryNode::Array);
        ASSERT_EQ(parts->children.size(), 4u);
        EXPECT_EQ(parts->children[0].type, LegacyBinaryNode::Object);
        EXPECT_EQ(child(parts->children[0], "bone")->value, "arm");
        EXPECT_EQ(parts->children[1].type, LegacyBinaryNode::Number);
        EXPECT_EQ(parts->children[1].value, "7");
        EXPECT_EQ(parts->children[2].value, "x");
        EXPECT_EQ(parts->children[3].type, LegacyBinaryNode::Array);
        EXPECT_EQ(child(*child(root, "pose"), "x")->value, "2");
        // Loading again keeps what was read.
        EXPECT_TRUE(container.load(nullptr, 0));
        EXPECT_EQ(container.root().children.size(), 8u);
    }
}

// The tree read in place holds what the copied one holds, and its texts end where the C library
// expects them to.
void expectSameTree(const studio::DocumentRecord& inPlace, const LegacyBinaryNode& copied, const std::string& path) {
    // The trace spells the way down to the node: "compressed/3/0" is the first child of the fourth
    // child of the root.
    SCOPED_TRACE(path);
    EXPECT_EQ(inPlace.type, copied.type);
    EXPECT_EQ(inPlace.key, copied.key);
    EXPECT_EQ(inPlace.value, copied.value);
    // Reads one character past the text, which is valid only as long as a terminator is kept
    // there. Without it, a C function given data() would run on into the neighbouring bytes.
    EXPECT_EQ(inPlace.value.data()[inPlace.value.size()], '\0');
    // A fatal failure returns from this call alone. It keeps the loop from indexing missing
    // children, while the caller still goes on with the siblings.
    ASSERT_EQ(inPlace.children.size(), copied.children.size());
    for (size_t i = 0; i < copied.children.size(); ++i) {
        expectSameTree(inPlace.children[i], copied.children[i], path + "/" + std::to_string(i));
    }
}

TEST(DocumentContainerTest, TheTreeReadInPlaceIsTheTreeCopied) {
    const std::string json = R"({"name": "Hero", "empty": "null", "flag": "0", "parts": [{"bone": "arm", "z": 3}, 7, [1, [2]]],
                                 "gone": null, "yes": true, "no": false})";
    for (bool compress : {false, true}) {
        const std::vector<uint8_t> bytes = pack(json, compress);
        studio::DocumentContainer container;
        ASSERT_TRUE(container.load(bytes.data(), bytes.size()));
        const studio::DocumentRecord& records = container.records();
        // Compares the two trees of one container with each other, so a reading mistake common to
        // both would pass here. The test above checks the values themselves.
        expectSameTree(records, container.root(), compress ? "compressed" : "stored");
        // Asked again, the same records.
        EXPECT_EQ(&container.records(), &records);
        EXPECT_EQ(container.records().children[0].key.data(), records.children[0].key.data());
    }
    // A container that loaded nothing has an empty tree either way.
    studio::DocumentContainer nothing;
    EXPECT_EQ(nothing.records().type, LegacyBinaryNode::Null);
    EXPECT_TRUE(nothing.records().children.empty());
    // Even with nothing loaded, data() must point at a terminator and not be null, so the empty
    // value can be used as a C string.
    EXPECT_EQ(nothing.records().value.data()[0], '\0');
}

// Header fields and the body of a stored document, to damage.
struct Stored {
    // The whole document, header included: the offsets given to field() and set() count from its
    // first byte.
    std::vector<uint8_t> bytes;
    // Reads four bytes with the lowest first, so 78 56 34 12 gives 0x12345678. The top byte is
    // widened to unsigned before the shift, because 0x80 or more shifted by 24 does not fit in a
    // signed int.
    uint32_t field(size_t at) const {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
    }
    // The inverse of field(). Neither method checks the range, so `at + 3` must lie inside the
    // document.
    void set(size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    // Byte `offset` of the node area.
    size_t node(size_t offset) const { return 88 + field(80) + offset; }
};

// Damage falls into two groups. When the header or the root's place is wrong, load() fails and the
// root stays empty. When the damage lies behind a usable root, load() succeeds and the unreadable
// node becomes an empty one.
TEST(DocumentContainerTest, ABadDocumentReadsAsEmptyAndABadNodeAsAnEmptyNode) {
    const std::string json = R"({"a": "x", "b": {"c": "y"}, "flag": "0"})";
    struct Case {
        const char* what;
        std::function<void(Stored&)> damage;
        bool loads;
    };
    // Several cases sit right at a limit: one byte more than the body has, or a node area starting
    // exactly where the body ends. The huge offsets are ones that could wrap in 32-bit sums, as
    // 0xFFFFFF00 + 0x100 gives 0. The last case overwrites the final terminator of the document.
    const Case cases[] = {
        {"short header", [](Stored& s) { s.bytes.resize(80); }, false},
        {"body longer than the file", [](Stored& s) { s.set(64, s.field(64) + 1); }, false},
        {"root node outside the body", [](Stored& s) { s.set(80, s.field(64)); }, false},
        {"string pool outside the body", [](Stored& s) { s.set(84, 0xFFFFFF00u); }, true},
        {"children outside the body", [](Stored& s) { s.set(s.node(12), 0x7FFFFFF0u); }, true},
        {"object description outside the body", [](Stored& s) { s.bytes[s.node(0)] = 0x70; }, true},
        {"attribute outside its area", [](Stored& s) { s.set(76, 0xFFFFFFF0u); }, true},
        {"a string without its end", [](Stored& s) { s.bytes.back() = 'z'; }, true},
    };
    for (const Case& c : cases) {
        // Packed without compression so that the offsets reach the real nodes and texts, and
        // packed anew so that damage does not add up from case to case.
        Stored stored{pack(json, false)};
        c.damage(stored);
        studio::DocumentContainer container;
        EXPECT_EQ(container.load(stored.bytes.data(), stored.bytes.size()), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(container.root().children.empty()) << c.what;
            EXPECT_TRUE(container.root().key.empty()) << c.what;
        }
    }
    // A bad node among good ones reads as an empty node in its place.
    Stored stored{pack(json, false)};
    // Follows the root by hand. The four bytes at node offset 12 give the offset of its first
    // child in the node area, and nodes are 16 bytes long, so adding 16 reaches the second child,
    // "b". If the field held 16, "b" would start at node offset 32.
    const size_t second = stored.node(stored.field(stored.node(12)) + 16);
    stored.set(second + 8, 0x7FFFFFF0u);  // "b"'s text offset
    studio::DocumentContainer container;
    ASSERT_TRUE(container.load(stored.bytes.data(), stored.bytes.size()));
    // The count stays 3, so readers that find children by index still see "flag" at index 2. The
    // child "c" of the bad node is lost with it.
    ASSERT_EQ(container.root().children.size(), 3u);
    EXPECT_EQ(container.root().children[0].value, "x");
    EXPECT_EQ(container.root().children[1].type, LegacyBinaryNode::Null);
    EXPECT_TRUE(container.root().children[1].children.empty());
    EXPECT_EQ(container.root().children[2].value, "0");
}

TEST(DocumentContainerTest, ACompressedBodyMustInflateToItsStatedSize) {
    const std::vector<uint8_t> good = pack(R"({"a": "x"})");
    struct Case {
        const char* what;
        std::function<void(Stored&)> damage;
    };
    // Field 64 states the inflated size and field 68 the length of the compressed stream. The size
    // must match exactly, so even one byte less is refused. Taking 4 off the stream removes as
    // many bytes as zlib's closing checksum has. Byte 90 is the third of the body that starts at
    // 88, just behind zlib's two-byte header.
    const Case cases[] = {
        {"stated size too large", [](Stored& s) { s.set(64, s.field(64) + 10); }},
        {"stated size too small", [](Stored& s) { s.set(64, s.field(64) - 1); }},
        {"stream cut short", [](Stored& s) { s.set(68, s.field(68) - 4); }},
        {"corrupt stream", [](Stored& s) { s.bytes[90] ^= 0x5A; }},
        {"a size zlib could never reach", [](Stored& s) { s.set(64, 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        // Copies the packed bytes, so `good` stays whole for the next case.
        Stored stored{good};
        c.damage(stored);
        studio::DocumentContainer container;
        EXPECT_FALSE(container.load(stored.bytes.data(), stored.bytes.size())) << c.what;
    }
}

TEST(DocumentContainerTest, NodesNamedMoreOftenThanTheyExistDoNotExpand) {
    // Every node's children are the whole node array: a tree that doubles at each level.
    Stored stored{pack(R"({"a": {"b": "x"}})", false)};
    // The JSON gives three nodes of 16 bytes: the root, "a" and "b". Each is rewritten to claim
    // two children starting at node 0, so the root becomes its own child. Followed blindly, level
    // 30 alone would hold over a thousand million nodes, and the tree would never end.
    for (size_t at = 0; at < 3; ++at) {
        stored.bytes[stored.node(at * 16 + 4)] = 2;
        stored.set(stored.node(at * 16 + 12), 0);
    }
    studio::DocumentContainer container;
    // The document still loads, but both forms of the tree must come back empty instead of
    // growing.
    ASSERT_TRUE(container.load(stored.bytes.data(), stored.bytes.size()));
    EXPECT_TRUE(container.root().children.empty());
    EXPECT_TRUE(container.root().key.empty());
    EXPECT_TRUE(container.records().children.empty());
}

}  // namespace studiotest_components

namespace studiotest_components {

// Takes the container path from end to end: a packed file is loaded, one of its nodes is handed to
// the audio component, and the name and loop flag are read back.
TEST(DocumentContainerTest, APackedAudioDescriptionSetsUpTheComponent) {
    const ax::Data data =
        ax::FileUtils::getInstance()->getDataFromFile(VANDREL_PACKED_DOCUMENTS "background-audio.lyb");
    studio::DocumentContainer container;
    ASSERT_TRUE(container.load(data.getBytes(), data.getSize()));
    const LegacyBinaryNode* component = child(container.root(), "component");
    // Asserted because a null node would leave the description below with neither form set.
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(child(container.root(), "note")->value, "");
    auto* audio = studio::ComAudio::create();
    // The description borrows the node from the container, which therefore has to stay alive until
    // serialize() has returned.
    studio::ComAudio::Description description{nullptr, component};
    EXPECT_TRUE(audio->serialize(&description));
    EXPECT_EQ(audio->getName(), "music");
    EXPECT_TRUE(audio->isLoop());
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace studiotest_components
