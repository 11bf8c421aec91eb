// Armature data reading speed: one set of armatures, animations and textures of about 1 MB of
// JSON read in each of the three forms (JSON text, the XML form beside pugixml's own parse of the
// same text, and the binary document packed from the JSON), registered with the data manager.
// The data is dropped again outside the measured reading. Both sides run on memory the process
// already holds (see support/WarmMemory.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <pugixml.hpp>
#include <rapidjson/document.h>

#include "DocumentPacker.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "studio/ArmatureDataManager.h"
#include "studio/DataReaderHelper.h"
#include "studiolegacy/LegacyForms.h"
#include "studio/DocumentContainer.h"
#include "support/SideBySide.h"
#include "support/WarmMemory.h"

namespace {

// The sizes multiply: 20 armatures of 30 bones in 3 movements of 5 frames make 9000 key frames,
// which are the bulk of the text. The movement length of 40 written in both forms equals 5 frames
// of 8, so it has to change along with kFrames.
constexpr int kArmatures = 20;
constexpr int kBones = 30;
constexpr int kMovements = 3;
constexpr int kFrames = 5;

// A namespace constant so that the call is made during static initialisation, before a benchmark
// allocates anything.
const bool warmMemory = benchsupport::keepFreedMemory();

// The key that ties reading to dropping: info() registers the data under it and drop() removes
// what is registered under it, so both must use the same string.
const std::string kFile = "bench/armature";

// Six significant digits without trailing zeros, so 40.25 stays "40.25" and 5.0 becomes "5". Zero
// times a negative factor comes out as "-0", which is still a valid JSON number.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The same armatures in the JSON form (version 0.2: key frames carry durations) ...
std::string jsonText() {
    std::string json = R"({"content_scale": 1, "armature_data": [)";
    for (int a = 0; a < kArmatures; ++a) {
        json += std::string(a ? "," : "") + R"({"": 0, "version": 0.2, "name": "armature)" + std::to_string(a) +
                R"(", "bone_data": [)";
        // The bones form a tree in which bone b hangs from bone b / 2: bones 2 and 3 from bone 1,
        // bone 29 from bone 14. A parent thus comes before its children in the list, and bone 0,
        // the root, gets an empty parent name.
        for (int b = 0; b < kBones; ++b) {
            json += std::string(b ? "," : "") + R"({"name": "bone)" + std::to_string(b) + R"(", "parent": ")" +
                    (b ? "bone" + std::to_string(b / 2) : "") + R"(", "z": )" + std::to_string(b) +
                    R"(, "display_data": [{"name": "skin)" + std::to_string(b) + R"(.png", "displayType": 0}]})";
        }
        json += "]}";
    }
    json += R"(], "animation_data": [)";
    // The names repeat those of the armatures above, and the bone names those of their bones,
    // which is how an animation is matched to its armature.
    for (int a = 0; a < kArmatures; ++a) {
        json += std::string(a ? "," : "") + R"({"name": "armature)" + std::to_string(a) + R"(", "mov_data": [)";
        for (int m = 0; m < kMovements; ++m) {
            json += std::string(m ? "," : "") + R"({"name": "move)" + std::to_string(m) +
                    R"(", "dr": 40, "to": 6, "drTW": 40, "lp": true, "mov_bone_data": [)";
            for (int b = 0; b < kBones; ++b) {
                json += std::string(b ? "," : "") + R"({"name": "bone)" + std::to_string(b) + R"(", "frame_data": [)";
                for (int f = 0; f < kFrames; ++f) {
                    // For bone 3 and frame 2 this writes x 5.75, y -5, kX 0.02 and kY 0.04, so
                    // values differ between frames and the number parsing is not fed one constant.
                    json += std::string(f ? "," : "") + R"({"dr": 8, "x": )" + number(b * 1.25 + f) + R"(, "y": )" +
                            number(f * -2.5) + R"(, "kX": )" + number(0.01 * f) + R"(, "kY": )" + number(0.02 * f) +
                            R"(, "cX": 1, "cY": 1.05, "z": )" + std::to_string(b) + R"(, "twE": 0, "dI": 0})";
                }
                json += "]}";
            }
            json += "]}";
        }
        json += "]}";
    }
    json += R"(], "texture_data": [)";
    // One texture entry for each skin name. The armatures all use the same 30 skins, so this list
    // does not grow with kArmatures.
    for (int b = 0; b < kBones; ++b) {
        json += std::string(b ? "," : "") + R"({"name": "skin)" + std::to_string(b) +
                R"(.png", "pX": 0.5, "pY": 0.25, "contour_data": [{"vertex": [{"x": 0, "y": 0}, {"x": 16, "y": 0}, {"x": 16, "y": 16}]}]})";
    }
    return json + "]}";
}

