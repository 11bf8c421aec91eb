/*
 * Checks how visitFilterTree turns the scores of one filter into a decision, using scripted
 * filters with fixed scores. The walk asks a filter for scores, keeps the marked candidates or
 * else the best-scored ones, and hands them to a child filter. A single survivor is returned
 * without asking further, and a filter without children ends the walk. Results are compared as
 * pointers, so each test keeps its candidate list and expects one of its own entries back, or
 * null.
 */
#include "ai/OrderFilterNode.h"

#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/UnitOrders.h"
#include "game/logic/BattleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ai::Candidate;
using ai::Candidates;

// A filter that writes fixed scores and counts its calls.
struct Scripted final : ai::OrderFilterNode {
    explicit Scripted(std::vector<float> fixed) : scores(std::move(fixed)) {}
    // Stops at the shorter of the two lists, so entries without a fixed score keep the value the
    // walk put there. Scripted({}) therefore writes nothing and expresses no preference.
    void evaluate(const Candidates& candidates, std::vector<float>& out, uint32_t, uint32_t,
                  const staticmodel::World&) override
    {
        ++calls;
        // The copy shares the order pointers, which lets a test find each candidate it was shown
        // in the original list.
        seen = candidates;
        for (std::size_t i = 0; i < out.size() && i < scores.size(); ++i) {
            out[i] = scores[i];
        }
    }
    std::string getName() const override { return "scripted"; }
    std::vector<float> scores;
    Candidates seen;
    int calls = 0;
};

Candidate move(int hex)
{
    return std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(1, hex), orders::Allowance::Within,
        orders::FireAfterMove::Lost, 0);
}
Candidate morph()
{
    return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::MorphOrder>(1));
}
Candidate rangedAttack()
{
    return std::make_shared<orders::PossibleRangedAttack>(
        std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, nullptr), 1.0f, 1.0f, false);
}

// The walk hands the world to the filters and never reads it.
const staticmodel::World& noWorld()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every test.
    static vdl::test::Battle battle(2, 1);
    return *battle.world;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct WalkCase {
    const char* name;
    std::vector<float> scores;
    std::vector<int> passedOn; // candidates the next filter sees (empty: it is not asked)
    int result;                // index of the result when the next filter passes everything on; -1 none
};

TEST(VisitFilterTreeTest, ScoreConventions)
{
    // Take {2, 3, 3, 1}: 2 leads, the first 3 clears it, the second 3 joins, and 1 is dropped, so
    // 1 and 2 go on. Order matters for nearly equal scores: 0.50000006 after 0.5 is strictly
    // greater and wins alone, while 0.5 after 0.50000006 counts as equal and joins.
    const WalkCase cases[] = {
        {"two marked go on, the high score is dropped", {-1, -1, 5}, {0, 1}, 1},
        {"one marked decides at once", {-1, 0, 0}, {}, 0},
        {"all zero all go on", {0, 0, 0}, {0, 1, 2}, 2},
        {"a higher score empties top", {2, 3, 3, 1}, {1, 2}, 2},
        {"strictly greater within the tolerance wins", {0.5f, 0.50000006f}, {}, 1},
        {"equal within the tolerance later joins", {0.50000006f, 0.5f}, {0, 1}, 1},
        {"zero loses to a positive score", {0, 0.5f}, {}, 1},
        {"a positive score keeps zero out", {0.5f, 0}, {}, 0},
        {"not a number is dropped", {kNaN, 0, 0}, {1, 2}, 2},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Candidates candidates;
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            candidates.push_back(move(static_cast<int>(i)));
        }
        Scripted first(c.scores);
        Scripted next({});
        // The same filter is both children, so it records what is passed on whichever way the walk
        // turns. It has no scores or children itself, so the last candidate it sees becomes the
        // result.
        first.setChildren(&next, &next);
        const Candidate result = ai::visitFilterTree(first, candidates, 1, 1, noWorld());
        std::vector<int> passed;
        for (const Candidate& seen : next.seen) {
            passed.push_back(static_cast<int>(std::find(candidates.begin(), candidates.end(), seen) - candidates.begin()));
        }
        EXPECT_EQ(passed, c.passedOn);
        // An empty list in the table means one candidate was left, and then the next filter must
        // not be called at all.
        EXPECT_EQ(next.calls, c.passedOn.empty() ? 0 : 1);
        EXPECT_EQ(result, c.result < 0 ? nullptr : candidates[static_cast<std::size_t>(c.result)]);
    }
}

TEST(VisitFilterTreeTest, EndOfChainPrefersTheLastNonMorph)
{
    const Candidates mixed{move(0), morph(), rangedAttack(), morph()};
    // No children and no scores, so the choice is left to the end-of-chain rule. The ranged attack
    // at index 2 beats the later morph at 3; among morphs alone the first is taken.
    Scripted only({});
    EXPECT_EQ(ai::visitFilterTree(only, mixed, 1, 1, noWorld()), mixed[2]);
    const Candidates morphs{morph(), morph()};
    EXPECT_EQ(ai::visitFilterTree(only, morphs, 1, 1, noWorld()), morphs[0]);
}

TEST(VisitFilterTreeTest, SingleCandidateWhateverItScores)
{
    for (const float score : {-1.0f, 0.0f, 7.0f}) {
        const Candidates one{move(3)};
        Scripted first({score});
        Scripted next({});
        first.setChildren(&next, &next);
        EXPECT_EQ(ai::visitFilterTree(first, one, 1, 1, noWorld()), one[0]);
        EXPECT_EQ(next.calls, 0);
    }
    // Not a number is the one score that removes even a lone candidate, and with nothing left the
    // result is null.
    const Candidates one{move(3)};
    Scripted first({kNaN});
    Scripted next({});
    first.setChildren(&next, &next);
    EXPECT_EQ(ai::visitFilterTree(first, one, 1, 1, noWorld()), nullptr);
}

TEST(VisitFilterTreeTest, EmptyListGivesNothing)
{
    Scripted first({});
    Scripted next({});
    // A further filter is linked in, so the null result holds even where the walk has somewhere to
    // go.
    ai::linkChain({&first, &next});
    EXPECT_EQ(ai::visitFilterTree(first, {}, 1, 1, noWorld()), nullptr);
}

TEST(VisitFilterTreeTest, MarkedWithoutLeftChildTakesTheFirstMarked)
{
    const Candidates candidates{move(0), move(1), move(2)};
    // Candidates 1 and 2 are marked, but there is no left child to choose between them. The first
    // one is returned, unlike at the end of a chain, where the last non-morph wins, and the right
    // child is not consulted.
    Scripted first({0, -1, -1});
    Scripted next({});
    first.setChildren(nullptr, &next);
    EXPECT_EQ(ai::visitFilterTree(first, candidates, 1, 1, noWorld()), candidates[1]);
    EXPECT_EQ(next.calls, 0);
}

} // namespace
