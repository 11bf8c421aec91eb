/*
 * Checks a pool that moves records between an active and a free list while a cursor walks the
 * active one. The main promise is that releasing the record under the cursor neither skips nor
 * repeats a neighbour. Records are named by letters, so the contents and order of both lists can
 * be compared as short strings.
 */
#include "particle3d/DataPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace datapooltest {

struct Record {
    char name;
};

using Pool = ax::DataPool<Record>;

std::string names(const Pool::List& list) {
    std::string out;
    for (const Record* record : list) out += record->name;
    return out;
}

// A pool whose records A, B, C are active and D free.
struct Filled {
    // takeFree takes from the front of the free list and appends to the active one, which leaves D
    // as the free record.
    Filled() {
        for (char name : {'A', 'B', 'C', 'D'}) pool.addFree(new Record{name});
        for (int i = 0; i < 3; ++i) pool.takeFree();
    }
    // The records were made with new and handed to the pool, so they are given up here through
    // deleteAll.
    ~Filled() { pool.deleteAll(); }
    Pool pool;
};

TEST(DataPool, ReleasingUnderTheCursorSkipsNothing) {
    struct Case {
        int steps;         // next calls after first before the release
        char afterNext;    // what the following next returns (0: null)
        const char* active;
        const char* free;
    };
    // With one step the cursor is on B: releasing it leaves "AC", puts B behind D, and the
    // following next gives C. Releasing the last record makes next return null.
    const Case cases[] = {
        {0, 'B', "BC", "DA"},
        {1, 'C', "AC", "DB"},
        {2, 0, "AB", "DC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Filled filled;
        filled.pool.first();
        for (int i = 0; i < c.steps; ++i) filled.pool.next();
        filled.pool.releaseCurrent();
        const Record* following = filled.pool.next();
        EXPECT_EQ(following ? following->name : 0, c.afterNext);
        EXPECT_EQ(names(filled.pool.getActiveDataList()), c.active);
        EXPECT_EQ(names(filled.pool.getUnActiveDataList()), c.free);
    }
}

TEST(DataPool, ReleaseEveryRecordWhileWalking) {
    Filled filled;
    std::string seen;
    for (Record* record = filled.pool.first(); record; record = filled.pool.next()) {
        seen += record->name;
        filled.pool.releaseCurrent();
    }
    // Released records join the free list at the back in walking order, behind D.
    EXPECT_EQ(seen, "ABC");
    EXPECT_EQ(names(filled.pool.getUnActiveDataList()), "DABC");
}

TEST(DataPool, TakeReleaseAllAndEmptyPools) {
    Filled filled;
    ASSERT_NE(filled.pool.takeFree(), nullptr);  // D
    EXPECT_EQ(filled.pool.takeFree(), nullptr);
    EXPECT_EQ(names(filled.pool.getActiveDataList()), "ABCD");
    filled.pool.releaseAll();
    EXPECT_EQ(names(filled.pool.getUnActiveDataList()), "ABCD");
    EXPECT_EQ(filled.pool.first(), nullptr);
    EXPECT_EQ(filled.pool.next(), nullptr);
    Pool empty;
    EXPECT_EQ(empty.takeFree(), nullptr);
    EXPECT_EQ(empty.first(), nullptr);
    // With no current record a release does nothing, and the walk stays at its end.
    empty.releaseCurrent();
    EXPECT_EQ(empty.next(), nullptr);
}

}  // namespace datapooltest
