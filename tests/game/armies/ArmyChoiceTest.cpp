// Army choices: the default selection, toggling within chains and the points limit, army files
// and the computer's choice.
#include "armies/ArmyFiles.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "support/LogCapture.h"
#include "utils/Files.h"

#include "ArmyFixture.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>

namespace {

using States = std::vector<int32_t>;

// The "chains" spec: 0 Core (3, non-optional), 1 A (5, orNext) and 2 B (2) a chain, 3 C (4),
// 4 Reserve (3, reserveOnly but optional), 5 Last (1, orNext on the last leaf: no chain).
class ArmyChoiceTest : public ::testing::Test {
protected:
    // Tests compare the address of this spec with the one a loaded choice or a peek returns, so
    // repeated lookups have to give the same object.
    const armies::ArmySpec& chains()
    {
        const armies::ArmySpec* spec = f.specs.getSpec("e1/chains");
        EXPECT_NE(spec, nullptr);
        return *spec;
    }
    armies::ArmySpecChoice choiceWith(const States& states, int32_t limit) { return choiceOf(chains(), states, limit); }
    // Builds the choice from the same JSON shape an army file uses, such as [{"value": 1},
    // {"value": 0}], where 0 is left out, 1 is deployed and 2 is held in reserve. The states are
    // taken as given, even when they are too short, over the limit or against the rules, which
    // lets tests start from selections that toggling would refuse.
    armies::ArmySpecChoice choiceOf(const armies::ArmySpec& spec, const States& states, int32_t limit)
    {
        rapidjson::Document array(rapidjson::kArrayType);
        for (const int32_t value : states) {
            rapidjson::Value element(rapidjson::kObjectType);
            element.AddMember("value", value, array.GetAllocator());
            array.PushBack(element, array.GetAllocator());
        }
        return armies::ArmySpecChoice("test", spec, array, limit, &f.playerFolder);
    }

