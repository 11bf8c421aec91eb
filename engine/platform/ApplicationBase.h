// The engine's face towards the operating system: the interface the game's application
// delegate implements (launch and life cycle) and the platform answers (language, version,
// web addresses, frame pacing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/LanguageType.h"

namespace ax {

class ApplicationBase {
public:
  // Destroys the director.
  virtual ~ApplicationBase();

  // --- The game's delegate -------------------------------------------------------------------

  // Called once by `run`: configures the director and starts the game. The frame loop starts
  // only when it returns true.
  virtual bool applicationDidFinishLaunching() = 0;
  // The application went to the background.
  virtual void applicationDidEnterBackground() = 0;
  // The application is about to come back.
  virtual void applicationWillEnterForeground() = 0;
  // The application is about to end; what must go before the process's own objects do goes here.
  virtual void applicationWillTerminate() {}
  // Chooses the context attributes of the view before it is built.
  virtual void initGLContextAttrs() {}

  // --- The platform --------------------------------------------------------------------------

  // Seconds per frame of the frame driver.
  virtual void setAnimationInterval(float interval) = 0;
  // The user's preferred language.
  virtual LanguageType getCurrentLanguage() = 0;
  // The two-letter code of the user's preferred language; a process-wide buffer.
  virtual const char* getCurrentLanguageCode() = 0;
  // The platform code (6 for this platform family).
  virtual int32_t getTargetPlatform() = 0;
  // The program's short version string; empty when there is none.
  virtual std::string getVersion() = 0;
  // Asks the system to open a web address; whether it did.
  virtual bool openURL(std::string_view url) = 0;
};

}  // namespace ax
