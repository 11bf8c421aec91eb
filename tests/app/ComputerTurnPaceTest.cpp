// The computer's turn on the battle screen, counted in frames of the display (sixty to the second):
// each of its attacks shows for the time the game speed gives, its shot drawn in flight, and the
// whole side-turn stays short. Nothing here waits on the wall clock.
#include "BattleScreenFixture.h"

#include "combat/EventReport.h"
#include "gameui/hud/EventLogView.h"
#include "core/session/SpeedController.h"
#include "systems/PresentationSystems.h"

#include <algorithm>
#include <string>
#include <vector>

namespace computerturnpace {

using battlescreen::BattleScreenTest;

constexpr float kFramesPerSecond = 60.0f;

class ComputerTurnPace : public BattleScreenTest {
protected:
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
        // Three French battalions two hexes in front of three British ones: the French fire.
        for (const uint32_t french : {40u, 41u, 43u}) {
            const staticmodel::Hex& british = *world().hexAt(hexOf(french - 30));
            for (int32_t i = 0; i < world().hexCount(); ++i) {
                const staticmodel::Hex& hex = *world().hexAt(i);
                if (british.distanceTo(hex) == 2 && hex.centre().y > british.centre().y + 1.5f &&
                    game().positions().isHexEmpty(i)) {
                    place(french, i);
                    break;
                }
            }
        }
        game().events().subscribe(scripting::EventTypeId::ActionStarted, this, [this] { m_startedAt = m_frame; });
        // Told as the rules resolve each attack, in the frame it lands.
        game().events().addCombatEventListener([this](const combat::EventReport& report) {
            const bool close = std::any_of(report.lines.begin(), report.lines.end(),
                [](const std::string& line) { return line.find("in close combat") != std::string::npos; });
            m_attacks.push_back({m_frame - m_startedAt, m_shown, close});
            m_shown = 0;
        }, this);
    }
    void TearDown() override
    {
        game().events().removeCombatEventListeners(this);
        game().events().unsubscribe(scripting::EventTypeId::ActionStarted, this);
        BattleScreenTest::TearDown();
    }

    struct Attack {
        int frames = 0;      // from the action's start to the frame the rules resolved it
        int framesShown = 0; // frames that drew its shot in flight
        bool closeCombat = false; // no shot flies
    };
    struct Turn {
        int frames = 0;
        std::vector<Attack> attacks;
    };
    // Ends the British turn and runs frames until the British turn comes again.
    Turn computerTurn()
    {
        const uint32_t local = game().players().getLocalPlayer();
        m_attacks.clear();
        m_shown = 0;
        run("endTurn();");
        EXPECT_TRUE(runUntil([&] { return turn().phasingSide != local; }, 60));
        for (m_frame = 0; m_frame < 3000 && turn().phasingSide != local; ++m_frame) {
            programscene::runFrames(1);
            m_shown += game().floatingItems().shotCount() > 0 ? 1 : 0;
        }
        return Turn{m_frame, m_attacks};
    }

    int m_frame = 0;
    int m_startedAt = 0;
    int m_shown = 0; // frames that drew a shot since the last report
    std::vector<Attack> m_attacks;
};

// At "Fast" the French side-turn, volleys among its orders, takes at most 1.5 s and 0.4 s
// per attack; every attack draws its shot for a few frames, so no screen stands still for long.
TEST_F(ComputerTurnPace, AtFastTheSideTurnIsShortAndEveryAttackShowsItsShot)
{
    game().config().setInt("game-speed", 2);
    const Turn turn = computerTurn();
    ASSERT_TRUE(std::any_of(turn.attacks.begin(), turn.attacks.end(), [](const Attack& a) { return !a.closeCombat; }))
        << "the French fired";
    const float seconds = static_cast<float>(turn.frames) / kFramesPerSecond;
    RecordProperty("side_turn_frames", turn.frames);
    RecordProperty("attacks", static_cast<int>(turn.attacks.size()));
    EXPECT_LE(seconds, 1.5f + 0.4f * static_cast<float>(turn.attacks.size()))
        << turn.frames << " frames for " << turn.attacks.size() << " attacks";
    for (const Attack& attack : turn.attacks) {
        EXPECT_LE(attack.frames, 0.4f * kFramesPerSecond);
        if (!attack.closeCombat)
            EXPECT_GE(attack.framesShown, 3) << "the shot is seen flying";
    }
    // The event log tells of every French attack the battle log records, fire and close combat apart.
    const uint32_t local = game().players().getLocalPlayer();
    const std::vector<std::string> french = loggedOrdersOf(local == 1 ? 2 : 1);
    const auto& lines = application.windows()->battle().eventLog().lines();
    const auto logged = [&](bool close) {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [close](const std::string& line) {
            return line.find(" attacks ") != std::string::npos &&
                   (line.find("in close combat") != std::string::npos) == close;
        }));
    };
    EXPECT_EQ(static_cast<size_t>(std::count(french.begin(), french.end(), "RangedAttack")), logged(false));
    EXPECT_EQ(static_cast<size_t>(std::count(french.begin(), french.end(), "Melee")), logged(true));
}

// Each game speed shows an attack for its own time, from "Slow" to "Fast 4X": the longest shot of
// the side-turn, from its start to its report, lasts no more than the setting's time and no less
// than half of it.
class ComputerTurnPaceBySpeed : public ComputerTurnPace, public ::testing::WithParamInterface<int> {};

TEST_P(ComputerTurnPaceBySpeed, AnAttackShowsForTheTimeOfTheGameSpeed)
{
    constexpr float kSecondsBySpeed[] = {1.6f, 0.8f, 0.4f, 0.2f};
    const int speed = GetParam();
    game().config().setInt("game-speed", speed);
    const Turn turn = computerTurn();
    ASSERT_FALSE(turn.attacks.empty());
    const int longest = std::max_element(turn.attacks.begin(), turn.attacks.end(),
        [](const Attack& a, const Attack& b) { return a.frames < b.frames; })->frames;
    const float limit = kSecondsBySpeed[speed] * kFramesPerSecond;
    EXPECT_LE(static_cast<float>(longest), limit);
    EXPECT_GE(static_cast<float>(longest), limit * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ComputerTurnPaceBySpeed, ::testing::Values(0, 1, 2, 3));

} // namespace computerturnpace