    // Googletest constructs the fixture anew for each test, so specs and the player's folder are
    // reached through a fresh object every time.
    vdl::test::ArmyFixture f;
};

TEST_F(ArmyChoiceTest, DefaultSelectionTakesTheNonOptionalGroups)
{
    const armies::ArmySpecChoice choice("new", chains(), 50, &f.playerFolder);
    EXPECT_EQ(choice.state(), (States{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(choice.points(), 3);
    EXPECT_EQ(choice.reservePoints(), 0);
    // The spec has groups 0 to 5; an index just past either end reads as not taken.
    EXPECT_EQ(choice.stateAt(6), 0);
    EXPECT_EQ(choice.stateAt(-1), 0);
}

TEST_F(ArmyChoiceTest, AnOverLimitDefaultMovesToTheCheapestMemberThenKeepsWhatIsNotInAChain)
{
    // The three limits walk through the fallback. At 12 the default of 5 + 4 + 3 fits exactly, so
    // the limit is inclusive. At 10 it does not, and Cheap replaces Dear for 5 + 1 + 3 = 9. At 5
    // even that is too much, so the chain is emptied, leaving 5 + 3 = 8.
    const armies::ArmySpec* heavy = f.specs.getSpec("e1/heavy");
    ASSERT_NE(heavy, nullptr);
    // Core 5, Dear 4 (non-optional, chained with Cheap 1), Kept 3 (reserve): 12 points.
    const armies::ArmySpecChoice roomy("roomy", *heavy, 12, nullptr);
    EXPECT_EQ(roomy.state(), (States{1, 1, 0, 2}));
    const armies::ArmySpecChoice cheaper("cheaper", *heavy, 10, nullptr);
    EXPECT_EQ(cheaper.state(), (States{1, 0, 1, 2})) << "the chain's cheapest member takes the place of the first";
    EXPECT_EQ(cheaper.reservePoints(), 3);
    vdl::test::LogCapture log;
    // The choice is still built when nothing fits: it logs the problem and stays above its limit.
    const armies::ArmySpecChoice tight("tight", *heavy, 5, nullptr);
    EXPECT_TRUE(log.contains("maxPointsSize of 5 is exceeded with even the cheapest valid selection for spec 'e1/heavy'"));
    EXPECT_EQ(tight.state(), (States{1, 0, 0, 2})) << "groups outside chains are never dropped";
    // Core's 5 plus Kept's 3: points held in reserve count towards the total as well.
    EXPECT_EQ(tight.points(), 8);
}

TEST_F(ArmyChoiceTest, EveryToggleCase)
{
    // The limit cases turn on the total after the toggle. With Core and B at 5 points, moving to A
    // would cost 3 + 5 = 8 against a limit of 7, so B stays. Adding C to Core gives 7 against 6
    // and is refused, but dropping C from 12 points to 8 is accepted although 8 is still above 6,
    // because the total falls.
    const struct {
        const char* what;
        States before;
        int32_t limit;
        int32_t index;
        // The expected return value of toggle(): true only when the state really changed.
        bool changed;
        States after;
    } cases[] = {
        {"take an optional group", {1, 0, 0, 0, 0, 0}, 50, 3, true, {1, 0, 0, 1, 0, 0}},
        {"drop it again", {1, 0, 0, 1, 0, 0}, 50, 3, true, {1, 0, 0, 0, 0, 0}},
        {"a non-optional group stays taken", {1, 0, 0, 0, 0, 0}, 50, 0, false, {1, 0, 0, 0, 0, 0}},
        {"a chain member moves the selection", {1, 1, 0, 0, 0, 0}, 50, 2, true, {1, 0, 1, 0, 0, 0}},
        {"a refused move leaves the chain as it was", {1, 0, 1, 0, 0, 0}, 7, 1, false, {1, 0, 1, 0, 0, 0}},
        {"over the limit and more points: refused", {1, 0, 0, 0, 0, 0}, 6, 3, false, {1, 0, 0, 0, 0, 0}},
        {"fewer points are allowed over the limit", {1, 1, 0, 1, 0, 0}, 6, 3, true, {1, 1, 0, 0, 0, 0}},
        {"a reserveOnly group toggled on is state 1", {1, 0, 0, 0, 0, 0}, 50, 4, true, {1, 0, 0, 0, 1, 0}},
        {"a reserve group toggled off", {1, 0, 0, 0, 2, 0}, 50, 4, true, {1, 0, 0, 0, 0, 0}},
        {"the last leaf's orNext makes no chain", {1, 0, 0, 1, 0, 0}, 50, 5, true, {1, 0, 0, 1, 0, 1}},
        {"outside the list", {1, 0, 0, 0, 0, 0}, 50, 6, false, {1, 0, 0, 0, 0, 0}},
        {"negative", {1, 0, 0, 0, 0, 0}, 50, -1, false, {1, 0, 0, 0, 0, 0}},
        {"past a short state list", {1, 0}, 50, 3, false, {1, 0}},
    };
    for (const auto& c : cases) {
        // A new choice for each row, so no case depends on the toggles of the one before.
        armies::ArmySpecChoice choice = choiceWith(c.before, c.limit);
        EXPECT_EQ(choice.toggle(c.index), c.changed) << c.what;
        EXPECT_EQ(choice.state(), c.after) << c.what;
    }
}

// Only a file can hold an army the editor would not make; such an army says which rule it breaks.
TEST_F(ArmyChoiceTest, AnArmyThatBreaksItsArmyRulesSaysHow)
{
    const armies::ArmySpec* heavy = f.specs.getSpec("e1/heavy");
    ASSERT_NE(heavy, nullptr);
    // An army may always cost as much as its compulsory groups, even above its own limit. For
    // e1/heavy that floor is Core 5 + Kept 3 = 8, so with a limit of 5 the 8-point army passes,
    // while adding Cheap makes 9 and the message names 8 as the limit. Dear is not in the floor
    // because its chain can be emptied. A state list that is too short reads as groups left out,
    // so an empty one lacks Core.
    const struct {
        const char* spec;
        States states;
        int32_t limit;
        const char* broken;
    } cases[] = {
        {"e1/chains", {1, 0, 0, 0, 0, 0}, 50, ""},
        {"e1/chains", {1, 0, 1, 1, 2, 1}, 50, ""},
        {"e1/chains", {1, 0, 0, 0, 1, 0}, 50, ""}, // an optional reserve-only group toggled on
        {"e1/chains", {1, 1, 1, 0, 0, 0}, 50, "it takes both 'A' and 'B', which are alternatives"},
        {"e1/chains", {0, 0, 0, 1, 0, 0}, 50, "it leaves out 'Core', which every army of its kind takes"},
        {"e1/chains", {}, 50, "it leaves out 'Core', which every army of its kind takes"},
        {"e1/chains", {1, 0, 0, 2, 0, 0}, 50, "it holds 'C' in reserve, which that group may not be"},
        {"e1/chains", {1, 1, 0, 1, 0, 0}, 6, "it costs 12 points and its limit allows 6"},
        {"e1/chains", {1, 0, 1, 0, 0, 0}, 5, ""},
        // Over the limit only by what every army of its kind takes, as the game's own default army is.
        {"e1/chains", {1, 0, 0, 0, 0, 0}, 1, ""},
        {"e1/heavy", {1, 0, 0, 2}, 5, ""},
        {"e1/heavy", {1, 0, 1, 2}, 5, "it costs 9 points and its limit allows 8"},
        {"e1/heavy", {1, 0, 1, 1}, 50, "it deploys 'Kept', which may only be held in reserve"},
        {"e1/heavy", {1, 0, 0, 0}, 50, "it leaves out 'Kept', which every army of its kind takes"},
        // The chain of alternatives may give up its non-optional member: the default does when over.
        {"e1/heavy", {1, 0, 0, 2}, 50, ""},
    };
    for (const auto& c : cases) {
        const armies::ArmySpecChoice choice = choiceOf(*f.specs.getSpec(c.spec), c.states, c.limit);
        EXPECT_EQ(choice.brokenRule(), c.broken) << c.spec << " " << ::testing::PrintToString(c.states) << " of " << c.limit;
    }
    // Every army the editor makes keeps the rules, whatever is toggled.
    for (const int32_t limit : {1, 5, 8, 12, 50}) {
        // One choice is kept through all three rounds, so later toggles start from whatever mix
        // the earlier ones left. Limit 1 is below Core's 3 points, which covers an army that is
        // over its limit from the start.
        armies::ArmySpecChoice edited("edited", chains(), limit, nullptr);
        for (int32_t round = 0; round < 3; ++round)
            for (int32_t i = 0; i < chains().groupCount(); ++i) {
                // The result is ignored on purpose: a refused toggle has to leave a legal army
                // just as an accepted one does.
                edited.toggle(i);
                EXPECT_EQ(edited.brokenRule(), "") << "limit " << limit << ", after toggling " << i;
            }
    }
}

TEST_F(ArmyChoiceTest, AnArmyFileThatBreaksItsArmyRulesLoadsForTheEditorWithAWarning)
{
    // Three values for six groups are enough here: Core, A and B are all taken, and A and B belong
    // to the same chain.
    f.player.write("armies/both.json", R"({"spec": "e1/chains", "maxPointsSize": 50,
        "state": [{"value": 1}, {"value": 1}, {"value": 1}]})");
    vdl::test::LogCapture log;
    // Breaking a rule is no reason to refuse the file; the choice is returned so that it can be
    // edited, and the log carries the warning.
    const auto both = armies::ArmySpecChoice::load("both", f.specs, &f.playerFolder);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(log.count("warning: Army '" + f.player.file("armies/both.json") +
                  "' breaks the rules of its army list 'e1/chains': it takes both 'A' and 'B', which are alternatives"),
        1u);
    int32_t points = 0;
    int32_t limit = 0;
    const std::string warning = "warning: Army '" + f.player.file("armies/both.json") +
        "' breaks the rules of its army list 'e1/chains': it takes both 'A' and 'B', which are alternatives";
    // The warning given by load() does not silence the first peek, so the count goes from 1 to 2.
    EXPECT_EQ(armies::ArmySpecChoice::peek("both", points, limit, f.specs, &f.playerFolder), &chains());
    EXPECT_EQ(log.count(warning), 2u) << "the list's read checks it too";
    // Further peeks at the unchanged file still return the spec but add no warning, so what was
    // already reported has to be remembered between calls.
    for (int scroll = 0; scroll < 3; ++scroll)
        EXPECT_EQ(armies::ArmySpecChoice::peek("both", points, limit, f.specs, &f.playerFolder), &chains());
    EXPECT_EQ(log.count(warning), 2u) << "the list, read again as it scrolls, warns of it once";
}

// The limit is a number of the file: outside 1 to 1,000,000 (or not a whole number) the file is
// refused where it is read, before any sum or comparison uses it.
TEST_F(ArmyChoiceTest, ALimitOutsideItsRangeRefusesTheArmy)
{
    // Each text is pasted unquoted into the JSON, so the rows differ in type as well as size: 1e9
    // and 12.5 parse as floating point, the escaped quotes make "60" a string, and the largest and
    // smallest 32-bit values sit among the integers.
    for (const char* limit : {"0", "-5", "-2147483648", "2147483647", "1000001", "1e9", "12.5", "\"60\"", "null"}) {
        const std::string text = std::string(R"({"spec": "e1/chains", "maxPointsSize": )") + limit + R"(, "state": []})";
        f.player.write("armies/limit.json", text);
        // Captured anew for each limit, so a message from an earlier round cannot satisfy the
        // check.
        vdl::test::LogCapture log;
        EXPECT_EQ(armies::ArmySpecChoice::load("limit", f.specs, &f.playerFolder), nullptr) << limit;
        EXPECT_TRUE(log.contains("'maxPointsSize' is not a whole number from 1 to 1000000")) << limit;
        int32_t points = -1;
        // Starts at -1 so that the 0 expected below proves peek() writes the limit even when it
        // refuses the file.
        int32_t peeked = -1;
        EXPECT_EQ(armies::ArmySpecChoice::peek("limit", points, peeked, f.specs, &f.playerFolder), nullptr) << limit;
        EXPECT_EQ(peeked, 0) << limit;
        // The same text without a file behind it is held to the same range.
        EXPECT_EQ(armies::ArmySpecChoice::parseChoice(text, f.specs), nullptr) << limit;
    }
    // Both ends of the range are themselves accepted.
    for (const char* limit : {"1", "1000000"}) {
        f.player.write("armies/limit.json",
            std::string(R"({"spec": "e1/chains", "maxPointsSize": )") + limit + R"(, "state": []})");
        EXPECT_NE(armies::ArmySpecChoice::load("limit", f.specs, &f.playerFolder), nullptr) << limit;
    }
}

TEST_F(ArmyChoiceTest, ArmyFilesRoundTripAndKeepPositions)
{
    // The slash would otherwise name a subfolder; it becomes a space in the choice's name and so
    // in the file name.
    armies::ArmySpecChoice choice("a/b", chains(), 40, &f.playerFolder);
    // Moves the state away from the default, so the comparison after loading shows that the saved
    // selection was read and not rebuilt.
    ASSERT_TRUE(choice.toggle(3));
    ASSERT_TRUE(choice.save());
    EXPECT_EQ(choice.name(), "a b");
    EXPECT_TRUE(vdl::utils::fileExists(f.player.file("armies/a b.json")));
    // No temporary file may be left beside the army once save() has succeeded.
    EXPECT_FALSE(vdl::utils::fileExists(f.player.file("armies/a b.json.tmp")));
    const auto loaded = armies::ArmySpecChoice::load("a b", f.specs, &f.playerFolder);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->state(), choice.state());
    EXPECT_EQ(loaded->maxPointsSize(), 40);
    EXPECT_EQ(&loaded->spec(), &chains());

    // An invalid value keeps its place: the third group keeps its own state.
    f.player.write("armies/odd.json", R"({"spec": "e1/chains", "state": [{"value": 1}, {"value": 7}, {"value": 2}, "x"]})");
    vdl::test::LogCapture log;
    const auto odd = armies::ArmySpecChoice::load("odd", f.specs, &f.playerFolder);
    ASSERT_NE(odd, nullptr);
    // The 7 and the "x" become 0 in their own places, so B's reserve state stays at index 2 and
    // does not slide into A's.
    EXPECT_EQ(odd->state(), (States{1, 0, 2, 0}));
    EXPECT_EQ(odd->maxPointsSize(), 50) << "a file without maxPointsSize loads with 50";
    EXPECT_TRUE(log.contains("Loaded state 'odd': group 1 has no valid value"));
    int32_t points = -1;
    int32_t limit = -1;
    EXPECT_EQ(armies::ArmySpecChoice::peek("odd", points, limit, f.specs, &f.playerFolder), &chains());
    EXPECT_EQ(limit, 0) << "but peeks with 0";
    // Core's 3 plus B's 2; B is in reserve and still counted.
    EXPECT_EQ(points, 3 + 2);

    // Seven values for six groups: the surplus one is dropped with a message and the rest of the
    // army loads.
    f.player.write("armies/long.json", R"({"spec": "e1/chains", "state": [{"value":1},{"value":1},{"value":0},{"value":0},{"value":0},{"value":0},{"value":1}]})");
    vdl::test::LogCapture longLog;
    EXPECT_EQ(armies::ArmySpecChoice::load("long", f.specs, &f.playerFolder)->state().size(), 6u);
    EXPECT_TRUE(longLog.contains("Loaded state 'long': state length exceeded army spec length."));
    EXPECT_TRUE(armies::ArmySpecChoice::remove("long", &f.playerFolder));
    EXPECT_FALSE(vdl::utils::fileExists(f.player.file("armies/long.json")));
}

TEST_F(ArmyChoiceTest, BrokenArmyFilesAndTextsGiveNull)
{
    // The message is looked for only after load(); parseChoice() has to return null for the same
    // texts. The array row is valid JSON but no object, and is reported as lacking its spec.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"maxPointsSize": 5, "state": []})", "Missing 'spec' key in"},
        {R"({"spec": "e1/none", "state": []})", "No such spec 'e1/none'"},
        {R"({"spec": "../../etc/passwd", "state": []})", "refusing spec name '../../etc/passwd'"},
        {R"({"spec": "e1/chains"})", "Missing 'state' key in"},
        {R"([1, 2])", "Missing 'spec' key in"},
        {R"({"spec": 5, "state": []})", "Missing 'spec' key in"},
    };
    for (const auto& c : cases) {
        f.player.write("armies/broken.json", c.text);
        vdl::test::LogCapture log;
        EXPECT_EQ(armies::ArmySpecChoice::load("broken", f.specs, &f.playerFolder), nullptr) << c.text;
        EXPECT_TRUE(log.contains(c.message)) << c.text;
        EXPECT_EQ(armies::ArmySpecChoice::parseChoice(c.text, f.specs), nullptr) << c.text;
    }
    vdl::test::LogCapture log;
    EXPECT_EQ(armies::ArmySpecChoice::parseChoice("", f.specs), nullptr);
    EXPECT_FALSE(log.contains("Invalid choice")) << "empty text is no army, silently";
    // Text that is cut off mid-object is reported, unlike empty text.
    EXPECT_EQ(armies::ArmySpecChoice::parseChoice("{\"spec\":", f.specs), nullptr);
    EXPECT_TRUE(log.contains("ArmySpecChoice::parseChoice: Invalid choice."));
    // The text carries no name, so the choice gets a fixed one.
    const auto remote = armies::ArmySpecChoice::parseChoice(R"({"spec": "e1/chains", "state": [{"value": 1}]})", f.specs);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->name(), "Remote Choice");
    // Group 0 is Core, which is not optional, so it cannot be dropped.
    EXPECT_FALSE(remote->toggle(0));
    EXPECT_EQ(armies::ArmySpecChoice::load("../outside", f.specs, &f.playerFolder), nullptr) << "names stay in armies/";
    EXPECT_EQ(armies::ArmySpecChoice::load("x", f.specs, nullptr), nullptr);
}

