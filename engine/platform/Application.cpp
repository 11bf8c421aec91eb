/*
 * Answers the engine's platform questions by passing them on: frame pacing goes to the director
 * caller, language and version to the bundle information, web addresses to the URL opener. Both
 * language queries use the first preferred entry, cut before its region or script part.
 */
#include "platform/Application.h"

#include <cstring>
#include <string>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Utils.h"
#include "platform/DirectorCaller.h"
#include "platform/linux/bundle/BundleInfo.h"
#include "platform/linux/urls/UrlOpener.h"

namespace ax {

namespace {

Application* runningApplication = nullptr;
// The language-code buffer: two letters and the terminator.
char languageCode[3] = {};

// The language component of a preferred-language entry: "pt-BR" -> "pt".
std::string languageComponent(const std::string& entry) { return entry.substr(0, entry.find_first_of("-_")); }

}  // namespace

// Runs after the derived destructor has cleared the singleton, so `Application::getInstance`
// already returns null while the director is being destroyed.
ApplicationBase::~ApplicationBase() { Director::destroyInstance(); }

Application::Application() { runningApplication = this; }

Application::~Application() { runningApplication = nullptr; }

Application* Application::getInstance() { return runningApplication; }

int Application::run() {
  if (applicationDidFinishLaunching()) {
    DirectorCaller::getInstance()->startMainLoop();
  }
  return 0;
}

void Application::setAnimationInterval(float interval) {
  DirectorCaller::getInstance()->setAnimationInterval(static_cast<double>(interval));
}

LanguageType Application::getCurrentLanguage() {
  // The component is passed on at its full length, so "fil-PH" is looked up as "fil", while
  // `getCurrentLanguageCode` cuts it to "fi".
  const std::string code = languageComponent(BundleInfo::getPreferredLanguages().front());
  return utils::getLanguageTypeByISO2(code.c_str());
}

const char* Application::getCurrentLanguageCode() {
  const std::string code = languageComponent(BundleInfo::getPreferredLanguages().front());
  // At most two letters fit; a longer code is cut, and byte 2 always ends the text.
  std::memset(languageCode, 0, sizeof languageCode);
  // Up to three bytes are copied, and the terminator then overwrites the third. A code shorter
  // than two letters is ended by the zero fill, so nothing from an earlier call shows through.
  std::memcpy(languageCode, code.data(), std::min(code.size(), sizeof languageCode));
  languageCode[2] = '\0';
  return languageCode;
}

std::string Application::getVersion() { return BundleInfo::getShortVersionString(); }

bool Application::openURL(std::string_view url) {
  ax::log(LogLevel::Info, "{}Application::openURL: not opening \"{}\", no browser on this platform\n", url);
  return UrlOpener::open(url);
}

}  // namespace ax
