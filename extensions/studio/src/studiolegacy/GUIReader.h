// What the readers of the older UI files share: the design size of every file read and the parsers
// of custom widget classes. The folder of the file being read is not kept here: each read hands it
// to the widget readers. One instance, never destroyed.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <rapidjson/document.h>

#include "base/Object.h"
#include "base/Size.h"
#include "base/Value.h"
#include "studio/Forward.h"

namespace studio {

class GUIReader : public ax::Object {
public:
    // How a custom widget class reads the JSON of its options' "customProperty".
    using CustomParser = void (ax::Object::*)(const std::string& className, ax::ui::Widget* widget,
                                              const rapidjson::Value& customOptions);

    // Made on first use, with the widget and reader classes of the older files filed by name.
    static GUIReader* getInstance();

    // Files the widget classes ("Button", "Layout", ...) and their readers ("ButtonReader", ...)
    // with the object factory; a name filed already keeps its creator. Each whole-file read calls
    // it again, since a director's reset empties the factory.
    void registerClasses() const;

    // Keeps the size a file was designed for, replacing an earlier one.
    void rememberDesignSize(std::string_view fileName, const ax::Size& size);
    // The size kept for the file; zero when none was.
    ax::Size getFileDesignSize(std::string_view fileName) const;

    // The parser a custom class's options go through, called on `object` (kept, not retained:
    // it must outlive its registration).
    void registerCustomParser(std::string_view className, ax::Object* object, CustomParser parser);
    // Calls the class's parser when both it and its object are registered; false otherwise.
    bool parseCustomProperties(const std::string& className, ax::ui::Widget* widget,
                               const rapidjson::Value& customOptions) const;

private:
    GUIReader();

    std::unordered_map<std::string, ax::Value> _designSizes;
    std::unordered_map<std::string, CustomParser> _customParsers;
    std::unordered_map<std::string, ax::Object*> _customParserObjects;
};

}  // namespace studio
