// The device's main screen on Linux: what kind of device it belongs to and how many pixels make
// one point. Set at start; by default a tablet at scale 2 (a 2048 × 1536 pixel screen).
// Main thread only.
#pragma once

namespace ax {

class Screen {
public:
  enum class Idiom { Phone, Pad, Other };

  // The process's main screen.
  static Screen& getMain();

  Idiom getIdiom() const { return _idiom; }
  void setIdiom(Idiom idiom) { _idiom = idiom; }
  // Pixels per point; 0 when the screen reports none.
  float getScale() const { return _scale; }
  void setScale(float scale) { _scale = scale; }

private:
  Idiom _idiom = Idiom::Pad;
  float _scale = 2.0f;
};

}  // namespace ax
