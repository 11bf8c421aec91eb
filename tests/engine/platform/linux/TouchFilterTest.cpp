/*
 * Feeds sequences of touch deliveries through a filter and compares the ids that come out. Each
 * sequence runs on one filter from start to end, because what passes depends on which finger the
 * earlier steps left tracked. With multiple touch off, one finger is tracked from its begin to its
 * end or cancel and the others are dropped.
 */
#include "platform/linux/touches/TouchFilter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ax::TouchPhase;

// One delivery: the ids sent with a phase, and those expected to pass, in order.
struct Step {
  TouchPhase phase;
  std::vector<intptr_t> ids;
  std::vector<intptr_t> passed;
};

void run(const char* name, bool multipleTouch, const std::vector<Step>& steps) {
  ax::TouchFilter filter;
  filter.setMultipleTouchEnabled(multipleTouch);
  for (size_t i = 0; i < steps.size(); ++i) {
    std::vector<ax::NativeTouch> touches;
    for (intptr_t id : steps[i].ids) {
      // Only the ids matter to these checks, so position and times are the same for every touch.
      touches.push_back(ax::NativeTouch{id, 1.0, 2.0, 0.0, 0.0});
    }
    std::vector<intptr_t> passed;
    for (const ax::NativeTouch& touch : filter.filter(steps[i].phase, touches)) {
      passed.push_back(touch.id);
    }
    EXPECT_EQ(passed, steps[i].passed) << name << ", step " << i;
  }
}

TEST(TouchFilterTest, OneFingerAtATimeUnlessMultipleTouchIsEnabled) {
  using enum TouchPhase;
  run("multiple touch passes everything", true,
      {{Began, {1, 2}, {1, 2}}, {Moved, {1, 2}, {1, 2}}, {Ended, {2}, {2}}, {Began, {2}, {2}}});
  run("second finger of the same delivery is ignored", false,
      {{Began, {1, 2}, {1}}, {Moved, {1, 2}, {1}}, {Ended, {1, 2}, {1}}, {Began, {2}, {2}}});
  // Finger 2 begins while 1 is tracked, so its move is dropped even after 1 has lifted. Finger 3
  // then begins with nothing tracked and takes over, and the shared cancel passes 3 alone.
  run("a finger that began while another was down stays ignored after it lifts", false,
      {{Began, {1}, {1}}, {Began, {2}, {}}, {Ended, {1}, {1}}, {Moved, {2}, {}}, {Began, {3}, {3}}, {Cancelled, {2, 3}, {3}}});
  // The second begin is dropped but does not lose the finger: its move and end still pass. Once it
  // has ended, a further move does not.
  run("a repeated begin of the tracked finger changes nothing", false,
      {{Began, {1}, {1}}, {Began, {1}, {}}, {Moved, {1}, {1}}, {Ended, {1}, {1}}, {Moved, {1}, {}}});
  run("moves and ends of unknown fingers pass nothing", false, {{Moved, {9}, {}}, {Ended, {9}, {}}, {Began, {9}, {9}}});
}

}  // namespace
