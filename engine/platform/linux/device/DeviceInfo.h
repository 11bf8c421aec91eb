// What kind of device the program runs as on the Linux stand-in: phone, tablet or something
// else. Set at start; a tablet by default, like the default main screen.
// Main thread only.
#pragma once

namespace ax {

class DeviceInfo {
public:
  enum class Idiom { Phone, Pad, Other };

  // The process's device.
  static DeviceInfo& getCurrent();

  Idiom getIdiom() const { return _idiom; }
  void setIdiom(Idiom idiom) { _idiom = idiom; }

private:
  Idiom _idiom = Idiom::Pad;
};

}  // namespace ax
