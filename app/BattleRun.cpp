#include "BattleRun.h"

#include "HttpsLogUploader.h"
#include "Startup.h"

#include "ai/ComputerVersions.h"
#include "components/BlueprintManager.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/session/Game.h"
#include "orders/OrderType.h"
#include "scores/BattleReport.h"
#include "scores/BattleScore.h"
#include "scores/LocalPlayerCollection.h"
#include "state/TurnCounter.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpec.h"
#include "state/SaveFiles.h"
#include "utils/Files.h"
#include "utils/FirstProblem.h"
#include "utils/Log.h"
#include "utils/Strings.h"
#include "utils/UnknownKeys.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/StandardPlatformServices.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/backend/ProgramManager.h"

#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Nothing is drawn; the shell only hears when the program may end.
class BattleShell final : public core::SessionShell {
public:
    void endProgram() override { ended = true; }
    bool ended = false;
};

components::TurnCounterComponent* turnCounter(core::Game& game)
{
    return state::turnCounter(game.entities());
}

bool fileUnderResources(const std::string& path)
{
    return vdl::utils::fileExists(vdl::utils::getExecutableDirectory() + path);
}

// The sorted sub-folders of `folder` (under the resources, ending in '/').
std::vector<std::string> subFolders(const std::string& folder)
{
    std::vector<std::string> names;
    for (const vdl::utils::DirectoryEntry& entry : vdl::utils::listDirectory(vdl::utils::getExecutableDirectory() + folder))
        if (entry.isFolder && !entry.name.empty() && entry.name[0] != '.')
            names.push_back(folder + entry.name + "/");
    std::sort(names.begin(), names.end());
    return names;
}

// Where scenario folders are: the campaigns' folders first, then every scenario type folder of
// every data pack, so a scenario is found by its folder whatever the campaigns list.
std::vector<std::string> scenarioFolders()
{
    std::vector<std::string> folders;
    const auto add = [&folders](const std::string& folder) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    core::Config config(vdl::utils::getLibraryDirectory());
    staticmodel::SideSpecList sides;
    staticmodel::Mod mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f, "data/mod.json");
    if (mod.isBuilt()) {
        std::vector<const staticmodel::Campaign*> campaigns;
        mod.getCampaignList().allCampaigns(campaigns);
        for (const staticmodel::Campaign* campaign : campaigns)
            add("data/" + campaign->getDir());
    }
    for (const std::string& pack : subFolders("data/data-packs/"))
        for (const std::string& type : subFolders(pack + "scenarios/"))
            add(type);
    return folders;
}

// A seed from the clock and the system's random source.
uint64_t drawSeed()
{
    std::random_device device;
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return ticks ^ (static_cast<uint64_t>(device()) << 32) ^ device();
}

// The display of a battle that writes its view: an off-screen view of the screen's size that the
// director draws into, made before the game (whose sheets need the renderer) and taken down after
// it. Without a screenshot the battle has none and draws nothing.
class BattleDisplay {
public:
    explicit BattleDisplay(const BattleOptions& options)
    {
        if (options.screenshotPath.empty())
            return;
        ax::StandardRenderServices::install();
        ax::StandardPlatformServices::install();
        m_view = ax::GLViewImpl::createWithRect("vandrel", ax::Rect(0, 0, static_cast<float>(options.screen.pixelWidth),
            static_cast<float>(options.screen.pixelHeight)));
        if (m_view == nullptr)
            return;
        ax::Director* director = ax::Director::getInstance();
        director->setOpenGLView(m_view);
        director->setProjection(ax::Director::Projection::_2D);
    }
    ~BattleDisplay()
    {
        if (m_view == nullptr)
            return;
        ax::Director::destroyInstance();
        ax::backend::ProgramManager::destroyInstance();
    }
    BattleDisplay(const BattleDisplay&) = delete;
    BattleDisplay& operator=(const BattleDisplay&) = delete;

    bool exists() const { return m_view != nullptr; }

