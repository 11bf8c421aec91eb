#include "ui/WidgetTypes.h"

#include "base/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/RadioButton.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace ax::ui {

namespace widgettypes {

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
        {"LoadingBar", &widgettypes::make<LoadingBar>},
        {"RadioButton", &widgettypes::make<RadioButton>},
        {"ScrollView", &widgettypes::make<ScrollView>},
        {"Slider", &widgettypes::make<Slider>},
        {"Text", &widgettypes::make<Text>},
        {"TextAtlas", &widgettypes::make<TextAtlas>},
        {"TextBMFont", &widgettypes::make<TextBMFont>},
    };
    for (const ObjectFactory::TInfo& type : kTypes) {
        ObjectFactory::getInstance()->registerType(type);
    }
}

}  // namespace ax::ui
