// The loader's slice for the bar and text readers: the input picks one of them and fills the
// fields of its options table (present or not, any value of the field's kind), and the layout
// file around it goes through the scene loader. Whatever the fields hold, the file is either
// refused by the verifier or built without a fault.
#include "../../QuietFuzzing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Data.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "studio/LayoutFormat.h"
#include "studio/SceneLoader.h"

namespace fuzz_bar_text_tables {

namespace format = studio::format;

// The input read as a stream of choices; past its end every choice is 0.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    // Past the end _at stays put and 0 comes back, so a short input still gives a complete file:
    // each later presence byte reads as absent.
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    // Builds the value high byte first: 00 00 01 02 gives 258. If the input ends after a single
    // 01, the missing low bytes read as 0 and the result is 0x01000000.
    int32_t number() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | byte();
        return static_cast<int32_t>(value);
    }
    // Takes 0 to 23 bytes, whatever they are; when the input runs out inside the text, the rest is
    // filled with NUL characters.
    std::string text() {
        const size_t length = byte() % 24;
        std::string value;
        for (size_t i = 0; i < length; ++i) value.push_back(static_cast<char>(byte()));
        return value;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// Names the choices lean on: files and frames that exist in some runs, markup, fonts.
const char* const kTexts[] = {"", "RichText", "<b>bold</b>", "<b>open", "ui/none.png", "fonts/dejavu-sans-24.fnt",
                              "0", "\n", "two\nlines"};

// Choices below 200 wrap around the nine fixed texts, so 10 gives 10 % 9 = 1, "RichText"; 200 to
// 255 read free text from the input instead.
std::string pickText(Choices& in) {
    const uint8_t choice = in.byte();
    return choice < 200 ? std::string(kTexts[choice % std::size(kTexts)]) : in.text();
}

const char* const kTypes[] = {"LoadingBar", "Slider", "RichText", "TextField", "TextFieldEx", "TextBMFont", "TextAtlas"};

flatbuffers::Offset<flatbuffers::Table> resource(flatbuffers::FlatBufferBuilder& builder, Choices& in) {
    // Braced initialisation runs left to right, so the two texts and the number take their bytes
    // in a fixed order. The last value ranges from -1 to 2.
    format::ResourceValues values{pickText(in), pickText(in), static_cast<int32_t>(in.byte() % 4) - 1};
    return format::writeResourceData(builder, values);
}

flatbuffers::Offset<flatbuffers::Table> common(flatbuffers::FlatBufferBuilder& builder, Choices& in) {
    format::WidgetOptionsValues values;
    values.name = "it";
    // The remainder keeps the sign of number(), so each side lies between -4095 and 4095 and
    // negative sizes are tried too.
    values.size = {static_cast<float>(in.number() % 4096), static_cast<float>(in.number() % 4096)};
    values.ignoreSize = (in.byte() & 1) != 0;
    values.alpha = in.byte();
    return format::writeWidgetOptions(builder, values, true);
}

template <typename S>
void addStruct(flatbuffers::FlatBufferBuilder& builder, int field, Choices& in) {
    // The struct is filled from raw bytes, so its float members can be NaN, infinite or negative.
    // Structs are stored inline, so this may only be called while the table is open.
    uint8_t bytes[sizeof(S)];
    for (uint8_t& b : bytes) b = in.byte();
    S value;
    std::memcpy(&value, bytes, sizeof value);
    builder.AddStruct(format::slot(field), &value);
}

// The options table of the reader of `type`, each field of its list present or not.
flatbuffers::Offset<flatbuffers::Table> options(flatbuffers::FlatBufferBuilder& builder, const format::TableSpec& spec,
                                                Choices& in) {
    struct Offset {
        int number;
        flatbuffers::uoffset_t offset;
    };
    // FlatBuffers does not allow strings or tables to be created while another table is open. This
    // first pass therefore writes them ahead of StartTable and keeps their offsets; the second
    // pass adds the inline values.
    std::vector<Offset> offsets;
    std::vector<int> present;
    for (const format::FieldSpec& field : spec.fields) {
        if (in.byte() == 0) {
            continue;  // absent
        }
        present.push_back(field.number);
        if (field.kind == format::FieldKind::String) {
            offsets.push_back({field.number, builder.CreateString(pickText(in)).o});
        } else if (field.kind == format::FieldKind::Table) {
            // The kind of child table is told by the address of its spec, so anything other than
            // kWidgetOptions is written as resource data.
            const auto table = field.table == &format::kWidgetOptions ? common(builder, in) : resource(builder, in);
            offsets.push_back({field.number, table.o});
        }
    }
    const auto start = builder.StartTable();
    for (const Offset& offset : offsets) {
        builder.AddOffset(format::slot(offset.number), flatbuffers::Offset<void>(offset.offset));
    }
    // Scalar bytes are read only here, after the presence bytes and texts of the whole list, so
    // changing this order changes what existing inputs mean.
    for (const format::FieldSpec& field : spec.fields) {
        if (std::find(present.begin(), present.end(), field.number) == present.end()) {
            continue;
        }
        switch (field.kind) {
            case format::FieldKind::Bool:
            case format::FieldKind::UInt8:
                // A value equal to the default 0 is not stored by AddElement, so a field marked
                // present whose byte is 0 still reads as absent.
                builder.AddElement<uint8_t>(format::slot(field.number), in.byte(), 0);
                break;
            case format::FieldKind::Int32:
                builder.AddElement<int32_t>(format::slot(field.number), in.number(), 0);
                break;
            case format::FieldKind::Float: {
                // The bits are copied rather than converted, which reaches every float pattern:
                // 0x3F800000 becomes 1.0, and NaN and infinities occur as well.
                const int32_t bits = in.number();
                float value = 0;
                std::memcpy(&value, &bits, sizeof value);
                builder.AddElement<float>(format::slot(field.number), value, 0);
                break;
            }
            case format::FieldKind::Struct:
                // The struct type is picked by size alone; a size matching none of the three adds
                // nothing and takes no input bytes.
                if (field.size == sizeof(format::ColorBytes)) {
                    addStruct<format::ColorBytes>(builder, field.number, in);
                } else if (field.size == sizeof(format::Vec2Value)) {
                    addStruct<format::Vec2Value>(builder, field.number, in);
                } else if (field.size == sizeof(format::CapInsets)) {
                    addStruct<format::CapInsets>(builder, field.number, in);
                }
                break;
            default:
                break;
        }
    }
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

}  // namespace fuzz_bar_text_tables

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_bar_text_tables;
  if (size > 4096) return 0;
  ax::setLogOutput(static_cast<ax::LogLevel>(5), false);
  Choices in(data, size);
  const char* type = kTypes[in.byte() % std::size(kTypes)];
  ax::SceneLoader* loader = ax::SceneLoader::getInstance();
  const format::TableSpec* spec = loader->optionsSpecFor(type, "");
  if (!spec) return 0;
  flatbuffers::FlatBufferBuilder builder;
  const auto table = options(builder, *spec, in);
  // The file is built from the leaves up: options table and class name, then the node tree, then
  // the version, then the root that refers to them.
  const auto name = builder.CreateString(type);
  const auto treeStart = builder.StartTable();
  builder.AddOffset(format::slot(format::node_tree::classname), name);
  builder.AddOffset(format::slot(format::node_tree::options), table);
  const auto tree = flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(treeStart));
  const auto version = builder.CreateString(ax::SceneLoader::VERSION);
  const auto start = builder.StartTable();
  builder.AddOffset(format::slot(format::scene_file::version), version);
  builder.AddOffset(format::slot(format::scene_file::nodeTree), tree);
  builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
  ax::Data buffer;
  std::memcpy(buffer.resize(builder.GetSize()), builder.GetBufferPointer(), builder.GetSize());
  // A std::logic_error counts as an accepted outcome; any other exception type escapes and ends
  // the run as a failure.
  try {
    if (ax::Node* root = loader->createNodeFromBinaryData(buffer)) {
      root->retain();
      root->release();
    }
  } catch (const std::logic_error&) {
  }
  // Reached after a caught exception too, so autoreleased objects do not pile up from one input to
  // the next.
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