    // The map of `game` fitted to the view, as it is drawn. Done before the battle plays too: its
    // 3D effects place and size their particles by the map's transform at the steps they play.
    void fit(core::Game& game)
    {
        if (m_view == nullptr)
            return;
        const ax::Size size = m_view->getFrameSize();
        game.presentation().fitMapTo(size.width, size.height);
    }

    // The map of `game` fitted to the view and drawn; null without a display.
    const ax::Drawable* draw(core::Game& game)
    {
        ax::Scene* scene = game.presentation().scene();
        if (m_view == nullptr || scene == nullptr)
            return nullptr;
        fit(game);
        ax::Director* director = ax::Director::getInstance();
        if (director->getRunningScene() == nullptr)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        // The first frame makes the scene the running one, the second draws it whole.
        director->mainLoop(1.0f / 60.0f);
        director->mainLoop(1.0f / 60.0f);
        return &static_cast<ax::EAGLView*>(m_view->getEAGLView())->getDrawable();
    }

private:
    ax::GLViewImpl* m_view = nullptr;
};

// The view as the battle leaves it: the map and its units when the battle has a display, else a
// blank picture of the screen's size.
bool writeView(const BattleOptions& options, BattleDisplay& display, core::Game& game, BattleResult& result)
{
    ax::Drawable blank;
    const ax::Drawable* view = display.draw(game);
    if (view == nullptr) {
        blank.resize(options.screen.pixelWidth, options.screen.pixelHeight);
        view = &blank;
    }
    std::string error;
    if (view->savePng(options.screenshotPath, error))
        return true;
    result.status = 1;
    result.message = "vandrel: no screenshot: " + error;
    return false;
}

std::string nameOf(const BattleResult& result, uint32_t side)
{
    const auto name = result.sideNames.find(side);
    return vdl::utils::oneLineText(name != result.sideNames.end() ? name->second : std::to_string(side));
}

// As the command line spells the levels.
const char* levelName(int32_t level)
{
    static const char* const kNames[] = {"casual", "standard", "hard"};
    return level >= 0 && level < 3 ? kNames[level] : "unknown";
}

// The run's start: the library folder, the art found without a screen, and the seed. Without a
// seed one is drawn here, so the user can play the same battle again.
void prepareRun(const BattleOptions& options, BattleResult& result)
{
    std::error_code error;
    std::filesystem::create_directories(vdl::utils::getLibraryDirectory(), error);
    useHeadlessArtSearchPaths();
    result.seedDrawn = !options.seed;
    result.seed = options.seed ? *options.seed : drawSeed();
}

// The game over the bundled mod; null, with the first problem in `result`, when the mod is broken.
std::unique_ptr<core::Game> buildGame(BattleShell& shell, const BattleDisplay& display, BattleResult& result)
{
    core::GameOptions gameOptions;
    gameOptions.shell = &shell;
    gameOptions.drawMap = display.exists();
    gameOptions.seed = result.seed;
    vdl::utils::FirstProblem problem;
    auto game = std::make_unique<core::Game>(gameOptions);
    if (game->isBuilt())
        return game;
    result.status = 1;
    result.message = "vandrel: could not build the mod from data/mod.json: " +
        (problem.text().empty() ? std::string("no reason given") : problem.text());
    return nullptr;
}

// The scenario started, or the saved game loaded, with the sides handed to the computer as asked.
bool startBattle(core::Game& game, const BattleOptions& options, BattleResult& result)
{
    result.scenario = resolveScenario(options.scenario);
    if (result.scenario.empty()) {
        result.status = 1;
        result.message = "vandrel: no scenario '" + options.scenario + "' under data/";
        return false;
    }
    // Every step as its own frame: the state can be compared after each.
    game.config().setInt("game-speed", 1);
    ai::setEarlierApproachSides(options.earlierApproach);
    if (options.allComputerDifficulty >= 0) {
        game.players().toggleAITest(options.allComputerDifficulty);
        game.players().setSideLevels(options.sideLevels.empty() ? std::vector<int32_t>{options.allComputerDifficulty}
                                                               : options.sideLevels);
    }
    bool started = false;
    vdl::utils::FirstProblem problem;
    if (options.loadName.empty())
        game.session().startGame(result.scenario, "", state::StartOptions(), [&](bool ok) { started = ok; });
    else
        game.session().loadSavedGame(options.loadName, [&](bool ok) { started = ok; });
    if (started)
        return true;
    // Broken data is an error, never a different battle: the first problem names the file and why.
    result.status = 1;
    result.message = "vandrel: cannot start " + result.scenario + ": " +
        (problem.text().empty() ? std::string("no reason given") : problem.text());
    return false;
}