TEST_F(ArmyChoiceTest, SavingWithoutAFolderOrIntoAnUnwritableOneIsReported)
{
    // A choice can be made and edited without a player folder; only saving needs one.
    armies::ArmySpecChoice loose("loose", chains(), 40, nullptr);
    vdl::test::LogCapture log;
    EXPECT_FALSE(loose.save());
    EXPECT_TRUE(log.contains("ArmySpecChoice::save do not have playerContent"));
    // Declared before the choice that uses it, because save() reaches the folder through the
    // pointer given to the constructor.
    vdl::test::FolderOfPlayer nowhere(f.player.file("no/such/folder/"));
    armies::ArmySpecChoice lost("lost", chains(), 40, &nowhere);
    vdl::test::LogCapture lostLog;
    EXPECT_FALSE(lost.save());
    EXPECT_TRUE(lostLog.contains("ArmySpecChoice: cannot write"));
}

TEST_F(ArmyChoiceTest, NewArmyNamesCountOnFromTheHighestNumberOfTheTitle)
{
    // Asked before the armies folder is created here: with no army to count on from, numbering
    // starts at 1.
    EXPECT_EQ(f.specs.newChoiceName(chains()), "Guard 1");
    std::filesystem::create_directories(f.player.file("armies"));
    // The highest number after the title is 4, so the next name is 5 and the gaps at 2 and 3 are
    // not filled. "Other 9" has another title and must not raise it to 10. The files hold only an
    // empty object, so names are judged without a valid army inside.
    for (const char* name : {"Guard 1", "Guard 4", "Guard x", "Other 9", "Guard 2b", "Guard"})
        f.player.write(std::string("armies/") + name + ".json", "{}");
    vdl::test::LogCapture log;
    EXPECT_EQ(f.specs.newChoiceName(chains()), "Guard 5");
    EXPECT_TRUE(log.contains("Can't parse choice name"));
    // The vector starts with an entry to show that listing keeps what is already there; names come
    // back in order and without their extension.
    std::vector<std::string> files{"zz"};
    f.specs.listArmyFiles(files);
    EXPECT_EQ(files, (std::vector<std::string>{"Guard", "Guard 1", "Guard 2b", "Guard 4", "Guard x", "Other 9", "zz"}));
}

