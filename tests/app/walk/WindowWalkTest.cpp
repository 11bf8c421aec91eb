// A person's walk through every screen of the program and back, in its desktop window on an X
// server of its own (Xvfb at 1024 x 768, with a cookie): the change log after an update, about,
// news, settings and each check box, multiplayer without a service, the console, a new game to a
// battle, its objectives button, the battle menu and each of its entries, the campaign map and a
// click on its campaign's region, a campaign to a battle lost and on from its result back to the start menu, and the army builder to a battle against the
// computer. Every click is xdotool's, at the point
// where the control is drawn (read back from the laid-out node, through the inverse of the view's
// transform), and reaches the program through the window as a person's would; each leads where it
// should, no screen is black, no warning is logged but the one of the missing audio device (the
// walk plays without one), and closing the window ends the run as a desktop ends it.
#include "AppController.h"
#include "AppDelegate.h"
#include "ProgramWindows.h"
#include "../DrawnPoints.h"
#include "../FrameDrawing.h"

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/Label.h"
#include "base/Director.h"
#include "components/ComponentType.h"
#include "core/Config.h"
#include "menuui/CommandInterface.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "net/NetSession.h"
#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Screen.h"
#include "platform/linux/view/Window.h"
#include "platform/linux/window/DesktopWindow.h"
#include "core/session/Game.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/CheckBox.h"
#include "ui/PageView.h"
#include "ui/Text.h"
#include "wincontrollers/StartMenuController.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace windowwalk {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Frames a click is given to take effect before it is given again (a click the X server delivers
// before the window takes pointer events is lost: there is no window manager here to settle it).
constexpr uint32_t kFramesPerClick = 90;
constexpr int kClickAttempts = 4;

// The one warning of the run: the walk plays without an audio device on any machine, and the
// program tells the player so once.
constexpr const char* kNoAudioDevice = " warning : Cannot open audio device.";

// Runs `argv` with this process's environment and `extra`, to its end; its exit status (-1 when it
// could not start).
int run(std::vector<std::string> argv, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> variables = extra;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& text : variables)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& word : argv)
        args.push_back(word.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of the test's own, on the display it chose, with a cookie for any display number.
class XServer {
public:
    explicit XServer(const vdl::test::TempFolder& folder)
        : m_authority(folder / "Xauthority")
    {
        unsigned char cookie[16] = {};
        std::ifstream("/dev/urandom", std::ios::binary).read(reinterpret_cast<char*>(cookie), sizeof cookie);
        std::string entry = "\xFF\xFF";
        const auto field = [&entry](const std::string& bytes) {
            entry += static_cast<char>(bytes.size() >> 8);
            entry += static_cast<char>(bytes.size() & 0xFF);
            entry += bytes;
        };
        field("");
        field("");
        field("MIT-MAGIC-COOKIE-1");
        field(std::string(reinterpret_cast<const char*>(cookie), sizeof cookie));
        std::ofstream(m_authority, std::ios::binary) << entry;

        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv{"Xvfb", "-displayfd", "3", "-auth", m_authority, "-screen", "0",
            std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (std::string& word : argv)
            args.push_back(word.data());
        args.push_back(nullptr);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // The server writes its display number once it takes clients.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_pid > 0 && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{ends[0], POLLIN, 0};
            if (::poll(&wait, 1, 1000) <= 0)
                continue;
            char buffer[64];
            const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, static_cast<size_t>(got));
        }
        ::close(ends[0]);
        if (number.find('\n') != std::string::npos)
            m_display = ":" + number.substr(0, number.find('\n'));
    }
    ~XServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return m_display; }
    const std::string& authority() const { return m_authority; }

private:
    std::string m_authority;
    std::string m_display;
    pid_t m_pid = -1;
};