// Every side's name, its tallies at zero, and the level of each the computer plays.
void readSides(core::Game& game, BattleResult& result)
{
    for (const uint32_t side : game.entities().holdersInIdOrder(components::ComponentType::Side)) {
        const auto* component = game.entities().getComponent<components::SideComponent>(side);
        result.sideNames[side] = component->sideSpec ? component->sideSpec->displayName : "side " + std::to_string(side);
        result.ordersBySide[side] = 0;
        result.ordersByKind[side] = OrderKinds{};
        if (game.players().isComputerPlayed(side))
            result.computerLevels[side] = static_cast<int32_t>(component->aiDifficulty);
    }
}

// Whether the battle can be played without a screen: one level per side when levels are listed,
// and every side the computer's.
bool playableHeadless(core::Game& game, const BattleOptions& options, BattleResult& result)
{
    // Both are refusals of the command line, found only once the scenario is read.
    if (options.sideLevels.size() > 1 && options.sideLevels.size() != result.sideNames.size()) {
        result.status = 2;
        result.message = "vandrel: --all-computer gives " + std::to_string(options.sideLevels.size()) +
            " levels, but the scenario has " + std::to_string(result.sideNames.size()) + " sides";
        game.session().closeScenario();
        return false;
    }
    // Without a screen nobody can play a side: such a battle would only run into its step limit.
    for (const auto& [side, name] : result.sideNames) {
        if (!game.players().isComputerPlayed(side)) {
            result.status = 2;
            result.message = "vandrel: " + name + " (side " + std::to_string(side) + ") of " + result.scenario +
                " is played by a person, and a battle without a screen has nobody to play it: give --all-computer "
                "casual, standard or hard";
            game.session().closeScenario();
            return false;
        }
    }
    return true;
}

// The battle played frame by frame to its end, with the saves and loads asked for on the way.
class BattlePlay {
public:
    BattlePlay(core::Game& game, const BattleOptions& options, BattleResult& result,
        const std::function<void(uint64_t, uint64_t)>& onStep)
        : m_game(game), m_options(options), m_result(result), m_onStep(onStep)
    {
        m_gameTurn = turnCounter(game) ? turnCounter(game)->gameTurn : 0;
        m_loadsSeen = game.session().savedGamesLoaded();
        game.afterStep = [this] { afterStep(); };
    }
    ~BattlePlay() { m_game.afterStep = nullptr; }
    BattlePlay(const BattlePlay&) = delete;
    BattlePlay& operator=(const BattlePlay&) = delete;

    // False when a save could not be loaded again: the run stops there.
    bool play()
    {
        while (turnCounter(m_game) && turnCounter(m_game)->stage != components::TurnCounterStage::Over) {
            if (repeatsALoad() || overStepLimit())
                break;
            if (m_firstStep) {
                m_firstStepAt = std::chrono::steady_clock::now();
                m_result.secondsToFirstStep = std::chrono::duration<double>(m_firstStepAt - m_options.processStart).count();
                m_firstStep = false;
            }
            m_game.frame();
            m_stepsDone = m_game.speed().stepsRun();
            if (!saveAndLoadWhenDue())
                return false;
        }
        return true;
    }

    uint64_t stepsDone() const { return m_stepsDone; }
    int32_t gameTurn() const { return m_gameTurn; }
    std::chrono::steady_clock::time_point firstStepAt() const { return m_firstStepAt; }

private:
    // The turn of the last step (a script's closeGame takes the turn counter away at the end of
    // the frame), and the step's hash to the caller.
    void afterStep()
    {
        if (const auto* counter = turnCounter(m_game))
            m_gameTurn = counter->gameTurn;
        if (m_onStep) {
            ++m_stepsSeen;
            m_onStep(m_stepsSeen, m_game.stateHash());
        }
    }

