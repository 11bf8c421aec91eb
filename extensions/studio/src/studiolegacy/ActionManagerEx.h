// The store of the older UI files' actions: when the legacy UI reader loads a file, the actions
// of its "actionlist" are read and kept under the file's name (the part after its last "/"),
// replacing what an earlier file of that name left. One instance, never destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <rapidjson/document.h>

#include "base/Object.h"
#include "base/RefVector.h"
#include "studiolegacy/ActionObject.h"
#include "studio/DocumentContainer.h"

namespace studio {

class ActionManagerEx : public ax::Object {
public:
    static ActionManagerEx* getInstance();

    // Reads the actions of an "animation" object, bound under `root`, and keeps them under the
    // file's name; `version` is the editor version older moves are placed by.
    void loadFromJson(std::string_view filePath, const rapidjson::Value& animation, ax::Object* root, int32_t version);
    // The same from the "animation" node of a binary document; the version stays as it was.
    void loadFromBinary(std::string_view filePath, ax::Object* root, const LegacyBinaryNode& animation);
    // The version of the last JSON load; 0 before one.
    int32_t getEditorVersion() const { return _editorVersion; }
    // The actions kept for a file (any folder; only its name counts); null when none were loaded.
    const ax::RefVector<ActionObject*>* findActions(std::string_view filePath) const;

    // The key a file's actions are kept under.
    static std::string_view fileKey(std::string_view filePath);

private:
    ActionManagerEx() = default;

    void store(std::string_view filePath, ax::RefVector<ActionObject*> actions);

    std::unordered_map<std::string, ax::RefVector<ActionObject*>> _actions;
    int32_t _editorVersion = 0;
};

}  // namespace studio
