// The pinch recogniser: two fingers moving apart or together report their midpoint and the change
// of their distance since the last report; one finger, three fingers or a new pair report nothing.
#include "platform/linux/touches/Multitouch.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct Recorder final : ax::GestureDelegate {
  void pinchZoom(double x, double y, double scale) override { calls.push_back({x, y, scale}); }
  struct Call {
    double x, y, scale;
  };
  std::vector<Call> calls;
};

ax::NativeTouch finger(intptr_t id, double x, double y) { return ax::NativeTouch{id, x, y, 0.0, 0.0}; }

TEST(MultitouchTest, TwoFingersReportTheirMidpointAndTheScaleSinceTheLastReport) {
  ax::Multitouch pinch;
  Recorder recorder;
  pinch.setDelegate(&recorder);
  pinch.touches(ax::TouchPhase::Began, {finger(1, 100, 100)});
  pinch.touches(ax::TouchPhase::Moved, {finger(1, 110, 100)});
  EXPECT_TRUE(recorder.calls.empty()) << "one finger";
  pinch.touches(ax::TouchPhase::Began, {finger(2, 210, 100)});
  EXPECT_TRUE(recorder.calls.empty()) << "a new pair only starts";
  pinch.touches(ax::TouchPhase::Moved, {finger(2, 310, 100)});
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder.calls[0].x, 210.0);
  EXPECT_DOUBLE_EQ(recorder.calls[0].y, 100.0);
  EXPECT_DOUBLE_EQ(recorder.calls[0].scale, 2.0);
  pinch.touches(ax::TouchPhase::Moved, {finger(1, 210, 100), finger(2, 310, 100)});
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_DOUBLE_EQ(recorder.calls[1].scale, 0.5) << "relative to the last report, not the start";
  // A third finger ends the pinch; lifting it starts a new pair from its own distance.
  pinch.touches(ax::TouchPhase::Began, {finger(3, 0, 0)});
  pinch.touches(ax::TouchPhase::Moved, {finger(1, 200, 100)});
  EXPECT_EQ(recorder.calls.size(), 2u);
  pinch.touches(ax::TouchPhase::Ended, {finger(3, 0, 0)});
  pinch.touches(ax::TouchPhase::Moved, {finger(2, 400, 100)});
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_DOUBLE_EQ(recorder.calls[2].scale, 200.0 / 110.0) << "from the pair's distance when the third lifted";
  pinch.touches(ax::TouchPhase::Cancelled, {finger(1, 200, 100)});
  pinch.touches(ax::TouchPhase::Moved, {finger(2, 500, 100)});
  EXPECT_EQ(recorder.calls.size(), 3u) << "one finger left";
}

TEST(MultitouchTest, FingersOnOnePointAndNoDelegateReportNothing) {
  ax::Multitouch pinch;
  Recorder recorder;
  pinch.touches(ax::TouchPhase::Began, {finger(1, 5, 5), finger(2, 9, 5)});
  pinch.touches(ax::TouchPhase::Moved, {finger(2, 20, 5)}); // no delegate yet
  pinch.setDelegate(&recorder);
  pinch.touches(ax::TouchPhase::Moved, {finger(2, 5, 5)}); // onto the other finger
  pinch.touches(ax::TouchPhase::Moved, {finger(2, 10, 5)}); // from a zero distance
  EXPECT_TRUE(recorder.calls.empty());
  pinch.touches(ax::TouchPhase::Moved, {finger(2, 15, 5)});
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder.calls[0].scale, 2.0);
}

}  // namespace