    // The state right after each saved game the scenario's script loaded: the battle is seeded, so
    // the same state loaded twice plays the same way again, to the same load.
    bool repeatsALoad()
    {
        if (m_game.session().savedGamesLoaded() == m_loadsSeen)
            return false;
        m_loadsSeen = m_game.session().savedGamesLoaded();
        if (m_loadedStates.insert(m_game.stateHash()).second)
            return false;
        m_result.status = 3;
        m_result.message = "vandrel: the scenario's script loads a saved game it has loaded before (game turn " +
            std::to_string(turnCounter(m_game)->gameTurn) + "): the battle repeats itself and would never end";
        return true;
    }

    bool overStepLimit()
    {
        if (m_stepsDone < m_options.maxSteps)
            return false;
        m_result.status = 3;
        m_result.message = "vandrel: the battle did not end within " + std::to_string(m_options.maxSteps) +
            " simulation steps (game turn " + std::to_string(turnCounter(m_game)->gameTurn) + ")";
        return true;
    }

    // The next save asked for, once its step is reached, then the game closed (unless loaded over)
    // and loaded again. False when it could not be loaded.
    bool saveAndLoadWhenDue()
    {
        if (m_options.saveName.empty() || m_nextSave >= m_options.saveAtSteps.size())
            return true;
        // The session writes the save at the end of the first frame with no action under way.
        if (!m_saveAsked && m_stepsDone >= m_options.saveAtSteps[m_nextSave]) {
            vdl::utils::removeFile(state::savedGamePath(m_options.saveName));
            m_game.session().saveGame(m_options.saveName);
            m_saveAsked = true;
        }
        if (!m_saveAsked || m_game.session().hasPendingSave())
            return true;
        m_saveAsked = false;
        ++m_nextSave;
        if (!state::savedGameExists(m_options.saveName))
            return true; // the game ended before a quiet moment came
        m_result.savedAtSteps.push_back(m_stepsDone);
        m_result.hashAtSave.push_back(m_game.stateHash());
        bool loaded = false;
        if (!m_options.loadOverRunningGame)
            m_game.session().closeScenario();
        m_game.session().loadSavedGame(m_options.saveName, [&](bool ok) { loaded = ok; });
        if (!loaded) {
            m_result.status = 1;
            m_result.message = "vandrel: the game saved at step " + std::to_string(m_stepsDone) + " could not be loaded";
            return false;
        }
        m_result.hashAfterLoad.push_back(m_game.stateHash());
        m_loadsSeen = m_game.session().savedGamesLoaded();
        return true;
    }

    core::Game& m_game;
    const BattleOptions& m_options;
    BattleResult& m_result;
    const std::function<void(uint64_t, uint64_t)>& m_onStep;
    uint64_t m_stepsSeen = 0;
    int32_t m_gameTurn = 0;
    bool m_firstStep = true;
    std::chrono::steady_clock::time_point m_firstStepAt = std::chrono::steady_clock::now();
    size_t m_nextSave = 0;
    bool m_saveAsked = false;
    uint64_t m_stepsDone = 0;
    std::set<uint64_t> m_loadedStates;
    uint64_t m_loadsSeen = 0;
};

// A battle taken away before its end has no outcome and no score: say what took it away.
void explainClosedBattle(core::Game& game, int32_t gameTurn, BattleResult& result)
{
    const std::string& closedBy = game.session().closedBy();
    const std::string when = " in game turn " + std::to_string(gameTurn) + ", before it ended";
    if (closedBy.rfind("its script's ", 0) == 0) {
        result.status = 4;
        result.message = "vandrel: the scenario's script closed the battle (" + closedBy.substr(13) + ")" + when;
    } else if (!closedBy.empty()) {
        // Broken data the script asked for: an error naming the file and why.
        result.status = 1;
        result.message = "vandrel: the scenario's script loaded a saved game, and " + closedBy +
            "; the battle closed" + when;
    } else {
        result.status = 4;
        result.message = "vandrel: the battle lost its turn counter" + when;
    }
}

