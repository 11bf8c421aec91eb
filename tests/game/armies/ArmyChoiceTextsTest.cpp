// A challenge's Force Builder record gets its armies through the army specifications.
#include "armies/ArmyChoiceTexts.h"
#include "armies/ArmySpecChoice.h"
#include "net/Challenge.h"

#include "ArmyFixture.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace {

// Parses a two-sided force builder record and checks that each side's army text is looked up
// through the fixture's specifications; an unknown specification costs that side its choice, but
// the read as a whole still succeeds.
TEST(ArmyChoiceTextsTest, AForceBuilderRecordReadsItsArmiesFromTheSpecifications)
{
    vdl::test::ArmyFixture f;
    armies::ArmyChoiceTexts texts(f.specs);
    rapidjson::Document record;
    // Each ForceJSON value is a string that itself holds JSON, hence the escaped quotes; parsing
    // the record leaves that inner text unparsed.
    record.Parse(R"({"points":40,"era":"e1","side0Nation":"gb",
        "side0ForceJSON":"{\"spec\": \"e1/chains\", \"state\": [{\"value\": 1}]}",
        "side1Nation":"fr","side1ForceJSON":"{\"spec\": \"e1/none\", \"state\": []}"})");
    net::Challenge challenge;
    ASSERT_TRUE(challenge.readForceBuilder(record, texts));
    const net::ForceBuilderSide* side0 = challenge.forceBuilder->getSide(0);
    const net::ForceBuilderSide* side1 = challenge.forceBuilder->getSide(1);
    ASSERT_TRUE(side0 && side1);
    ASSERT_NE(side0->choice, nullptr);
    EXPECT_EQ(side0->choice->name(), "Remote Choice");
    EXPECT_EQ(side1->choice, nullptr) << "an army of an unknown specification is no army";
    EXPECT_EQ(side1->nation, "fr");
}

} // namespace
