/*
 * Checks that equal texts intern to the same handle, so handles can be compared instead of texts,
 * and that JSON strings go through the same pool.
 */
#include "utils/StringPool.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using vdl::utils::StringPool;

TEST(StringPoolTest, EqualTextsShareOneStableHandle)
{
    StringPool::Handle first = StringPool::intern("infantry");
    EXPECT_EQ(StringPool::internCString("infantry"), first);
    std::string copy = "infantry";
    EXPECT_EQ(StringPool::intern(copy), first);
    // A thousand new entries make the pool grow; the earlier handle must survive that unchanged.
    for (int i = 0; i < 1000; ++i)
        StringPool::intern("name " + std::to_string(i));
    EXPECT_EQ(StringPool::intern("infantry"), first);
    EXPECT_STREQ(StringPool::c_str(first), "infantry");
    EXPECT_NE(StringPool::intern("cavalry"), first);
    std::ostringstream out;
    out << first;
    EXPECT_EQ(out.str(), "infantry");
}

TEST(StringPoolTest, InternsJsonMembersAndArrays)
{
    rapidjson::Document d;
    d.Parse(R"({"art": "hussar", "n": 3, "list": ["a", 1, "b", null]})");
    EXPECT_EQ(StringPool::internMember(d, "art"), StringPool::intern("hussar"));
    // A member that is not a string gives null, just like a missing one.
    EXPECT_EQ(StringPool::internMember(d, "n"), nullptr);
    EXPECT_EQ(StringPool::internMember(d, "missing"), nullptr);
    std::vector<StringPool::Handle> handles{StringPool::intern("first")};
    StringPool::internStringArray(d["list"], handles);
    // New handles are appended after those already there, and the 1 and the null are skipped.
    EXPECT_EQ(handles, (std::vector<StringPool::Handle>{StringPool::intern("first"), StringPool::intern("a"),
                                                        StringPool::intern("b")}));
    // A value that is not an array adds nothing.
    StringPool::internStringArray(d["art"], handles);
    EXPECT_EQ(handles.size(), 3u);
}

} // namespace