// The winner and the scenario's words on the end, with the battle's report logged and scored.
void recordOutcome(core::Game& game, BattleResult& result)
{
    auto* counter = turnCounter(game);
    if (counter == nullptr)
        return;
    result.gameTurns = counter->gameTurn;
    if (counter->stage != components::TurnCounterStage::Over)
        return;
    const uint32_t winner = state::battleWinner(game.entities());
    const auto name = result.sideNames.find(winner);
    result.outcome = winner == state::kNoEntity ? "draw"
        : (name != result.sideNames.end() ? name->second : "side " + std::to_string(winner)) + " wins";
    result.reason = game.session().endingText();
    const scores::BattleReport report(game.entities(), game.players(), game.session().getScenarioPath(), game.mod());
    game.log().logBattleReport(report);
    scores::recordBattleScore(report, game.localPlayer().current(), game.achievements());
    std::ostringstream text;
    text << report;
    logger_log(LOGGER_INFO, "%s", text.str().c_str());
}

// Every side's orders, in all and by kind, and the computer's thinking times.
void tallySides(core::Game& game, BattleResult& result)
{
    for (const auto& [side, count] : game.log().ordersBySide())
        result.ordersBySide[side] = count;
    // Named, not structured, bindings: clang 14 cannot capture a structured binding in a lambda.
    for (const auto& sideKinds : game.log().ordersBySideAndKind()) {
        const auto& kinds = sideKinds.second;
        const auto of = [&kinds](orders::OrderType type) { return kinds[static_cast<size_t>(type)]; };
        OrderKinds& tally = result.ordersByKind[sideKinds.first];
        tally.moves = of(orders::OrderType::Move) + of(orders::OrderType::PathMove);
        tally.rangedAttacks = of(orders::OrderType::RangedAttack);
        tally.melees = of(orders::OrderType::Melee);
        tally.charges = of(orders::OrderType::Charge);
        uint32_t all = 0;
        for (const uint32_t count : kinds)
            all += count;
        tally.other = all - tally.moves - tally.rangedAttacks - tally.melees - tally.charges;
    }
    if (const core::ThinkingTimes* thinking = game.thinkingTimes()) {
        for (const auto& [side, figures] : thinking->figures()) {
            if (result.sideNames.count(side) != 0)
                result.thinking[side] = {figures.meanMs, figures.worstMs};
        }
    }
}

// The game closed, its log uploaded (an upload that failed is tried again after 120 frames, twice
// at most), and the log's path and the process's peak memory noted.
void closeGame(core::Game& game, const BattleShell& shell, BattleResult& result)
{
    // A battle that has ended leaves nothing to resume: the autosave its turns wrote goes, as the
    // battle screen's end of the game removes it.
    if (const auto* counter = turnCounter(game); counter != nullptr && counter->stage == components::TurnCounterStage::Over)
        game.session().keepForResume();
    game.session().closeScenario();
    game.session().exit();
    for (int frame = 0; frame < 400 && !shell.ended; ++frame)
        game.timer().tickFrameTimers();
    result.battleLogPath = game.log().compressedPath();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    result.peakMemoryKiB = usage.ru_maxrss;
}

} // namespace

std::string resolveScenario(const std::string& argument)
{
    if (argument.empty() || argument.find("..") != std::string::npos || argument.front() == '/')
        return {};
    std::vector<std::string> candidates;
    const std::string underData = vdl::utils::startsWith(argument, "data/") ? argument : "data/" + argument;
    candidates.push_back(underData);
    candidates.push_back(underData + "/state.json");
    std::string name = argument;
    if (vdl::utils::startsWith(name, "scenarios/"))
        name = name.substr(10);
    if (name.find('/') == std::string::npos) {
        for (const std::string& folder : scenarioFolders())
            candidates.push_back(folder + name + "/state.json");
    }
    for (const std::string& candidate : candidates) {
        if (core::isSafeScenarioPath(candidate) && vdl::utils::endsWith(candidate, ".json") && fileUnderResources(candidate))
            return candidate;
    }
    return {};
}

