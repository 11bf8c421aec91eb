/*
 * Registers creator functions under names through TInfo records and checks which widget the
 * factory then builds for each name. A record is built inside its test, so its registration is
 * made there, and TearDown destroys the factory so that no name carries over into the next test.
 * The creators return autoreleased widgets, which is why the pool manager is torn down as well.
 */
#include "base/ObjectFactory.h"

#include <gtest/gtest.h>

#include "base/Object.h"
#include "base/PoolManager.h"

namespace {

class Widget : public ax::Object {
public:
  explicit Widget(int kind) : kind(kind) {}
  int kind;
};

ax::Object* makeFirst() { return (new Widget(1))->autorelease(); }
ax::Object* makeSecond() { return (new Widget(2))->autorelease(); }

class ObjectFactoryTest : public ::testing::Test {
protected:
  void TearDown() override {
    ax::ObjectFactory::destroyInstance();
    ax::PoolManager::destroyInstance();
  }
  static int kindOf(ax::Object* object) {
    auto* widget = dynamic_cast<Widget*>(object);
    // Gives 0 for null and for an object of another type; the creators use kinds 1 and 2.
    return widget != nullptr ? widget->kind : 0;
  }
};

TEST_F(ObjectFactoryTest, CreatesByRegisteredNameAndNullForUnknown) {
  ax::ObjectFactory::TInfo record("Widget", &makeFirst);
  auto* factory = ax::ObjectFactory::getInstance();
  ax::Object* made = factory->createObject("Widget");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(kindOf(made), 1);
  EXPECT_TRUE(ax::PoolManager::getInstance()->isObjectInPools(made));
  EXPECT_EQ(factory->createObject("Widge"), nullptr);
  EXPECT_EQ(factory->createObject(""), nullptr);
}

TEST_F(ObjectFactoryTest, FirstRegistrationStaysInForce) {
  ax::ObjectFactory::TInfo first("Widget", &makeFirst);
  // A kind of 2 below would mean this record had replaced the first.
  ax::ObjectFactory::TInfo second("Widget", &makeSecond);
  EXPECT_EQ(kindOf(ax::ObjectFactory::getInstance()->createObject("Widget")), 1);
}

TEST_F(ObjectFactoryTest, FunctionCreatorAndEmptyRecord) {
  ax::ObjectFactory::TInfo lambda("Lambda", ax::ObjectFactory::InstanceFunc([] { return makeSecond(); }));
  ax::ObjectFactory::TInfo empty;
  // A default-built record carries no name, so it is named by hand and registered explicitly;
  // having no creator, it yields null.
  empty.type = "Empty";
  ax::ObjectFactory::getInstance()->registerType(empty);
  EXPECT_EQ(kindOf(ax::ObjectFactory::getInstance()->createObject("Lambda")), 2);
  EXPECT_EQ(ax::ObjectFactory::getInstance()->createObject("Empty"), nullptr);
}

}  // namespace
