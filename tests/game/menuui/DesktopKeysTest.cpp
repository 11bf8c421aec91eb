// The desktop window's keys as the key handler receives them: synthetic SDL events on SDL's queue
// (events only: no video driver), read by the window's translator and posted by ax::DesktopInput
// to the director's event dispatcher, where the key handler listens.
#include "menuui/KeyHandler.h"

#include "base/Layer.h"
#include "core/Config.h"
#include "menuui/CommandInterface.h"
#include "menuui/KeyDescriptions.h"
#include "menuui/KeyMap.h"
#include "platform/DesktopInput.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/window/InputTranslator.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "utils/LogHistory.h"

#include "MenuScene.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>

namespace desktopkeystest {

SDL_Event sdlKey(bool down, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event sdlText(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
    return event;
}

class DesktopKeysTest : public menuuitest::MenuScene {
protected:
    void SetUp() override
    {
        MenuScene::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ax::DesktopInput::getInstance().attachView(static_cast<ax::GLViewImpl*>(view));
        keys = std::make_unique<menuui::KeyHandler>(director->getEventDispatcher());
        commands.registerCommand("pressed", [this](uint32_t code) { runs.push_back(code); }, "", this);
        base = std::make_unique<vdl::utils::KeyDescriptions>(factory, commands, "", "", config, nullptr, names);
        keys->setBaseBindings(base.get());
    }

    void TearDown() override
    {
        keys.reset();
        ax::DesktopInput::getInstance().attachView(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        SDL_Quit();
        MenuScene::TearDown();
    }

    void push(std::initializer_list<SDL_Event> events)
    {
        for (SDL_Event event : events)
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        translator.drain(&ax::DesktopInput::getInstance());
    }

    void bind(int32_t code) { base->setCommandBinding(code, "pressed(" + std::to_string(code) + ");"); }

    vdl::test::TempFolder folder;
    core::Config config{folder.path()};
    menuui::KeyMap names;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    std::unique_ptr<vdl::utils::KeyDescriptions> base;
    std::unique_ptr<menuui::KeyHandler> keys;
    ax::InputTranslator translator;
    std::vector<uint32_t> runs;
};

TEST_F(DesktopKeysTest, CtrlThenYReachesTheKeyHandlerAs4244)
{
    bind(4244);
    bind(148);
    push({sdlKey(true, SDLK_LCTRL), sdlKey(true, SDLK_y)});
    EXPECT_EQ(runs, std::vector<uint32_t>{4244});
    EXPECT_TRUE(keys->isKeyHeld(menuui::KeyHandler::kCtrlKey));
    push({sdlKey(false, SDLK_y), sdlKey(false, SDLK_LCTRL), sdlKey(true, SDLK_y)});
    EXPECT_EQ(runs, (std::vector<uint32_t>{4244, 148}));
    EXPECT_FALSE(keys->isKeyHeld(menuui::KeyHandler::kCtrlKey));
}

TEST_F(DesktopKeysTest, GraveAndEscapeArriveAsTheirCodes)
{
    bind(123);
    bind(6);
    push({sdlKey(true, SDLK_BACKQUOTE), sdlKey(false, SDLK_BACKQUOTE), sdlKey(true, SDLK_ESCAPE)});
    EXPECT_EQ(runs, (std::vector<uint32_t>{123, 6}));
}

TEST_F(DesktopKeysTest, ReturnAndKeypadEnterArriveAsEnter164)
{
    bind(164);
    bind(10);
    bind(35);
    push({sdlKey(true, SDLK_RETURN), sdlKey(false, SDLK_RETURN), sdlKey(true, SDLK_KP_ENTER)});
    EXPECT_EQ(runs, (std::vector<uint32_t>{164, 164}));
}

// The road a desktop user takes to the console: the grave key opens it through the base binding,
// the typed line goes to it as text (the key presses that type it reach no binding) and return
// runs it.
TEST_F(DesktopKeysTest, TheGraveKeyOpensTheConsoleAndReturnRunsTheTypedLine)
{
    vdl::utils::LogHistory history{"console"};
    ax::Layer* layer = ax::Layer::create();
    scene->addChild(layer);
    menuui::CommandInterface console(*layer, factory, commands, *keys, config, names, history);
    base->setCommandBinding(123, "showCommandInterface();");
    bind(139); // "p": typed into the console, never a key press

    // The grave key's own character belongs to the key press that opened the console; what is
    // typed next, in the same frame, is the console's.
    push({sdlKey(true, SDLK_BACKQUOTE), sdlText("`"), sdlKey(false, SDLK_BACKQUOTE),
        sdlKey(true, SDLK_p), sdlText("p"), sdlKey(false, SDLK_p)});
    ASSERT_TRUE(console.isOpen());
    EXPECT_EQ(console.input(), "p");
    push({sdlText("ressed(151;"), sdlKey(true, SDLK_BACKSPACE), sdlText(");")});
    EXPECT_EQ(console.input(), "pressed(151);");
    push({sdlKey(true, SDLK_RETURN)});
    EXPECT_EQ(runs, std::vector<uint32_t>{151});
    EXPECT_EQ(console.input(), "");

    push({sdlKey(true, SDLK_ESCAPE)});
    EXPECT_FALSE(console.isOpen());
    push({sdlKey(true, SDLK_RETURN)});
    EXPECT_EQ(runs, std::vector<uint32_t>{151}) << "closed, return is a key again and nothing binds it";
}

} // namespace desktopkeystest