BattleResult runBattle(const BattleOptions& options, const std::function<void(uint64_t, uint64_t)>& onStep)
{
    BattleResult result;
    const auto start = std::chrono::steady_clock::now();
    prepareRun(options, result);
    BattleShell shell;
    BattleDisplay display(options);
    const std::unique_ptr<core::Game> built = buildGame(shell, display, result);
    if (built == nullptr)
        return result;
    core::Game& game = *built;
    HttpsLogUploader uploader;
    game.log().setUploader(&uploader);
    if (!startBattle(game, options, result))
        return result;
    readSides(game, result);
    if (!playableHeadless(game, options, result))
        return result;

    display.fit(game);
    BattlePlay play(game, options, result, onStep);
    if (!play.play())
        return result;
    result.steps = play.stepsDone();
    result.gameTurns = play.gameTurn();
    if (!turnCounter(game) && result.status == 0)
        explainClosedBattle(game, play.gameTurn(), result);
    result.battleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - play.firstStepAt()).count();
    recordOutcome(game, result);
    tallySides(game, result);
    result.stateHash = game.stateHash();
    if (!options.screenshotPath.empty() && !writeView(options, display, game, result))
        return result;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    closeGame(game, shell, result);
    return result;
}

std::string describeBattle(const BattleResult& result)
{
    std::ostringstream out;
    // Every line is the program's own: text from the data stays on its line, escaped, and whole.
    using vdl::utils::oneLineText;
    out << "scenario: " << oneLineText(result.scenario) << "\n";
    out << "seed: " << result.seed << (result.seedDrawn ? " (drawn from the clock; --seed plays this battle again)" : "")
        << "\n";
    out << "outcome: " << (result.outcome.empty() ? "not finished" : oneLineText(result.outcome));
    if (!result.reason.empty())
        out << " (" << oneLineText(result.reason) << ")";
    out << "\n";
    out << "game turns played: " << result.gameTurns << "\n";
    out << "orders issued:";
    for (const auto& [side, count] : result.ordersBySide)
        out << " " << nameOf(result, side) << " " << count << ";";
    out << "\n";
    out << "orders by kind:";
    const char* separator = " ";
    for (const auto& [side, kinds] : result.ordersByKind) {
        out << separator << nameOf(result, side) << " " << kinds.moves << " moves, " << kinds.rangedAttacks
            << " ranged attacks, " << kinds.melees << " melees, " << kinds.charges << " charges, " << kinds.other
            << " other";
        separator = "; ";
    }
    out << "\n";
    if (!result.computerLevels.empty()) {
        out << "computer levels:";
        separator = " ";
        for (const auto& [side, level] : result.computerLevels) {
            out << separator << nameOf(result, side) << " " << levelName(level);
            separator = "; ";
        }
        out << "\n";
    }
    out << "simulation steps: " << result.steps << "\n";
    const double gameSeconds = static_cast<double>(result.steps) / 60.0;
    out << "wall time: " << result.wallSeconds << " s in all; the battle " << result.battleSeconds << " s for "
        << gameSeconds << " s of game time at 60 steps a second ("
        << (result.battleSeconds > 0.0 ? gameSeconds / result.battleSeconds : 0.0) << " times faster)\n";
    out << "process start to first step: " << result.secondsToFirstStep << " s\n";
    out << "computer thinking per side-turn:";
    if (result.thinking.empty())
        out << " none recorded";
    for (const auto& [side, figures] : result.thinking)
        out << " " << nameOf(result, side) << " mean " << figures.meanMs << " ms, worst " << figures.worstMs << " ms;";
    out << "\n";
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(result.stateHash));
    out << "final state hash: " << hash << "\n";
    out << "battle log: " << (result.battleLogPath.empty() ? "none (no battle log this run)" : oneLineText(result.battleLogPath))
        << "\n";
    out << "peak memory: " << result.peakMemoryKiB / 1024.0 << " MiB\n";
    return out.str();
}

