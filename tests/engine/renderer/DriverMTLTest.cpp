#include "renderer/backend/metal/DriverMTL.h"

#include <gtest/gtest.h>

#include "platform/PresentingLayer.h"
#include "platform/linux/metal/Metal.h"
#include "platform/linux/view/Drawable.h"

namespace {

using ax::backend::DriverBase;
using ax::backend::DriverMTL;

// The view sets the layer frames present into; the driver, made before or after the view, must
// give that layer its device and must drop the layer's drawable once the view has gone.
TEST(DriverMTLTest, FollowsTheLayerTheViewSets) {
  struct Case {
    const char* name;
    bool driverFirst;
  };
  for (const Case& c : {Case{"driver made before the view", true}, Case{"driver made after the view", false}}) {
    SCOPED_TRACE(c.name);
    ax::Drawable surface;
    surface.resize(16, 8);
    {
      ax::mtl::MetalLayer layer;
      layer.setTarget(&surface);
      if (c.driverFirst) {
        DriverBase::getInstance();
      }
      ax::PresentingLayer::set(&layer);  // a new view
      const auto* driver = static_cast<DriverMTL*>(DriverBase::getInstance());
      ASSERT_NE(driver->getMTLDevice(), nullptr) << "no GPU device (EGL) on this machine";
      EXPECT_EQ(DriverMTL::getCAMetalLayer(), &layer);
      EXPECT_NE(DriverMTL::getCurrentDrawable(), nullptr) << "the layer has the driver's device";
      ax::PresentingLayer::set(nullptr);  // the view goes, and its layer with it
    }
    EXPECT_EQ(DriverMTL::getCAMetalLayer(), nullptr);
    EXPECT_EQ(DriverMTL::getCurrentDrawable(), nullptr) << "no drawable of a layer that is gone";
    DriverBase::destroyInstance();
  }
}

}  // namespace
