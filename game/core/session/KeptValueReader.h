// Reads one member of a saved game (the computer players' memory, the kind of battle, a section
// such as the event log) into a document during the state's own parse, keeping no more of it than
// its owner takes back. A saved game comes from anywhere: a member of a million elements costs the
// reader what its shape keeps, not what the file holds.
#pragma once

#include "utils/JsonHandler.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace core {

// How much of a member is kept. Arrays keep their latest elements (a log's newest lines), objects
// their first members (a look-up finds a repeated name's first value); values nested deeper than
// `depth` are left out. A member that would still keep more than `values` values at once is not
// kept at all: it reads as missing, as in a saved game from before it was written, with a warning.
struct KeptShape {
    uint32_t latestElements = 0;
    uint32_t members = 0;
    uint32_t depth = 0;
    uint64_t values = 0;
};

class KeptValueReader final : public vdl::utils::JsonHandler {
public:
    // `member` names the member in the warning over one too large to keep.
    KeptValueReader(rapidjson::Document& target, const KeptShape& shape, std::string member);
    ~KeptValueReader() override;

    bool onNull() override;
    bool onBool(bool value) override;
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;
    bool onInt64(int64_t value) override;
    bool onUint64(uint64_t value) override;
    bool onDouble(double value) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onStartObject() override;
    bool onStartArray() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onEndArray(uint32_t elementCount) override;
    bool childFinished(vdl::utils::JsonHandler*) override { return true; }
    std::string name() const override { return "KeptValueReader"; }
    void abandon() override;

private:
    // Values under construction free what they drop (a ring's oldest element, say), unlike the
    // target's pool, which keeps every allocation until the document goes.
    using Value = rapidjson::GenericValue<rapidjson::UTF8<>, rapidjson::CrtAllocator>;
    struct Kept {
        Value value;
        uint64_t count; // values in `value`, itself included
    };
    struct Open {
        bool object;
        std::deque<Kept> elements;     // an array's latest elements
        std::vector<Value> names;      // an object's kept names, one per element
        Value pendingName;             // null: the member being read is left out
        bool nameRead = false;
        uint64_t count = 1;            // values kept in this one's finished children, itself included
    };

    bool add(Value&& value);
    bool open(bool object);
    bool close();
    // Whether the next value of the innermost open value is left out (past the shape).
    bool leavesNextOut() const;
    // Counts a value made; false when the member has grown past its shape (it is then dropped).
    bool keepOne();
    // A value finished: into its open parent, or as the member's value.
    void place(Kept&& kept);
    // A value left out has ended.
    void leftOut();
    void finish(Value&& value);

    rapidjson::Document& m_target;
    KeptShape m_shape;
    std::string m_member;
    rapidjson::CrtAllocator m_allocator;
    std::vector<Open> m_open;
    // Nesting inside a value being left out; 0 while keeping.
    uint32_t m_skipDepth = 0;
    uint64_t m_kept = 0;
    bool m_tooLarge = false;
    bool m_haveValue = false;
};

} // namespace core