namespace {

// Counts the warnings and errors logged while it lives (they still reach the log as before).
class WarningTally {
public:
    WarningTally() { m_previous = logger_setWatcher(LoggerWatcher{&WarningTally::hear, this}); }
    ~WarningTally() { logger_setWatcher(m_previous); }
    WarningTally(const WarningTally&) = delete;
    WarningTally& operator=(const WarningTally&) = delete;

    size_t count() const { return m_count; }

private:
    static void hear(void* context, unsigned level, const char* message, size_t length)
    {
        auto* self = static_cast<WarningTally*>(context);
        if (self->m_previous.hear != nullptr)
            self->m_previous.hear(self->m_previous.context, level, message, length);
        if (level >= LOGGER_WARNING)
            ++self->m_count;
    }

    LoggerWatcher m_previous;
    size_t m_count = 0;
};

// Every blueprint file under data/blueprints/, by name and the folder it is looked up in.
std::vector<std::pair<std::string, components::BlueprintSource>> blueprintFiles()
{
    std::vector<std::pair<std::string, components::BlueprintSource>> found;
    const std::string root = vdl::utils::getExecutableDirectory() + "data/blueprints/";
    const std::pair<const char*, components::BlueprintSource> folders[] = {
        {"", components::BlueprintSource::Blueprints},
        {"variants/", components::BlueprintSource::Blueprints},
        {"weapon-spawn/", components::BlueprintSource::WeaponSpawn},
    };
    for (const auto& [folder, source] : folders) {
        std::vector<std::string> names;
        for (const vdl::utils::DirectoryEntry& entry : vdl::utils::listDirectory(root + folder))
            if (!entry.isFolder && vdl::utils::endsWith(entry.name, ".json"))
                names.push_back(entry.name.substr(0, entry.name.size() - 5));
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            found.emplace_back(name, source);
    }
    return found;
}

} // namespace

ModCheckResult checkMod()
{
    ModCheckResult check;
    BattleOptions options;
    options.seed = 1;
    BattleResult result;
    prepareRun(options, result);
    // The mod's own file is read as the game is built, beside the machine's own complaints (no sound
    // card): of that part only the unknown keys count; everything logged after it does.
    const size_t unknownBefore = vdl::utils::unknown_keys::warnings();
    BattleShell shell;
    BattleDisplay display(options);
    const std::unique_ptr<core::Game> game = buildGame(shell, display, result);
    const size_t unknownInMod = vdl::utils::unknown_keys::warnings() - unknownBefore;
    if (game == nullptr) {
        check.status = 1;
        check.message = result.message;
        return check;
    }
    WarningTally tally;
    for (const auto& [name, source] : blueprintFiles()) {
        ++check.blueprints;
        if (game->blueprints().getBlueprintFrom(name, components::BlueprintManager::Warn::Yes, source) == nullptr)
            check.broken.push_back("data/blueprints/" + name);
    }
    std::vector<std::string> scenarios;
    for (const std::string& folder : scenarioFolders())
        for (const std::string& scenario : subFolders(folder))
            if (fileUnderResources(scenario + "state.json"))
                scenarios.push_back(scenario + "state.json");
    for (const std::string& scenario : scenarios) {
        ++check.scenarios;
        bool started = false;
        game->session().startGame(scenario, "", state::StartOptions(), [&](bool ok) { started = ok; });
        if (!started)
            check.broken.push_back(scenario);
        game->session().closeScenario();
    }
    check.warnings = unknownInMod + tally.count();
    check.status = check.warnings == 0 && check.broken.empty() ? 0 : 1;
    check.message = "vandrel: checked data/mod.json, " + std::to_string(check.blueprints) + " blueprints and " +
        std::to_string(check.scenarios) + " scenarios: " + std::to_string(check.warnings) +
        (check.warnings == 1 ? " warning" : " warnings") +
        (check.broken.empty() ? std::string() : ", and these do not load: " + vdl::utils::joinStrings(check.broken, ", ", 0, check.broken.size()));
    return check;
}
