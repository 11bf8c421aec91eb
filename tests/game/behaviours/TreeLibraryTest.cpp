/*
 * Turns JSON text into behaviour trees and checks what comes out: node ids, parameters, skipped or
 * refused parts, and the way named files are kept. The first tests parse a literal through
 * BehaviourBattle::tree; the later ones write a file into a ResourceFolder and ask a
 * BehaviourTreeLibrary for it by name. A refusal shows in two places, a null tree and a log line,
 * so a LogCapture has to exist before the parse whose message it should hold.
 */
#include "BehaviourFixture.h"
#include "support/LogCapture.h"

#include "behaviours/Composites.h"

#include <gtest/gtest.h>

#include <fstream>

namespace behaviours {
namespace {

using vdl::test::BehaviourBattle;

// Puts the node's own id first, then the ids of each child's whole subtree from left to right, by
// calling itself on every child. The ids are read from the nodes, not counted here, so a wrong
// numbering shows up as a different list.
std::vector<uint32_t> preOrderIds(const BehaviourNode& node)
{
    std::vector<uint32_t> ids{node.nodeId()};
    // children() is null for a leaf, which ends the recursion with that one id.
    if (const auto* children = node.children()) {
        for (const auto& child : *children) {
            auto below = preOrderIds(*child);
            ids.insert(ids.end(), below.begin(), below.end());
        }
    }
    return ids;
}

// One numbering runs through the root tree and on into the arrival tree: Priority 0, Rally 1,
// Resign 2, then LeaveGame 3. hasNodeType searches the root tree alone, so a type that occurs only
// on arrival is reported as absent.
TEST(TreeLibrary, IdsArePreOrderAcrossRootAndArrival)
{
    BehaviourBattle battle;
    auto tree = battle.tree(R"({"root": {"type": "Priority", "children": [{"type": "Rally"}, {"type": "Resign"}]},
                               "arrival": {"type": "LeaveGame"}})");
    // ASSERT, not EXPECT: the lines below dereference the tree, so the test has to stop here if it
    // is null.
    ASSERT_TRUE(tree);
    EXPECT_EQ(preOrderIds(*tree->getRoot()), (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_NE(tree->getArrival(), nullptr);
    EXPECT_EQ(tree->getArrival()->nodeId(), 3u);
    EXPECT_EQ(tree->getArrival()->type(), NodeType::LeaveGame);
    EXPECT_FALSE(tree->hasNodeType(NodeType::LeaveGame)); // only in the arrival tree
    EXPECT_TRUE(tree->hasNodeType(NodeType::Rally));
    EXPECT_FALSE(tree->hasNodeType(NodeType::COUNT));
}

// With no "root" key the whole object is read as the root node. An "arrival" key inside it is then
// ignored without making the text invalid.
TEST(TreeLibrary, WithoutRootTheObjectIsTheRoot)
{
    BehaviourBattle battle;
    auto tree = battle.tree(R"({"type": "Sequence", "arrival": {"type": "LeaveGame"}, "children": [{"type": "Rally"}]})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getRoot()->type(), NodeType::Sequence);
    EXPECT_EQ(tree->getArrival(), nullptr);
}

// Children written under a leaf are numbered and then thrown away. Here Priority is 0, Rally 1 and
// the two Resign nodes 2 and 3, so EndTurn gets 4 although the finished tree holds three nodes.
// Ids follow the file and may have gaps.
TEST(TreeLibrary, LeafChildrenUseUpIdsButAreDropped)
{
    BehaviourBattle battle;
    auto tree = battle.tree(R"({"type": "Priority", "children": [
        {"type": "Rally", "children": [{"type": "Resign"}, {"type": "Resign"}]}, {"type": "EndTurn"}]})");
    ASSERT_TRUE(tree);
    const auto& children = *tree->getRoot()->children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->children(), nullptr);
    EXPECT_EQ(children[1]->nodeId(), 4u);
}

// Four entries leave two children: "Dance" becomes a Priority with id 1, "COUNT" is skipped with a
// warning, "Rally" takes id 2, and the bare number 3 is skipped too. None of this makes the tree
// invalid.
TEST(TreeLibrary, UnknownTypesAndCount)
{
    BehaviourBattle battle;
    vdl::test::LogCapture log;
    auto tree = battle.tree(R"({"type": "Priority", "children": [{"type": "Dance"}, {"type": "COUNT"}, {"type": "Rally"}, 3]})");
    ASSERT_TRUE(tree);
    const auto& children = *tree->getRoot()->children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->type(), NodeType::Priority); // unknown names make a Priority, silently
    EXPECT_EQ(children[1]->nodeId(), 2u);               // "COUNT" uses no id
    EXPECT_TRUE(log.contains("warning: BehaviourTreeLibrary: unrecognised node type 44"));