class WindowWalkTest : public ::testing::Test {
protected:
    WindowWalkTest()
        : server(folder)
        , display("DISPLAY", server.display())
        , authority("XAUTHORITY", server.authority())
        , wayland("WAYLAND_DISPLAY", "")
        , documents("VANDREL_DOCUMENTS_DIR", folder.file("home/Documents/"))
        , resources("VANDREL_RESOURCE_DIR", VANDREL_PROGRAM_DIR)
        , audioDrivers("ALSOFT_DRIVERS", "alsa")
        , audioDevices("ALSA_CONFIG_PATH", std::string(std::getenv("VANDREL_TEST_DATA")) + "app/no-audio-device.conf")
    {
    }
    void SetUp() override
    {
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start (scripts/debian-packages.txt lists xvfb)";
        // The last run was of an older version: the change log opens after the update.
        std::filesystem::create_directories(folder.file("home/Library"));
        std::ofstream(folder.file("home/Library/config.json")) << R"({"last-run-version": "0.0.9"})";
        std::string why;
        window = ax::DesktopWindow::open({kWidth, kHeight, "Vandrel"}, why);
        ASSERT_NE(window, nullptr) << why;
        window->setCapturesFrames(true);
        ASSERT_TRUE(ax::Screen::getMain().configure(ax::Screen::Options{kWidth, kHeight, 1.0, {}}));
        ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
        controller = std::make_unique<AppController>(application);
        ASSERT_EQ(controller->didFinishLaunching(ax::Size(kWidth, kHeight)), 0);
        ax::AppState::getInstance().becomeActive();
        ASSERT_NE(application.windows(), nullptr);
        frames(3);
        ASSERT_EQ(run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vandrel$"}), 0);
    }
    void TearDown() override
    {
        if (controller != nullptr && application.windows() != nullptr)
            controller->willTerminate();
        ax::DirectorCaller::getInstance()->stopMainLoop();
        ax::FontFNT::purgeCachedData();
    }

    menuui::WindowManager& windows() { return application.windows()->manager(); }
    core::Game& game() { return *application.game(); }

    // Runs refreshes until the director has drawn `count` more frames.
    void frames(uint32_t count)
    {
        ax::Director* director = ax::Director::getInstance();
        ax::RunLoop& runLoop = ax::RunLoop::getMain();
        const uint32_t first = director->getTotalFrames();
        for (uint32_t refreshes = 0; director->getTotalFrames() - first < count && refreshes < count * 8; ++refreshes)
            runLoop.refresh();
    }
    template <typename Done>
    bool framesUntil(Done done, uint32_t limit)
    {
        for (uint32_t i = 0; i < limit && !done(); ++i)
            frames(1);
        return done();
    }

    // Where the control is drawn, in the window's points (y downwards): the centre of its box in
    // the scene, taken back through the inverse of the transform that turns window points into
    // scene points.
    bool pointOf(const std::string& window, const std::string& name, int& x, int& y)
    {
        wincontrollers::WindowController* owner = windows().controllerOf(window);
        ax::Node* node = owner != nullptr ? drawnpoints::findShown(owner->getRootNode(), name) : nullptr;
        if (node == nullptr || node->getParent() == nullptr)
            return false;
        const ax::Rect box = node->getBoundingBox();
        const ax::Vec2 centre = node->getParent()->convertToWorldSpace(
            ax::Vec2(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f));
        const ax::Director* director = ax::Director::getInstance();
        const ax::Vec2 origin = director->convertToGL(ax::Vec2(0.0f, 0.0f));
        const ax::Vec2 unit = director->convertToGL(ax::Vec2(1.0f, 1.0f)) - origin;
        x = static_cast<int>(std::lround((centre.x - origin.x) / unit.x));
        y = static_cast<int>(std::lround((centre.y - origin.y) / unit.y));
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
    }
    bool xdotool(std::vector<std::string> words)
    {
        words.insert(words.begin(), {"xdotool", "search", "--onlyvisible", "--name", "^Vandrel$"});
        return run(words) == 0;
    }
    // Clicks the control where it is drawn until `arrived` holds; false when it never did.
    bool click(const std::string& window, const std::string& name, const std::function<bool()>& arrived)
    {
        int x = 0;
        int y = 0;
        if (!pointOf(window, name, x, y)) {
            ADD_FAILURE() << window << ": no control '" << name << "' on the screen";
            return false;
        }
        for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
            if (!xdotool({"mousemove", "--window", "%1", std::to_string(x), std::to_string(y), "click", "1"}))
                return false;
            if (framesUntil(arrived, kFramesPerClick))
                break;
        }
        // The pointer leaves the controls, so nothing stays hovered.
        xdotool({"mousemove", "--window", "%1", "1", "1"});
        frames(2);
        const bool ok = arrived();
        EXPECT_TRUE(ok) << "a click on '" << name << "' of " << window << " at (" << x << ", " << y
                        << ") did not lead where it should";
        return ok;
    }
    bool clickTo(const std::string& window, const std::string& name, const std::string& next)
    {
        return click(window, name, [&] { return windows().isOpen(next); });
    }
    bool clickClosing(const std::string& window, const std::string& name)
    {
        return click(window, name, [&] { return !windows().isOpen(window); });
    }
    bool key(const std::string& name, const std::function<bool()>& arrived)
    {
        for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
            if (!xdotool({"key", "--window", "%1", name}))
                return false;
            if (framesUntil(arrived, kFramesPerClick))
                return true;
        }
        ADD_FAILURE() << "the key " << name << " did not lead where it should";
        return false;
    }
    // The window as it was last shown: not black (at least one pixel in five hundred lit, as a line
    // of text on an empty screen would).
    void expectShown(const std::string& what)
    {
        frames(1);
        {
            programscene::ScopedDrawing drawn(programscene::Drawing::Rasterised);
            frames(1);
        }
        const ax::NativeView* view = ax::Window::getMain().getRootView();
        ASSERT_NE(view, nullptr);
        const ax::Drawable& drawable = view->getDrawable();
        const uint8_t* pixels = drawable.getPixels();
        const size_t count = static_cast<size_t>(drawable.getWidth()) * static_cast<size_t>(drawable.getHeight());
        size_t lit = 0;
        for (size_t i = 0; i < count; ++i)
            lit += pixels[4 * i] > 24 || pixels[4 * i + 1] > 24 || pixels[4 * i + 2] > 24;
        EXPECT_GT(lit, count / 500) << what << ": the window is black";
    }
    std::string text(const std::string& window, const std::string& name)
    {
        ax::ui::Text* label = menuui::findChildText(windows().controllerOf(window)->getRootNode(), name);
        return label != nullptr ? std::string(label->getString()) : std::string("<missing>");
    }
    // From the battle's window to its menu (escape, as a player leaves the map).
    void openBattleMenu()
    {
        ASSERT_TRUE(key("Escape", [&] { return windows().isOpen("main-menu"); }));
        expectShown("the battle menu");
    }
    // Leaves a battle by its menu's last entry.
    void quitBattle()
    {
        openBattleMenu();
        ASSERT_TRUE(clickTo("main-menu", "quitButton", "start-menu"));
        EXPECT_FALSE(game().session().isScenarioLoaded());
        expectShown("the start menu after a battle");
    }
    // From a briefing to the battle, past the objectives window that opens it.
    // Plays from the last screen before a battle ("scenario-briefing" or "new-game").
    void playFrom(const std::string& screen)
    {
        ASSERT_TRUE(click(screen, "playButton", [&] { return windows().isOpen("objectives"); }));
        expectShown("the objectives at the battle's start");
        EXPECT_NE(text("objectives", "objective0"), "");
        ASSERT_TRUE(clickClosing("objectives", "continueButton"));
        EXPECT_TRUE(windows().isOpen("map-overlay"));
        expectShown("the battle");
    }

    // Frames are drawn only where a check reads the picture (expectShown): the clicks find their
    // controls by the laid-out nodes, and the window shows what is drawn all the same.
    programscene::ScopedDrawing drawing{programscene::Drawing::Discarded};
    vdl::test::TempFolder folder;
    XServer server;
    vdl::test::ScopedEnvironment display;
    vdl::test::ScopedEnvironment authority;
    vdl::test::ScopedEnvironment wayland;
    vdl::test::ScopedEnvironment documents;
    vdl::test::ScopedEnvironment resources;
    // ALSA, the one back end OpenAL Soft may try, with a configuration that defines no device.
    vdl::test::ScopedEnvironment audioDrivers;
    vdl::test::ScopedEnvironment audioDevices;
    struct FontAtlasesPurgedAtEnd {
        ~FontAtlasesPurgedAtEnd() { ax::FontAtlasCache::purgeCachedData(); }
    } fontAtlases;
    std::unique_ptr<ax::DesktopWindow> window;
    AppDelegate application;
    std::unique_ptr<AppController> controller;
};