TEST_F(ArmyChoiceTest, TheComputersChoiceFollowsItsSeed)
{
    const armies::ArmySpec& spec = *f.specs.getSpec("e1/points");
    // Two generators with the same seed, because drawing from a shared one would advance it and
    // the second choice would start elsewhere in the sequence.
    armies::ArmyRandom first(7);
    armies::ArmyRandom second(7);
    const auto a = armies::makeAIChoice(spec, 20, nullptr, first);
    const auto b = armies::makeAIChoice(spec, 20, nullptr, second);
    EXPECT_EQ(a->name(), "Temporary AI choice");
    EXPECT_EQ(a->state(), b->state());
    EXPECT_LE(a->points(), 20);
    for (int32_t i = 0; i < spec.groupCount(); ++i)
        if (a->stateAt(i) == 0) {
            // If a group left out could still be added within 20 points, the selection stopped too
            // early.
            EXPECT_GT(a->points() + spec.groupAt(i)->points, 20) << "groups are added while one still fits";
        }
    armies::ArmyRandom roomy(3);
    // The whole list costs 42, well under 100, so every group ends up taken whatever order the
    // seed gives.
    EXPECT_EQ(armies::makeAIChoice(spec, 100, nullptr, roomy)->points(), 8 + 4 + 2 + 4 + 18 + 6);
}

} // namespace