    // As a child "COUNT" is merely left out, but as the root it leaves nothing to build.
    EXPECT_EQ(battle.tree(R"({"type": "COUNT"})"), nullptr);
}

// Each text breaks the expected shape in one place: a node without a type, a type that isn't a
// string, a Script whose command is missing or not a string, a flag that isn't a boolean, children
// that aren't an array, a root that isn't an object, an array at the top. Unlike an unknown type
// name, one such fault costs the whole tree.
TEST(TreeLibrary, ShapeFaultsGiveNoTree)
{
    BehaviourBattle battle;
    for (const char* text : {R"({"children": []})", R"({"type": 3})", R"({"type": "Script"})",
             R"({"type": "Script", "command": 1})", R"({"type": "Sequence", "ignoreChildSequenceFailure": 1})",
             R"({"type": "Priority", "children": {}})", R"({"root": 5})", R"([])"}) {
        // A new capture for each text, so the message of an earlier one can't satisfy the check.
        vdl::test::LogCapture log;
        EXPECT_EQ(battle.tree(text), nullptr) << text;
        EXPECT_TRUE(log.contains("BehaviourTreeLibrary: Invalid data in 'test'")) << text;
    }
}

TEST(TreeLibrary, SequenceAndScriptParameters)
{
    BehaviourBattle battle;
    auto tree = battle.tree(R"({"type": "Sequence", "ignoreChildSequenceFailure": true,
                               "children": [{"type": "Script", "command": "removeByAir"}]})");
    ASSERT_TRUE(tree);
    // The casts aren't checked at run time; they hold because the text makes the root a Sequence
    // and its first child a Script.
    EXPECT_TRUE(static_cast<const SequenceSelector*>(tree->getRoot())->ignoresChildSequenceFailure());
    EXPECT_EQ(static_cast<const ScriptCondition*>((*tree->getRoot()->children())[0].get())->command(), "removeByAir");
}

// Follows one name that loads and one that doesn't. The library keeps its first answer for a name,
// tree or null, so later changes to the file have no effect on it.
TEST(TreeLibrary, FilesAreReadOnceAndFailuresStayNull)
{
    const vdl::test::ModFixture modFixture;
    const vdl::test::DetachedNodeServices services{modFixture.mod};
    vdl::test::ResourceFolder resources;
    resources.write("data/behaviours/soldier.json", R"({"type": "Priority"})");
    behaviours::BehaviourTreeLibrary library{services.services()};
    const BehaviourTree* first = library.getTree("soldier");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "soldier");
    resources.write("data/behaviours/soldier.json", R"({"type": "Sequence"})");
    EXPECT_EQ(library.getTree("soldier"), first); // shared, not read again

    {
        vdl::test::LogCapture log;
        EXPECT_EQ(library.getTree("ghost"), nullptr);
        EXPECT_TRUE(log.contains("BehaviourTreeLibrary"));
    }
    // The file is valid now, so a null result can only come from the earlier lookup.
    resources.write("data/behaviours/ghost.json", R"({"type": "Priority"})");
    EXPECT_EQ(library.getTree("ghost"), nullptr); // the failure is remembered

    vdl::test::LogCapture log;
    EXPECT_EQ(library.getTree("../mod"), nullptr); // names never lead out of the folder
}

} // namespace
} // namespace behaviours

