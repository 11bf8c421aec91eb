// ax::Application: the application object of this platform. The game's delegate derives from
// it (one static instance). `run` calls the delegate's launch and then starts the display-link
// driver, which calls the director's frame once per refresh while the application is active.
#pragma once

#include "platform/ApplicationBase.h"

namespace ax {

class Application : public ApplicationBase {
public:
  // Becomes the application singleton.
  Application();
  // Clears the singleton; the base destructor then destroys the director.
  ~Application() override;

  // The application singleton, or null before one is constructed.
  static Application* getInstance();

  // Calls `applicationDidFinishLaunching`; when it returns true, starts the frame driver.
  // Returns 0 either way.
  int run();

  void setAnimationInterval(float interval) override;
  LanguageType getCurrentLanguage() override;
  const char* getCurrentLanguageCode() override;
  int32_t getTargetPlatform() override { return 6; }
  std::string getVersion() override;
  // Logs the address and returns false: this platform opens no browser.
  bool openURL(std::string_view url) override;
};

}  // namespace ax