// ... and in the XML form, child bones' frames given in their parents' frames.
std::string xmlText() {
    std::string xml = R"(<skeleton version="2.0"><armatures>)";
    for (int a = 0; a < kArmatures; ++a) {
        xml += R"(<armature name="armature)" + std::to_string(a) + R"(">)";
        for (int b = 0; b < kBones; ++b) {
            // Bone 0 leaves the parent attribute out altogether. The pieces share their quotes:
            // the text before z closes whichever attribute came last, the name for bone 0 and the
            // parent for the others.
            xml += R"(<b name="bone)" + std::to_string(b) + (b ? R"(" parent="bone)" + std::to_string(b / 2) : std::string()) +
                   R"(" z=")" + std::to_string(b) + R"("><d name="skin)" + std::to_string(b) + R"(.png"/></b>)";
        }
        xml += "</armature>";
    }
    xml += "</armatures><animations>";
    for (int a = 0; a < kArmatures; ++a) {
        xml += R"(<animation name="armature)" + std::to_string(a) + R"(">)";
        for (int m = 0; m < kMovements; ++m) {
            xml += R"(<mov name="move)" + std::to_string(m) + R"(" dr="40" to="6" drTW="40" lp="1">)";
            for (int b = 0; b < kBones; ++b) {
                xml += R"(<b name="bone)" + std::to_string(b) + R"(">)";
                for (int f = 0; f < kFrames; ++f) {
                    xml += R"(<f dr="8" stage_x=")" + number(b * 1.25 + f) + R"(" stage_y=")" + number(f * -2.5) +
                           R"(" kX=")" + number(0.5 * f) + R"(" kY=")" + number(1.0 * f) + R"(" cX="1" cY="1.05" z=")" +
                           std::to_string(b) + R"(" twE="0" dI="0"/>)";
                }
                xml += "</b>";
            }
            xml += "</mov>";
        }
        xml += "</animation>";
    }
    xml += "</animations><TextureAtlas>";
    for (int b = 0; b < kBones; ++b) {
        // The pivot is in pixels here, with y counted downwards: 8 / 16 is 0.5 and (16 - 12) / 16
        // is 0.25, the fractions the JSON form gives. The contour's -16 is the JSON form's 16 for
        // the same reason.
        xml += R"(<SubTexture name="skin)" + std::to_string(b) +
               R"(.png" width="16" height="16" stage_pX="8" stage_pY="12"><con><con_vt x="0" y="0"/><con_vt x="16" y="0"/><con_vt x="16" y="-16"/></con></SubTexture>)";
    }
    return xml + "</TextureAtlas></skeleton>";
}

// Made anew for every read, so that nothing a reader stores in it carries over to the next one.
studio::DataReaderHelper::DataInfo info() {
    studio::DataReaderHelper::DataInfo data;
    data.filename = kFile;
    return data;
}

// Removing the file's entry gives up the manager's hold on the data, and clearing the pool gives
// up the autoreleased references. No director loop runs in these benchmarks to drain the pool, so
// without this the objects would pile up from read to read.
void drop() {
    studio::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kFile);
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Beside RapidJSON's own parse of the same text, for scale.
void BM_ReadJsonOneMegabyte(benchmark::State& state) {
    const std::string text = jsonText();
    // The sides capture the text by reference and read it again in each pass. That works because
    // RapidJSON's Parse() on a const buffer leaves the text as it was, unlike its in-place
    // parsing.
    benchsupport::sideBySide(state, {
        {"reader",
         [&] {
             auto data = info();
             studio::DataReaderHelper::addDataFromJsonCache(text, data);
         }},
        {"rapidjson",
         [&] {
             rapidjson::Document document;
             document.Parse(text.data(), text.size());
             benchmark::DoNotOptimize(document.IsObject());
         }},
        {"drop", [] { drop(); }},
    });
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadJsonOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_ReadXmlBesidePugixml(benchmark::State& state) {
    const std::string text = xmlText();
    // load_buffer() parses a copy of its own, so the same text serves every pass, and pugixml's
    // time includes that copy.
    benchsupport::sideBySide(state, {
        {"reader",
         [&] {
             auto data = info();
             studio::LegacyForms::addDataFromXmlCache(text, data);
         }},
        {"pugixml",
         [&] {
             pugi::xml_document document;
             benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
         }},
        {"drop", [] { drop(); }},
    });
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadXmlBesidePugixml)->Unit(benchmark::kMillisecond);

// Beside what the container alone takes: the body inflated and its tree read in place.
void BM_ReadBinary(benchmark::State& state) {
    // Packed once, before either side runs, so the cost of packing and of generating the JSON is
    // in neither time.
    const docpack::PackResult packed = docpack::packDocument(jsonText());
    benchsupport::sideBySide(state, {
        {"reader",
         [&] {
             auto data = info();
             studio::LegacyForms::addDataFromBinaryCache(packed.bytes.data(), packed.bytes.size(), data);
         }},
        {"container",
         [&] {
             studio::DocumentContainer container;
             container.load(packed.bytes.data(), packed.bytes.size());
             benchmark::DoNotOptimize(container.records().children.size());
         }},
        {"drop", [] { drop(); }},
    });
    state.counters["bytes"] = static_cast<double>(packed.bytes.size());
    const uint8_t* header = packed.bytes.data();
    // Puts together four bytes, lowest first: 00 00 10 00 gives 0x00100000, or 1048576. The top
    // byte is widened to unsigned before the shift, as a value of 0x80 or more would otherwise run
    // into the sign bit of an int. The document must be at least 68 bytes long.
    state.counters["body_bytes"] = header[64] | header[65] << 8 | header[66] << 16 | uint32_t(header[67]) << 24;
}
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);

}  // namespace