namespace behaviours {
namespace {

// A mod's tree that would keep a unit acting for ever is refused as it is read, naming the node by
// its id and its place in the file.
TEST(TreeLibrary, TreesAUnitCouldNeverRestWithAreRefusedNamingTheNode)
{
    const vdl::test::ModFixture modFixture;
    const vdl::test::DetachedNodeServices services{modFixture.mod};
    vdl::test::ResourceFolder resources;
    // The names text follows the file name in the log: the node's id, its JSON path and what is
    // wrong. In the first case the ids run Priority 0, Sequence 1, HaveOrder 2, Pathfind 3,
    // PathMove 4, Sequence 5, Rally 6, and Rally is the first child of the root's second child,
    // hence /root/children/1/children/0. The path begins with /root only where the text has that
    // key.
    struct Case {
        const char* what;
        const char* tree;
        const char* names; // the node and why
    } cases[] = {
        {"a branch that lost its guard",
            R"({"root": {"type": "Priority", "children": [
                {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Move"}, {"type": "Pathfind"}, {"type": "PathMove"}]},
                {"type": "Sequence", "children": [{"type": "Rally"}]}]}})",
            "node 6 (/root/children/1/children/0): Rally acts on every tick"},
        {"an order branch without its action",
            R"({"type": "Priority", "children": [{"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Face"}]}]})",
            "node 2 (/children/0/children/0): the \"Face\" order branch has no action that carries the order out"},
        {"an order branch whose action carries out another kind",
            R"({"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Move"}, {"type": "FaceTarget"}]})",
            "node 1 (/children/0): the \"Move\" order branch"},
        {"the guard after the action it should guard",
            R"({"type": "Priority", "children": [{"type": "Sequence", "children": [{"type": "Morph"}, {"type": "HaveOrder", "order": "Morph"}]}]})",
            "node 2 (/children/0/children/0): Morph acts on every tick"},
        {"a guard whose failure the sequence passes over",
            R"({"type": "Sequence", "ignoreChildSequenceFailure": true, "children": [
                {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Rally"}, {"type": "Rally"}]}, {"type": "Rally"}]})",
            "node 4 (/children/1): Rally acts on every tick"},
        {"the turn's end without its order",
            R"({"type": "Priority", "children": [{"type": "Sequence", "children": [{"type": "EndTurn"}, {"type": "PointsDetermination"}]}, {"type": "StartGame"}]})",
            "node 2 (/children/0/children/0): EndTurn acts on every tick"},
        {"an action that takes whatever order comes, ahead of the branches",
            R"({"type": "Priority", "children": [{"type": "Plan"},
                {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Move"}, {"type": "Pathfind"}, {"type": "PathMove"}]}]})",
            "node 1 (/children/0): Plan acts on every tick"},
        {"the root itself", R"({"type": "Rally"})", "node 0 (the root): Rally"},
    };
    // Two demands come out of the cases. An action that would act on every tick needs a condition
    // before it whose failure stops the Sequence, so a guard placed after it, or one passed over
    // through ignoreChildSequenceFailure, doesn't count. An order branch needs an action that
    // carries out that same order.
    for (const Case& c : cases) {
        resources.write("data/behaviours/unsound.json", c.tree);
        // The name is the same for every case and a library remembers a name it has refused, so a
        // shared one would answer null for the second case without reading its text.
        behaviours::BehaviourTreeLibrary library{services.services()};
        vdl::test::LogCapture log;
        EXPECT_EQ(library.getTree("unsound"), nullptr) << c.what;
        EXPECT_TRUE(log.contains(std::string("BehaviourTreeLibrary: Invalid data in 'data/behaviours/unsound.json': ") + c.names))
            << c.what;
    }
}

// The counterpart to the refusals: trees that resemble the refused ones but must load without
// complaint. They fail if the check becomes too strict.
TEST(TreeLibrary, SoundTreesAreAccepted)
{
    const vdl::test::ModFixture modFixture;
    const vdl::test::DetachedNodeServices services{modFixture.mod};
    vdl::test::ResourceFolder resources;
    const char* trees[] = {
        // actions that fail when the unit has nothing to do stand alone
        R"({"type": "Priority", "children": [{"type": "Sequence", "children": [{"type": "Rout"}, {"type": "PathMove"}]},
            {"type": "AutoReform"}, {"type": "FaceAttacker"}, {"type": "StartGame"}]})",
        // an order branch whose action lies deeper down
        R"({"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Charge"},
            {"type": "Priority", "children": [{"type": "Sequence", "children": [{"type": "Pathfind"}, {"type": "CloseAttack"}]}]}]})",
        // a condition that never holds guards a branch that never runs
        R"({"type": "Sequence", "children": [{"type": "HaveOrder", "order": "COUNT"}]})",
        // the arrival tree is ticked once and its result is not kept
        R"({"root": {"type": "Priority"}, "arrival": {"type": "LeaveGame"}})",
        // a script's signal guards what follows it
        R"({"type": "Sequence", "children": [{"type": "Script", "command": "removeByAir"}, {"type": "RemoveByAir"}]})",
    };
    for (const char* tree : trees) {
        resources.write("data/behaviours/sound.json", tree);
        // A library that had already loaded "sound" would hand back the first tree for all the
        // texts.
        behaviours::BehaviourTreeLibrary library{services.services()};
        vdl::test::LogCapture log;
        EXPECT_NE(library.getTree("sound"), nullptr) << tree;
        EXPECT_FALSE(log.contains("Invalid data")) << tree;
    }
}

} // namespace
} // namespace behaviours