TEST_F(WindowWalkTest, EveryScreenAndBackByClicksInTheWindow)
{
    // After an update the change log comes first.
    ASSERT_TRUE(framesUntil([&] { return windows().isOpen("changelog"); }, 30));
    expectShown("the change log");
    ASSERT_TRUE(clickClosing("changelog", "btnClose"));
    ASSERT_TRUE(windows().isOpen("start-menu"));
    expectShown("the start menu");

    ASSERT_TRUE(clickTo("start-menu", "aboutButton", "about"));
    expectShown("about");
    EXPECT_NE(text("about", "versionLabel").find("Vandrel v"), std::string::npos);
    // Escape closes it as its cancel action says; a click on its panel does too.
    ASSERT_TRUE(key("Escape", [&] { return !windows().isOpen("about"); }));
    EXPECT_TRUE(windows().isOpen("start-menu"));
    ASSERT_TRUE(clickTo("start-menu", "aboutButton", "about"));
    ASSERT_TRUE(clickClosing("about", "background"));

    ASSERT_TRUE(clickTo("start-menu", "newsfeedButton", "message"));
    expectShown("the news");
    EXPECT_EQ(text("message", "titleLabel"), wincontrollers::StartMenuController::kNoNewsSite);
    ASSERT_TRUE(clickClosing("message", "okButton"));

    // Settings: each check box changes its setting and its look.
    ASSERT_TRUE(clickTo("start-menu", "settingsButton", "settings"));
    expectShown("settings");
    core::Config& config = game().config();
    for (const char* key : {"sound-enabled", "music-enabled", "combat-analysis-enabled", "confirm-end-turn-enabled",
             "unlock-all-scenarios", "disable-loss-smoothing"}) {
        SCOPED_TRACE(key);
        for (int turn = 0; turn < 2; ++turn) {
            const bool before = config.getBool(key);
            EXPECT_TRUE(click("settings", std::string("check-") + key, [&] { return config.getBool(key) != before; }));
            auto* box = dynamic_cast<ax::ui::CheckBox*>(
                menuui::findChildByName(windows().controllerOf("settings")->getRootNode(), std::string("check-") + key));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isSelected(), !before);
        }
    }
    for (const auto& [box, value] : {std::pair{"check-graphics-sd", "standard"}, std::pair{"check-graphics-auto", "auto"},
             std::pair{"check-graphics-hd-enabled", "high"}}) {
        SCOPED_TRACE(box);
        EXPECT_TRUE(click("settings", box, [&, value = value] { return config.getString("texture-res") == value; }));
    }
    const std::string speed = config.getString("game-speed");
    EXPECT_TRUE(click("settings", "btnGameSpeed", [&] { return config.getString("game-speed") != speed; }));
    ASSERT_TRUE(clickClosing("settings", "btnClose"));

    // Multiplayer without a service: the log-in window says so and sends nothing.
    ASSERT_TRUE(clickTo("start-menu", "multiplayerButton", "multiplayer-login"));
    expectShown("the log-in");
    EXPECT_EQ(text("multiplayer-login", "textWarning"), net::NetSession::kNoService);
    EXPECT_TRUE(click("multiplayer-login", "btnLogIn", [&] { return windows().isOpen("multiplayer-login"); }));
    EXPECT_FALSE(windows().isOpen("multiplayer"));
    EXPECT_EQ(config.getString("username"), "");
    ASSERT_TRUE(clickTo("multiplayer-login", "btnBack", "start-menu"));
    EXPECT_FALSE(windows().isOpen("multiplayer-login"));

    // The console: its key opens it, "help" lists the commands, escape closes it.
    menuui::CommandInterface& console = application.windows()->console();
    ASSERT_TRUE(key("grave", [&] { return console.isOpen(); }));
    frames(2);
    ASSERT_TRUE(xdotool({"type", "--window", "%1", "help"}));
    ASSERT_TRUE(key("Return", [&] {
        for (const ax::Label* line : console.lineLabels())
            if (line->isVisible() && line->getString().find("verbose") != std::string::npos)
                return true;
        return false;
    }));
    expectShown("the console");
    ASSERT_TRUE(key("Escape", [&] { return !console.isOpen(); }));
    EXPECT_TRUE(windows().isOpen("start-menu")) << "escape closed the console only";
    // The testers' screen is behind no menu: the console opens it by name, and escape closes it.
    ASSERT_TRUE(key("grave", [&] { return console.isOpen(); }));
    frames(2);
    ASSERT_TRUE(xdotool({"type", "--window", "%1", "showWindow(\"test-scenario\");"}));
    ASSERT_TRUE(key("Return", [&] { return windows().isOpen("test-scenario"); }));
    ASSERT_TRUE(key("Escape", [&] { return !console.isOpen(); }));
    expectShown("the testers' screen");
    ASSERT_TRUE(key("Escape", [&] { return !windows().isOpen("test-scenario"); }));

    // The manual and its hints, paged.
    ASSERT_TRUE(clickTo("start-menu", "manualButton", "documentation"));
    ASSERT_TRUE(clickTo("documentation", "hintsButton", "how-to-overlay"));
    expectShown("the hints");
    const auto page = [&] {
        auto* pages = dynamic_cast<ax::ui::PageView*>(
            menuui::findChildByName(windows().controllerOf("how-to-overlay")->getRootNode(), "Portal"));
        return pages != nullptr ? pages->getCurrentPageIndex() : -2;
    };
    EXPECT_TRUE(click("how-to-overlay", "nextButton", [&] { return page() == 1; }));
    EXPECT_TRUE(click("how-to-overlay", "previousButton", [&] { return page() == 0; }));
    ASSERT_TRUE(clickClosing("how-to-overlay", "backButton"));
    ASSERT_TRUE(clickClosing("documentation", "backButton"));

    // A new game to a battle: each side box shows that side's briefing; the first side is played.
    ASSERT_TRUE(clickTo("start-menu", "newGameButton", "new-game"));
    expectShown("the new game");
    EXPECT_EQ(text("new-game", "missionTitle"), "Quatre Bras");
    const std::string firstSides = text("new-game", "missionDescription");
    ASSERT_TRUE(click("new-game", "check-side-1", [&] { return text("new-game", "missionDescription") != firstSides; }));
    ASSERT_TRUE(click("new-game", "check-side-0", [&] { return text("new-game", "missionDescription") == firstSides; }));
    playFrom("new-game");

    // The map's objectives button, where its picture is drawn, and back to the map.
    ASSERT_TRUE(clickTo("map-overlay", "objectivesButton", "objectives"));
    expectShown("the objectives from the map");
    ASSERT_TRUE(clickClosing("objectives", "backButton"));
    EXPECT_TRUE(windows().isOpen("map-overlay"));

    // The battle menu and each of its entries.
    openBattleMenu();
    ASSERT_TRUE(clickClosing("main-menu", "resumeButton"));
    const std::pair<const char*, const char*> entries[] = {{"objectivesMenuButton", "objectives"},
        {"saveGameButton", "save-game"}, {"loadGameButton", "load-game"}, {"settingsButton", "settings-general"},
        {"weaponsChartButton", "chart-ranged-weapons"}};
    const std::pair<const char*, const char*> backs[] = {{"objectives", "backButton"}, {"save-game", "backButton"},
        {"load-game", "backButton"}, {"settings-general", "btnClose"}, {"chart-ranged-weapons", "backButton"}};
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(entries[i].second);
        openBattleMenu();
        ASSERT_TRUE(clickTo("main-menu", entries[i].first, entries[i].second));
        expectShown(entries[i].second);
        ASSERT_TRUE(clickClosing(backs[i].first, backs[i].second));
        if (windows().isOpen("main-menu")) {
            ASSERT_TRUE(clickClosing("main-menu", "resumeButton"));
        }
        EXPECT_TRUE(windows().isOpen("map-overlay"));
    }
    // The battle's settings, those that take effect in it: a check box changes there too.
    openBattleMenu();
    ASSERT_TRUE(clickTo("main-menu", "settingsButton", "settings-general"));
    const bool confirm = config.getBool("confirm-end-turn-enabled");
    EXPECT_TRUE(click("settings-general", "check-confirm-end-turn-enabled",
        [&] { return config.getBool("confirm-end-turn-enabled") != confirm; }));
    ASSERT_TRUE(clickClosing("settings-general", "btnClose"));
    ASSERT_TRUE(clickClosing("main-menu", "resumeButton"));

    // The turn ended, and another window takes the focus (here the X server's own): the computer's
    // side-turn goes on to its end and the window is drawn all along, as a desktop game's is.
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", "%1"}));
    ASSERT_TRUE(framesUntil([&] { return window->getTranslator().hasFocus(); }, 120)) << "the window has the focus";
    const uint32_t player = game().players().getLocalPlayer();
    const auto phasing = [&] { return state::turnCounter(game().entities())->phasingSide; };
    ASSERT_TRUE(click("map-overlay", "endTurnButton",
        [&] { return phasing() != player || windows().isOpen("confirm-end-turn"); }));
    if (windows().isOpen("confirm-end-turn"))
        ASSERT_TRUE(key("Return", [&] { return phasing() != player; }));
    ASSERT_EQ(run({"xdotool", "search", "--maxdepth", "0", "--name", "", "windowfocus", "--sync", "%1"}), 0);
    ASSERT_TRUE(framesUntil([&] { return !window->getTranslator().hasFocus(); }, 120)) << "the focus went elsewhere";
    const uint32_t drawnBefore = ax::Director::getInstance()->getTotalFrames();
    EXPECT_TRUE(framesUntil([&] { return phasing() == player; }, 6000)) << "the computer's side-turn went on without the focus";
    EXPECT_GT(ax::Director::getInstance()->getTotalFrames() - drawnBefore, 30u) << "the window was drawn without the focus";
    expectShown("the battle without the focus");
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", "%1"}));
    ASSERT_TRUE(framesUntil([&] { return window->getTranslator().hasFocus(); }, 120));
    quitBattle();

    // A quick battle: the battles of 1815 lead straight to the briefing.
    ASSERT_TRUE(clickTo("start-menu", "quickBattleButton", "scenario-menu-battles-of-1815"));
    expectShown("the battles of 1815");
    ASSERT_TRUE(clickTo("scenario-menu-battles-of-1815", "lignyButton", "scenario-briefing"));
    expectShown("the quick battle's briefing");
    ASSERT_TRUE(clickClosing("scenario-briefing", "backButton"));
    ASSERT_TRUE(clickClosing("scenario-menu-battles-of-1815", "backButton"));

    // A campaign to a battle.
    ASSERT_TRUE(clickTo("start-menu", "campaignButton", "choose-campaign"));
    expectShown("the campaign choice");
    // The campaign's battles are not all fought by the side its panel names: each says whose it is.
    EXPECT_EQ(text("choose-campaign", "textBattleSides"),
        "Quatre Bras: you play Britain against France\nLigny: you play Prussia against France");
    // The campaign map: the campaign's region labelled with its name; a click on it opens its
    // pop-up, whose button plays the campaign.
    ASSERT_TRUE(clickTo("choose-campaign", "mapButton", "campaign-selection-map"));
    expectShown("the campaign map");
    EXPECT_EQ(text("campaign-selection-map", "regionLabel1815"), "The Hundred Days");
    const auto popupShown = [&] {
        const ax::Node* popup = menuui::findChildByName(windows().controllerOf("campaign-selection-map")->getRootNode(), "popupImage");
        return popup != nullptr && popup->isVisible();
    };
    EXPECT_FALSE(popupShown());
    ASSERT_TRUE(click("campaign-selection-map", "campaignIcon1815", popupShown));
    EXPECT_EQ(text("campaign-selection-map", "campaignNameText"), "The Hundred Days");
    EXPECT_EQ(text("campaign-selection-map", "textProgress0"), "0/2");
    expectShown("the campaign map's pop-up");
    ASSERT_TRUE(clickTo("campaign-selection-map", "buttonSide0", "campaign-menu-1815"));
    EXPECT_FALSE(windows().isOpen("campaign-selection-map"));
    ASSERT_TRUE(clickTo("campaign-menu-1815", "backButton", "choose-campaign"));
    ASSERT_TRUE(clickTo("choose-campaign", "playButton", "campaign-menu-1815"));
    expectShown("the campaign's menu");
    ASSERT_TRUE(clickTo("campaign-menu-1815", "scenarioButton1", "choose-difficulty-level"));
    ASSERT_TRUE(clickTo("choose-difficulty-level", "standardButton", "scenario-briefing"));
    playFrom("scenario-briefing");
    // Lost (as its script ends it), and on by the result's buttons and the ways back to the start
    // menu, each screen drawn.
    const uint32_t local = game().players().getLocalPlayer();
    for (const uint32_t side : game().entities().holdersInIdOrder(components::ComponentType::Side)) {
        if (side == local)
            continue;
        std::string error;
        ASSERT_TRUE(game().commands().runText("victory(" + std::to_string(side) + ");", error)) << error;
        break;
    }
    ASSERT_TRUE(framesUntil([&] { return windows().isOpen("objectives"); }, 400));
    ASSERT_TRUE(clickTo("objectives", "continueButton", "score-screen-defeat"));
    expectShown("the defeat");
    ASSERT_TRUE(clickTo("score-screen-defeat", "continueButton", "campaign-menu-1815"));
    EXPECT_FALSE(game().session().isScenarioLoaded());
    expectShown("the campaign's menu after the defeat");
    ASSERT_TRUE(clickTo("campaign-menu-1815", "backButton", "choose-campaign"));
    expectShown("the campaign choice after the defeat");
    ASSERT_TRUE(clickTo("choose-campaign", "backButton", "start-menu"));
    expectShown("the start menu after the defeat");

    // The army builder to a battle against the computer.
    ASSERT_TRUE(clickTo("start-menu", "armiesButton", "armies-list"));
    expectShown("the armies");
    ASSERT_TRUE(clickTo("armies-list", "newArmyButton", "new-army"));
    expectShown("a new army");
    ASSERT_TRUE(clickTo("new-army", "selectArmyButton", "edit-army"));
    expectShown("the army editor");
    ASSERT_TRUE(click("edit-army", "saveArmyButton",
        [&] { return !windows().isOpen("edit-army") && windows().isOpen("armies-list"); }));
    // The word that the army is saved, over the list.
    ASSERT_TRUE(windows().isOpen("message"));
    ASSERT_TRUE(clickClosing("message", "okButton"));
    ASSERT_TRUE(clickTo("armies-list", "useArmyButton", "armies-play"));
    expectShown("the army's ways to play");
    ASSERT_TRUE(clickTo("armies-play", "playAIButton", "choose-ai-army"));
    expectShown("the computer's army");
    ASSERT_TRUE(clickTo("choose-ai-army", "selectArmyButton", "choose-army-builder-scenario"));
    expectShown("the kind of battle");
    ASSERT_TRUE(clickTo("choose-army-builder-scenario", "confirmButton", "choose-map"));
    expectShown("the map choice");
    ASSERT_TRUE(click("choose-map", "confirmButton", [&] { return windows().isOpen("map-overlay"); }));
    EXPECT_TRUE(game().session().isScenarioLoaded());
    EXPECT_EQ(game().players().getLocalPlayer(), 1u) << "the player's army plays the first side";
    expectShown("the army builder's battle");
    quitBattle();

    // A desktop asks the program to close (SDL hears the termination signal as that request); the
    // run ends as the program's does.
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    ASSERT_NE(current.sa_handler, SIG_DFL) << "the window takes the termination signal";
    ::raise(SIGTERM);
    EXPECT_TRUE(framesUntil([&] { return window->isCloseRequested(); }, 30)) << "the window heard the request";

    // The program's own log file of the run.
    std::vector<std::string> unexpected;
    size_t logged = 0;
    size_t noAudio = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("home/Library"))) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("log-", 0) != 0)
            continue;
        std::ifstream log(entry.path());
        for (std::string line; std::getline(log, line);) {
            ++logged;
            if (line.ends_with(kNoAudioDevice))
                ++noAudio;
            else if (line.find(" warning : ") != std::string::npos || line.find(" error : ") != std::string::npos)
                unexpected.push_back(line);
        }
    }
    EXPECT_GT(logged, 0u) << "no log file";
    EXPECT_EQ(noAudio, 1u);
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
}

} // namespace windowwalk
