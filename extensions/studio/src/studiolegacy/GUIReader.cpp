/*
 * Keeps each record as two map entries under related keys: a design size as a width and a height,
 * a custom parser as a method and the object it is called on. The writers set both halves
 * together, and the readers need both before they use either, falling back to a zero size or
 * false.
 */
#include "studiolegacy/GUIReader.h"

#include "studio/ReaderRegistry.h"

namespace studio {

GUIReader* GUIReader::getInstance() {
    static GUIReader* instance = new GUIReader();
    return instance;
}

GUIReader::GUIReader() { registerClasses(); }

void GUIReader::registerClasses() const { registerReaderClasses(); }

void GUIReader::rememberDesignSize(std::string_view fileName, const ax::Size& size) {
    const std::string name(fileName);
    // File "a.json" sized 320 by 480 gives "a.jsonwidth" = 320 and "a.jsonheight" = 480. The
    // lookup must build the same keys from the same spelling of the name.
    _designSizes.insert_or_assign(name + "width", ax::Value(size.width));
    _designSizes.insert_or_assign(name + "height", ax::Value(size.height));
}

ax::Size GUIReader::getFileDesignSize(std::string_view fileName) const {
    const std::string name(fileName);
    const auto width = _designSizes.find(name + "width");
    const auto height = _designSizes.find(name + "height");
    if (width == _designSizes.end() || height == _designSizes.end()) {
        return ax::Size();
    }
    return ax::Size(width->second.asFloat(), height->second.asFloat());
}

void GUIReader::registerCustomParser(std::string_view className, ax::Object* object, CustomParser parser) {
    _customParsers.insert_or_assign(std::string(className), parser);
    _customParserObjects.insert_or_assign(std::string(className), object);
}

bool GUIReader::parseCustomProperties(const std::string& className, ax::ui::Widget* widget,
                                      const rapidjson::Value& customOptions) const {
    const auto parser = _customParsers.find(className);
    const auto object = _customParserObjects.find(className);
    // A null parser or object can be registered, so finding the entries isn't enough before
    // calling through them.
    if (parser == _customParsers.end() || object == _customParserObjects.end() || !parser->second || !object->second) {
        return false;
    }
    (object->second->*parser->second)(className, widget, customOptions);
    return true;
}

}  // namespace studio
