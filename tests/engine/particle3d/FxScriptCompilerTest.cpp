/*
 * Checks how compiled scripts are kept by file name. Each test writes a script into a temporary
 * folder and sends it through the compile helper, which hands back the node list and stores the
 * console output in printed. All calls in a test share one compiler singleton, so results carry
 * over from call to call until TearDown destroys it.
 */
#include "particle3d/FxScriptCompiler.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace fxscriptcompilertest {

class FxScriptCompilerTest : public testing::Test {
protected:
    void TearDown() override { ax::FxScriptCompiler::destroyInstance(); }

    const ax::FxAbstractNodeList* compile(const std::string& file, bool& first) {
        testing::internal::CaptureStdout();
        const auto* nodes = ax::FxScriptCompiler::getInstance()->compile(file, first);
        // Pushes text still buffered in stdout into the capture before it is read.
        std::fflush(stdout);
        printed = testing::internal::GetCapturedStdout();
        return nodes;
    }

    vdl::test::TempFolder folder;
    std::string printed;
};

TEST_F(FxScriptCompilerTest, ReadsEachNameOnce) {
    const std::string file = folder.write("a.pu", "system s {\n}\n");
    bool first = false;
    const auto* nodes = compile(file, first);
    ASSERT_NE(nodes, nullptr);
    EXPECT_TRUE(first);
    // A changed file is not read again under the same name.
    folder.write("a.pu", "quota 1\nquota 2\n");
    EXPECT_EQ(compile(file, first), nodes);
    EXPECT_FALSE(first);
    // One node is the system object; the rewritten text on disk would have given two quota
    // properties.
    ASSERT_EQ(nodes->size(), 1u);
    // The same file under another name string is compiled anew.
    const auto* other = compile(folder.path() + "./a.pu", first);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, nodes);
    EXPECT_TRUE(first);
    EXPECT_EQ(other->size(), 2u);
}

TEST_F(FxScriptCompilerTest, NothingCompiledIsReadEachTime) {
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"comments only", "// a\n/* b */\n\n"}}) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.write(std::string(c.name) + ".pu", c.text);
        bool first = false;
        EXPECT_EQ(compile(file, first), nullptr);
        EXPECT_TRUE(first);
        EXPECT_EQ(compile(file, first), nullptr);
        EXPECT_TRUE(first);
        // A null result is not remembered, so text added later under the same name is picked up
        // and first is true again.
        folder.write(std::string(c.name) + ".pu", "quota 1\n");
        const auto* nodes = compile(file, first);
        ASSERT_NE(nodes, nullptr);
        EXPECT_EQ(nodes->size(), 1u);
    }
    bool first = false;
    EXPECT_EQ(compile(folder.file("missing.pu"), first), nullptr);
    EXPECT_TRUE(first);
}

TEST_F(FxScriptCompilerTest, UnterminatedStringKeepsWhatCameBefore) {
    const std::string file = folder.write("cut.pu", "quota 7\nname \"never closed");
    bool first = false;
    const auto* nodes = compile(file, first);
    ASSERT_NE(nodes, nullptr);
    // The string is lost but its property survives: quota 7 is the first node, and name remains
    // without its value.
    ASSERT_EQ(nodes->size(), 2u);
    EXPECT_EQ((*nodes)[0]->getValue(), "quota");
    EXPECT_EQ((*nodes)[1]->getValue(), "name");
    EXPECT_EQ(printed, "Exception\n");
}

}  // namespace fxscriptcompilertest
