// Each reader on tables of its own type with random fields: the input names a node type (text up
// to the first NUL); the rest of it decides, field by field of that reader's field list, whether
// a field is written and with what value (nested tables, lists and node trees included). The
// layout file built round the table goes through the loader: refused by the verifier, or built
// without reading outside it. Each reader's seeds are its slice of the corpus.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "LoadLayout.h"
#include "base/Data.h"
#include "base/Log.h"
#include "studio/LayoutFormat.h"
#include "studio/SceneLoader.h"

namespace reader_tables_fuzz {

namespace format = studio::format;

// The input's bytes, read one after the other; zeros once they run out.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    uint8_t next() { return _at < _size ? _data[_at++] : 0; }
    uint32_t next32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | next();
        }
        return value;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

template <size_t N>
struct alignas(4) RawStruct {
    uint8_t bytes[N];
};

// The node types whose trees a NodeTree field may hold.
constexpr const char* kTreeTypes[] = {"Layout", "Text", "Node", "Button"};

flatbuffers::Offset<flatbuffers::Table> writeTable(flatbuffers::FlatBufferBuilder& builder, const format::TableSpec& spec,
                                                   Bytes& in, int depth);

flatbuffers::Offset<flatbuffers::String> writeString(flatbuffers::FlatBufferBuilder& builder, Bytes& in) {
    std::string text(in.next() % 12, ' ');
    for (char& c : text) {
        c = static_cast<char>(in.next());
    }
    return builder.CreateString(text);
}

// A node tree of the type, without children, holding the options (when not null).
flatbuffers::Offset<flatbuffers::Table> writeTreeOf(flatbuffers::FlatBufferBuilder& builder, std::string_view type,
                                                    flatbuffers::Offset<flatbuffers::Table> options) {
    const auto className = builder.CreateString(type);
    const auto children = builder.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::Table>>());
    const auto holderStart = builder.StartTable();
    if (!options.IsNull()) {
        builder.AddOffset(format::slot(0), options);
    }
    const auto holder = flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(holderStart));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(format::node_tree::classname), className);
    builder.AddOffset(format::slot(format::node_tree::children), children);
    builder.AddOffset(format::slot(format::node_tree::options), holder);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

flatbuffers::Offset<flatbuffers::Table> writeTree(flatbuffers::FlatBufferBuilder& builder, Bytes& in, int depth) {
    const char* type = kTreeTypes[in.next() % std::size(kTreeTypes)];
    const format::TableSpec* spec = ax::SceneLoader::getInstance()->optionsSpecFor(type, "");
    flatbuffers::Offset<flatbuffers::Table> options;
    if (spec && depth < 4) {
        options = writeTable(builder, *spec, in, depth + 1);
    }
    return writeTreeOf(builder, type, options);
}

void addStruct(flatbuffers::FlatBufferBuilder& builder, int field, uint16_t size, Bytes& in) {
    auto fill = [&](auto value) {
        for (uint8_t& b : value.bytes) {
            b = in.next();
        }
        builder.AddStruct(format::slot(field), &value);
    };
    switch (size) {
    case 4: fill(RawStruct<4>{}); break;
    case 8: fill(RawStruct<8>{}); break;
    case 12: fill(RawStruct<12>{}); break;
    default: fill(RawStruct<16>{}); break;
    }
}

