/*
 * Fills an audio component's name, file and loop flag from a description in one of two forms. Each
 * form has its own reader, which reduces the description to the same set of fields or to nothing,
 * and serialize then applies those fields according to the class name. When both forms are set,
 * the JSON one is used.
 */
#include "studio/ComAudio.h"

#include <cstdlib>
#include <optional>

#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "studio/DocumentContainer.h"
#include "studio/JsonDictionary.h"

namespace studio {

namespace com_audio {

const ax::ObjectFactory::TInfo registration("ComAudio", +[]() -> ax::Object* { return ComAudio::create(); });

struct Fields {
    std::string className;
    std::string name;
    std::string path;
    bool loop = false;
};

// The fields of a JSON description; none when a required one is missing or the file is not a
// plain file.
std::optional<Fields> fromJson(const rapidjson::Value& object) {
    const JsonDictionary& json = *JsonDictionary::getInstance();
    const char* className = json.getJsonString(object, "classname", nullptr);
    if (!className) {
        return std::nullopt;
    }
    Fields fields{className, json.getJsonString(object, "name", ""), {}, false};
    const rapidjson::Value& file = json.getJsonObject(object, "fileData");
    if (!json.isJsonValid(file)) {
        return std::nullopt;
    }
    const char* path = json.getJsonString(file, "path", nullptr);
    // A missing resource type reads as -1 and is refused, so a JSON description has to state 0;
    // the binary reader accepts an absent type.
    if (!path || json.getJsonInt(file, "resourceType", -1) != 0) {
        return std::nullopt;
    }
    fields.path = path;
    fields.loop = json.getJsonInt(object, "loop", 0) != 0;
    return fields;
}

const LegacyBinaryNode* element(const LegacyBinaryNode& record, size_t index) {
    return index < record.children.size() ? &record.children[index] : nullptr;
}

// Elements are found by position. Class name, file data and path are required, while a missing
// name becomes empty and a missing loop flag false.
std::optional<Fields> fromBinary(const LegacyBinaryNode& record) {
    const LegacyBinaryNode* className = element(record, 1);
    const LegacyBinaryNode* file = element(record, 4);
    if (!className || !file) {
        return std::nullopt;
    }
    const LegacyBinaryNode* path = element(*file, 0);
    if (!path) {
        return std::nullopt;
    }
    // atoi gives 0 for text that is not a number, so such a type passes as a plain file.
    if (const LegacyBinaryNode* type = element(*file, 2); type && std::atoi(type->value.c_str()) != 0) {
        return std::nullopt;
    }
    const LegacyBinaryNode* name = element(record, 2);
    const LegacyBinaryNode* loop = element(record, 5);
    return Fields{className->value, name ? name->value : std::string(), path->value,
                  loop && std::atoi(loop->value.c_str()) != 0};
}

}  // namespace com_audio

ComAudio* ComAudio::create() {
    auto* component = new ComAudio();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool ComAudio::init() {
    setName(COMPONENT_NAME);
    return true;
}

bool ComAudio::serialize(void* description) {
    const auto* record = static_cast<const Description*>(description);
    if (!record || (!record->json && !record->binary)) {
        return false;
    }
    const bool fromJson = record->json != nullptr;
    const std::optional<com_audio::Fields> fields =
        fromJson ? com_audio::fromJson(*record->json) : com_audio::fromBinary(*record->binary);
    if (!fields) {
        return false;
    }
    // The name is set before path and class are looked at, so a description refused further down
    // has still renamed the component.
    setName(fields->name.empty() ? fields->className : fields->name);
    // The binary form counts a description it could read as set up, whatever it named.
    const bool unusable = !fromJson;
    if (fields->path.empty()) {
        return unusable;
    }
    const std::string fullPath = ax::FileUtils::getInstance()->fullPathForFilename(fields->path);
    if (fields->className == "BackgroundAudio") {
        _file = fullPath;
        _loop = fields->loop;
        return true;
    }
    if (fields->className == "AudioComponent") {
        _file = fullPath;
        // This class does not loop, whatever flag the description carried.
        _loop = false;
        return true;
    }
    return unusable;
}

}  // namespace studio
