// The scene loader: turns a layout file into a tree of engine nodes and widgets. Binary files
// are verified whole against the readers' field lists before anything reads them; then the
// version is checked, the sprite sheets preloaded, and each node built by the reader filed in the
// object factory under its type name followed by "Reader".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "base/Data.h"
#include "studio/Forward.h"
#include "studio/LayoutFormat.h"

namespace ax {

class SceneLoader {
public:
    using ChildCallback = std::function<void(Node*)>;
    using JsonNodeLoader = std::function<Node*(const void* options)>;

    static constexpr const char* VERSION = "10.0.3000.0";

    // The reader of the layouts kept as text (".lyj", ".json"): the older JSON scene form, which
    // lives in a library of its own and is filed here by whoever links it.
    class TextForm {
    public:
        virtual ~TextForm() = default;
        // The root (autoreleased) of the file, or null.
        virtual Node* createNode(SceneLoader& loader, std::string_view fileName) = 0;
    };

    static SceneLoader* getInstance();

    // The root (autoreleased) of a ".lyb", ".lyj" or ".json" layout, or null. A file newer
    // than the loader or a node type without reader is refused here with a log line.
    Node* createNode(std::string_view fileName);
    // The binary path. Throws std::logic_error for a newer file or a type without reader.
    Node* createNodeFromBinaryFile(std::string_view fileName, const ChildCallback& callback = {});
    // A buffer already in memory; no version comparison.
    Node* createNodeFromBinaryData(const Data& data, const ChildCallback& callback = {});
    // One node and its children from a node tree of a verified buffer.
    Node* buildNodeFromTree(const flatbuffers::Table* tree, const ChildCallback& callback = {});
    // Binds the widget's callback through the handler; whether one was bound.
    bool bindWidgetCallback(std::string_view callbackName, std::string_view callbackType, ui::Widget* widget,
                            Node* handler);
    // The animation of a ".lyb" buffer or of ".json"/".lyj" text: a clone of the action cached
    // under the file name; null for another extension or a buffer without a readable action.
    studio::timeline::ActionTimeline* createTimeline(const Data& data, std::string_view fileName);

    // Files the reader of ".lyj" and ".json" layouts (kept, not retained: it must outlive the
    // loader); without one such a file is refused with a log line.
    void setTextForm(TextForm* form) { _textForm = form; }

    // The reader of a node type, after the older type names are mapped: the one filed under the
    // name followed by "Reader", else "CustomRootNodeReader"; null when neither exists.
    studio::NodeReaderProtocol* findReader(std::string_view typeName) const;
    // The field list of a node's options table, for the verifier.
    const studio::format::TableSpec* optionsSpecFor(std::string_view classname, std::string_view customClassName) const;
    // Files every reader's name with the object factory (a name filed already keeps its creator).
    void registerReaders() const;

    // A page view's child panel becomes a page and a list view's child widget an item (any other
    // child of theirs is dropped): true when the parent is one of them.
    static bool attachItem(Node* parent, Node* child);

    // The widget type name an older editor name stands for ("Panel" is "Layout", ...).
    static std::string_view mappedTypeName(std::string_view typeName);
    // The text after the last '.', or the whole name without one.
    static std::string_view extensionOf(std::string_view fileName);

    const std::string& getVersion() const { return _version; }
    Node* getCallbackHandler() const { return _callbackHandler; }
    size_t getCallbackHandlerDepth() const { return _callbackHandlers.size(); }

private:
    SceneLoader();

    // Verifies a buffer; logs and gives false when it fails.
    bool verify(const Data& data, std::string_view fileName) const;
    // Preloads the sheets and builds the root of a verified buffer.
    Node* buildVerified(const Data& data, const ChildCallback& callback);
    Node* buildProjectNode(const flatbuffers::Table* options, const ChildCallback& callback);
    void attachChild(Node* parent, Node* child);
    void pushHandler(Node* handler);
    void popHandlersTo(size_t depth);

    friend class SceneLoaderHandlerScope;

    std::string _version = VERSION;
    Node* _callbackHandler = nullptr;
    std::vector<Node*> _callbackHandlers;
    // Full paths of the nested layout files being built, outermost first.
    std::vector<std::string> _nestedFiles;
    TextForm* _textForm = nullptr;
};

}  // namespace ax
