#include "ui/WidgetTypes.h"

#include "base/ObjectFactory.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/RadioButton.h"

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
        {"CheckBox", &widgettypes::make<CheckBox>},
        {"ImageView", &widgettypes::make<ImageView>},
        {"Layout", &widgettypes::make<Layout>},
        {"RadioButton", &widgettypes::make<RadioButton>},
    };
    for (const ObjectFactory::TInfo& type : kTypes) {
        ObjectFactory::getInstance()->registerType(type);
    }
}

}  // namespace ax::ui