// One table of `spec`: each field written when the next byte says so (a required field more often),
// its offsets made first, then the table itself.
flatbuffers::Offset<flatbuffers::Table> writeTable(flatbuffers::FlatBufferBuilder& builder, const format::TableSpec& spec,
                                                   Bytes& in, int depth) {
    using K = format::FieldKind;
    std::vector<bool> present(spec.fields.size());
    std::vector<flatbuffers::uoffset_t> offsets(spec.fields.size(), 0);
    for (size_t i = 0; i < spec.fields.size(); ++i) {
        const format::FieldSpec& field = spec.fields[i];
        const uint8_t chance = in.next();
        present[i] = field.required ? chance < 240 : chance < 128;
        if (!present[i]) {
            continue;
        }
        switch (field.kind) {
        case K::String:
            offsets[i] = writeString(builder, in).o;
            break;
        case K::Table:
            offsets[i] = depth < 6 && field.table ? writeTable(builder, *field.table, in, depth + 1).o
                                                  : builder.EndTable(builder.StartTable());
            break;
        case K::StringList: {
            std::vector<flatbuffers::Offset<flatbuffers::String>> strings(in.next() % 3);
            for (auto& s : strings) {
                s = writeString(builder, in);
            }
            offsets[i] = builder.CreateVector(strings).o;
            break;
        }
        case K::TableList: {
            std::vector<flatbuffers::Offset<flatbuffers::Table>> tables(depth < 6 ? in.next() % 3 : 0);
            for (auto& t : tables) {
                t = writeTable(builder, *field.table, in, depth + 1);
            }
            offsets[i] = builder.CreateVector(tables).o;
            break;
        }
        case K::NodeTree:
            offsets[i] = writeTree(builder, in, depth).o;
            break;
        case K::NodeTreeList: {
            std::vector<flatbuffers::Offset<flatbuffers::Table>> trees(depth < 4 ? in.next() % 2 : 0);
            for (auto& t : trees) {
                t = writeTree(builder, in, depth);
            }
            offsets[i] = builder.CreateVector(trees).o;
            break;
        }
        default:
            break;
        }
    }
    const auto start = builder.StartTable();
    for (size_t i = 0; i < spec.fields.size(); ++i) {
        if (!present[i]) {
            continue;
        }
        const format::FieldSpec& field = spec.fields[i];
        const auto at = format::slot(field.number);
        switch (field.kind) {
        case K::Bool:
            builder.AddElement<uint8_t>(at, in.next() & 1, 2);
            break;
        case K::UInt8:
            builder.AddElement<uint8_t>(at, in.next(), 0);
            break;
        case K::Int32:
            // Mostly small numbers, which reach the readers' cases, sometimes any.
            builder.AddElement<int32_t>(at, static_cast<int32_t>(in.next() < 200 ? in.next() % 8 : in.next32()), 1 << 30);
            break;
        case K::Float: {
            const uint32_t bits = in.next32();
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            builder.AddElement<float>(at, value, 1e30F);
            break;
        }
        case K::Struct:
            addStruct(builder, field.number, field.size, in);
            break;
        default:
            builder.AddOffset(at, flatbuffers::Offset<void>(offsets[i]));
            break;
        }
    }
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

}  // namespace reader_tables_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reader_tables_fuzz;
  if (size > (1u << 16)) return 0;
  ax::setLogOutput(static_cast<ax::LogLevel>(5), false);
  const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  if (!nul) return 0;
  const std::string type(reinterpret_cast<const char*>(data), static_cast<size_t>(nul - data));
  const format::TableSpec* spec = ax::SceneLoader::getInstance()->optionsSpecFor(type, "");
  if (!spec) return 0;
  Bytes in(nul + 1, size - static_cast<size_t>(nul + 1 - data));
  flatbuffers::FlatBufferBuilder builder;
  const auto options = writeTable(builder, *spec, in, 0);
  const auto tree = writeTreeOf(builder, type, options);
  const auto version = builder.CreateString(ax::SceneLoader::VERSION);
  const auto fileStart = builder.StartTable();
  builder.AddOffset(format::slot(format::scene_file::version), version);
  builder.AddOffset(format::slot(format::scene_file::nodeTree), tree);
  builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(fileStart)));
  ax::Data buffer;
  std::memcpy(buffer.resize(builder.GetSize()), builder.GetBufferPointer(), builder.GetSize());
  studio_fuzz::loadLayout(buffer);
  return 0;
}
