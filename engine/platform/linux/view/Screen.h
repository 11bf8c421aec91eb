// The device's main screen on the Linux stand-in: its size in pixels, its scale (pixels per
// point) and the insets that system overlays (rounded corners, a notch, the home indicator)
// take from its edges. Set once at start, before any view is built; the defaults are those of
// a 2048 x 1536 tablet at scale 2 without insets.
// Main thread only.
#pragma once

namespace ax {

// Distances from the four edges, in points.
struct EdgeInsets {
  double top = 0.0;
  double left = 0.0;
  double bottom = 0.0;
  double right = 0.0;
};

// A rectangle in points, origin top-left, y downwards.
struct ViewRect {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};

class Screen {
public:
  struct Options {
    int pixelWidth = 2048;
    int pixelHeight = 1536;
    double scale = 2.0;
    EdgeInsets safeAreaInsets;
  };

  // The process's main screen.
  static Screen& getMain();

  // Replaces the screen's properties; false (and nothing changes) for a size or scale that is
  // not positive or insets that are negative.
  bool configure(const Options& options);
  const Options& getOptions() const { return _options; }

  int getPixelWidth() const { return _options.pixelWidth; }
  int getPixelHeight() const { return _options.pixelHeight; }
  double getScale() const { return _options.scale; }
  // The whole screen in points.
  ViewRect getBounds() const;
  const EdgeInsets& getSafeAreaInsets() const { return _options.safeAreaInsets; }

private:
  Options _options;
};

}  // namespace ax
