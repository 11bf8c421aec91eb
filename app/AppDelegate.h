// The game's application delegate: its launch prepares logging, the settings' display choices, the
// mod named by "data/start.json", the message catalogue and the display (design ratio, frame
// interval, art search paths by definition and memory), runs an empty first scene and builds the
// game's composition, which the frame loop then drives, and its windows, opening on the start menu.
#pragma once

#include "ProgramWindows.h"
#include "platform/Application.h"

#include <memory>
#include <string>
#include <vector>

namespace core {
class Game;
} // namespace core

class AppDelegate : public ax::Application {
public:
  AppDelegate();
  ~AppDelegate() override;

  // True when the game could start (the frame loop then runs).
  bool applicationDidFinishLaunching() override;
  // Stops the director's animation.
  void applicationDidEnterBackground() override;
  // Starts the director's animation again.
  void applicationWillEnterForeground() override;
  // Keeps a battle for Resume and closes it, then ends the windows (the console among them is a
  // text-input client, which must go before the process's input-method dispatcher does). The game
  // stays until the delegate ends, without a battle.
  void applicationWillTerminate() override;
  // The person asks to end the program (the window's close, a signal): false while a battle that
  // could not be kept for Resume stays open, its message saying why; asked again, true.
  bool mayEnd();
  // Asks for 8-bit colour and alpha, 24-bit depth and 8-bit stencil, no multisampling.
  void initGLContextAttrs() override;
  // The system is short of memory: cached art nothing uses is freed (once the game is composed).
  void handleMemoryWarning();

  // The composition built by the launch; null before it or when the mod could not be built.
  core::Game* game() const { return m_game.get(); }
  // The windows over it; null when there is no game.
  ProgramWindows* windows() const { return m_windows.get(); }
  // The lines collected during the launch (for "sysInfo").
  const std::vector<std::string>& startupLines() const { return m_startupLines; }
  // Why the start menu did not open (its layout refused, say), in one line naming the file; empty
  // when it opened or another first window was asked for. The launch then shows it in a message
  // whose closing ends the program.
  const std::string& startProblem() const { return m_startProblem; }
  // The "exit" command ran: the frames end.
  bool endRequested() const { return m_shell.endRequested(); }

private:
  // Opens the start menu; when it does not open, keeps why and shows it.
  void showStartWindow();

  // Declared in the order they are built: the shell before the game that calls it, the windows
  // after the game they stand on.
  WindowShell m_shell;
  std::unique_ptr<core::Game> m_game;
  std::unique_ptr<ProgramWindows> m_windows;
  std::vector<std::string> m_startupLines;
  std::string m_startProblem;
};
