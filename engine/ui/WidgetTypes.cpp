/*
 * Registers one creator per widget class with the object factory, so that scene files can name a
 * widget type and have it built without the caller knowing its class.
 */
#include "ui/WidgetTypes.h"

#include "base/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/RadioButton.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace ax::ui {

namespace widgettypes {

// Turns what T::create answers into an Object*, so that the creators below share one signature and
// fit in one table. A null from T::create is passed on.
template <class T>
Object* make() {
    return T::create();
}

}  // namespace widgettypes

void registerWidgetTypes() {
    // One list, in key order.
    static const ObjectFactory::TInfo kTypes[] = {
        {"Button", &widgettypes::make<Button>},
        {"CheckBox", &widgettypes::make<CheckBox>},
        {"ImageView", &widgettypes::make<ImageView>},
        {"Layout", &widgettypes::make<Layout>},
        {"ListView", &widgettypes::make<ListView>},
        {"LoadingBar", &widgettypes::make<LoadingBar>},
        {"PageView", &widgettypes::make<PageView>},
        {"RadioButton", &widgettypes::make<RadioButton>},
        {"ScrollView", &widgettypes::make<ScrollView>},
        {"Slider", &widgettypes::make<Slider>},
        {"Text", &widgettypes::make<Text>},
        {"TextAtlas", &widgettypes::make<TextAtlas>},
        {"TextBMFont", &widgettypes::make<TextBMFont>},
        {"TextField", &widgettypes::make<TextField>},
    };
    // Must run before a scene file that names these types is read. A new widget class needs its
    // header above and a row here.
    for (const ObjectFactory::TInfo& type : kTypes) {
        ObjectFactory::getInstance()->registerType(type);
    }
}

}  // namespace ax::ui
