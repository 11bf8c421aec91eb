/*
 * Builds a node tree from a compiled layout file or from its bytes in memory. The readers are
 * registered first, then the data is verified against their table specs, and only then are sprite
 * sheets loaded and nodes built, depth first, from the node table. A nested layout runs through
 * the same path again, with a list of open files guarding against cycles. Nodes that implement the
 * callback protocol are kept on a stack during the load, and widgets are bound to the handler on
 * top of it.
 */
#include "studio/SceneLoader.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "studio/ActionTimeline.h"
#include "studio/ComAudio.h"
#include "studio/Light3DReader.h"
#include "studio/NodeReader.h"
#include "studio/NodeReaderProtocol.h"
#include "studio/ProjectNodeReader.h"
#include "studio/ReaderRegistry.h"
#include "studio/WidgetCallBackHandlerProtocol.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/RadioButton.h"
#include "ui/Widget.h"

namespace ax {

namespace scene_loader {

// Nested layout files deeper than this are refused: no window nests that far, and a deeper
// chain would only exhaust the stack.
constexpr size_t kMaxNestedFiles = 16;

std::string_view classnameOf(const flatbuffers::Table* tree) {
    return studio::format::TableView(tree).string(studio::format::node_tree::classname);
}

// The options are wrapped twice: the node's options field is a table whose slot 0 holds the table
// that the reader understands.
const flatbuffers::Table* optionsOf(const flatbuffers::Table* tree) {
    return studio::format::TableView(tree).table(studio::format::node_tree::options).table(0).get();
}

}  // namespace scene_loader

// Pops, when a load ends however it ends, the handlers pushed during it.
class SceneLoaderHandlerScope {
public:
    // Remembers how many handlers existed before this load, so that a nested load removes its own
    // handlers and leaves those of the file around it.
    explicit SceneLoaderHandlerScope(SceneLoader& loader) : _loader(loader), _depth(loader._callbackHandlers.size()) {}
    ~SceneLoaderHandlerScope() {
        _loader.popHandlersTo(_depth);
        // The scene's sky box lives for the load that read it.
        if (_loader._nestedFiles.empty()) {
            studio::GameNode3DReader::releaseSceneBrush();
        }
    }
    SceneLoaderHandlerScope(const SceneLoaderHandlerScope&) = delete;
    SceneLoaderHandlerScope& operator=(const SceneLoaderHandlerScope&) = delete;

private:
    SceneLoader& _loader;
    size_t _depth;
};

SceneLoader* SceneLoader::getInstance() {
    static SceneLoader* instance = new SceneLoader();
    return instance;
}

SceneLoader::SceneLoader() { registerReaders(); }

void SceneLoader::registerReaders() const {
    // The legacy form builds its widgets by type name through the factory too.
    studio::registerReaderClasses();
}

// "ui/menu.lyb" gives "lyb". A name without a dot is returned whole, so a file called just "lyb"
// is treated as having that extension.
std::string_view SceneLoader::extensionOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? fileName : fileName.substr(dot + 1);
}

std::string_view SceneLoader::mappedTypeName(std::string_view typeName) { return studio::format::widgetTypeName(typeName); }

studio::NodeReaderProtocol* SceneLoader::findReader(std::string_view typeName) const {
    const std::string readerName = std::string(mappedTypeName(typeName)) + "Reader";
    ObjectFactory* factory = ObjectFactory::getInstance();
    // The cast of a null or unrelated object gives null, so an unknown name falls through to the
    // custom root reader. The result is null when that one isn't registered either.
    if (auto* reader = dynamic_cast<studio::NodeReaderProtocol*>(factory->createObject(readerName))) {
        return reader;
    }
    return dynamic_cast<studio::NodeReaderProtocol*>(factory->createObject("CustomRootNodeReader"));
}

const studio::format::TableSpec* SceneLoader::optionsSpecFor(std::string_view classname,
                                                             std::string_view customClassName) const {
    if (classname == "ProjectNode") {
        return &studio::kProjectNodeOptions;
    }
    if (classname == "SimpleAudio") {
        return &studio::kComAudioOptions;
    }
    // The custom class name takes precedence over the class name, as in buildNodeFromTree(). The
    // two choices must stay the same, or a table would be checked against one reader's spec and
    // read by another.
    const studio::NodeReaderProtocol* reader = findReader(customClassName.empty() ? classname : customClassName);
    return reader ? &reader->optionsSpec() : nullptr;
}

// Errors of type std::logic_error, such as a version mismatch or a missing reader, end here as a
// log line and a null result. Code that calls createNodeFromBinaryFile() directly receives them as
// exceptions.
Node* SceneLoader::createNode(std::string_view fileName) {
    const std::string_view extension = extensionOf(fileName);
    try {
        if (extension == "lyj" || extension == "json") {
            if (!_textForm) {
                log(LogLevel::Warn, "{}SceneLoader: no reader of the older JSON form, '{}' not loaded\n", fileName);
                return nullptr;
            }
            return _textForm->createNode(*this, fileName);
        }
        if (extension == "lyb") {
            return createNodeFromBinaryFile(fileName);
        }
    } catch (const std::logic_error& error) {
        // A refused file never reaches the window as a half-built tree.
        log(LogLevel::Error, "{}Layout file '{}' not loaded: {}\n", fileName, error.what());
    }
    return nullptr;
}

bool SceneLoader::verify(const Data& data, std::string_view fileName) const {
    std::string error;
    const bool ok = studio::format::verifySceneFile(
        data.getBytes(), static_cast<size_t>(data.getSize()),
        [this](std::string_view classname, std::string_view custom) { return optionsSpecFor(classname, custom); },
        &error);
    if (!ok) {
        log(LogLevel::Error, "{}Layout file '{}' refused: {}\n", fileName, error);
    }
    return ok;
}

Node* SceneLoader::createNodeFromBinaryFile(std::string_view fileName, const ChildCallback& callback) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty()) {
        return nullptr;
    }
    const Data data = files->getDataFromFile(path);
    if (data.isNull()) {
        return nullptr;
    }
    // Verification asks the factory for each reader's spec, so the readers have to be registered
    // before verify(), even if the factory was emptied since the last load.
    registerReaders();
    if (!verify(data, fileName)) {
        return nullptr;
    }
    // Reading the root follows offsets stored in the bytes themselves, so it must come after
    // verify().
    const studio::format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(data.getBytes()));
    const std::string_view fileVersion = root.string(studio::format::scene_file::version);
    // Only a file newer than the loader is refused; an equal or older version is accepted.
    if (studio::format::versionNumber(_version) < studio::format::versionNumber(fileVersion)) {
        throw std::logic_error(fmt::format(
            "error: The sceneloader version not match, require version is:{}, but {} provided!", fileVersion, _version));
    }
    // Opened before building starts, so the handlers are also popped when a reader is missing and
    // the build throws.
    SceneLoaderHandlerScope handlers(*this);
    return buildVerified(data, callback);
}

Node* SceneLoader::createNodeFromBinaryData(const Data& data, const ChildCallback& callback) {
    if (data.isNull()) {
        return nullptr;
    }
    registerReaders();
    if (!verify(data, "<data>")) {
        return nullptr;
    }
    SceneLoaderHandlerScope handlers(*this);
    return buildVerified(data, callback);
}

// Expects data that has passed verify(). The tables are views into its bytes, so the data must
// stay alive until the tree is built. Sprite sheets are loaded before the nodes, so that their
// frames are in the cache when readers run, and sheets already loaded are skipped.
Node* SceneLoader::buildVerified(const Data& data, const ChildCallback& callback) {
    const studio::format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(data.getBytes()));
    if (const auto* textures = root.strings(studio::format::scene_file::textures)) {
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        for (flatbuffers::uoffset_t i = 0; i < textures->size(); ++i) {
            const std::string_view sheet = textures->Get(i)->string_view();
            if (!cache->isSpriteFramesWithFileLoaded(sheet)) {
                cache->addSpriteFramesWithFile(sheet);
            }
        }
    }
    const studio::format::TableView tree = root.table(studio::format::scene_file::nodeTree);
    return tree ? buildNodeFromTree(tree.get(), callback) : nullptr;
}

// Reads the animation from the same file as the nodes. The form is chosen by extension, and an
// unknown extension or empty binary data gives null, which the caller treats as a layout without
// animation.
studio::timeline::ActionTimeline* SceneLoader::createTimeline(const Data& data, std::string_view fileName) {
    const std::string_view extension = extensionOf(fileName);
    studio::timeline::TimelineLoader* loader = studio::timeline::TimelineLoader::getInstance();
    if (extension == "lyb") {
        return data.isNull() ? nullptr : loader->createActionFromData(data, fileName);
    }
    if (extension == "json" || extension == "lyj") {
        return loader->createActionFromJson(
            fileName, std::string_view(reinterpret_cast<const char*>(data.getBytes()), data.getSize()));
    }
    return nullptr;
}

// An empty or missing file name still gives a plain node, so its options and children survive. A
// file that exists but can't be built, or that is refused as a cycle, gives null, and the node is
// left out with its children.
Node* SceneLoader::buildProjectNode(const flatbuffers::Table* options, const ChildCallback& callback) {
    const studio::format::TableView view(options);
    const std::string fileName(view.string(studio::project_node_options::fileName));
    FileUtils* files = FileUtils::getInstance();
    Node* node = nullptr;
    studio::timeline::ActionTimeline* timeline = nullptr;
    if (!fileName.empty() && files->isFileExist(fileName)) {
        const std::string path = files->fullPathForFilename(fileName);
        // Full paths are compared, so the list holds one spelling per file. The outermost file
        // isn't listed: if A nests B and B nests A, then B and A are pushed, and the second B is
        // the one refused. The size test allows 16 open files and refuses the next.
        if (std::find(_nestedFiles.begin(), _nestedFiles.end(), path) != _nestedFiles.end() ||
            _nestedFiles.size() >= scene_loader::kMaxNestedFiles) {
            // A layout that contains itself would nest without end.
            log(LogLevel::Error, "{}Layout file '{}' nested in itself or too deep; left out\n", fileName);
            return nullptr;
        }
        const Data data = files->getDataFromFile(path);
        // The path must be removed on every way out, including an exception. A stale entry would
        // make later loads refuse this file and keep the handler scope from recognising the
        // outermost load.
        _nestedFiles.push_back(path);
        try {
            node = createNodeFromBinaryData(data, callback);
            if (node) {
                timeline = createTimeline(data, fileName);
            }
        } catch (...) {
            _nestedFiles.pop_back();
            throw;
        }
        _nestedFiles.pop_back();
        if (!node) {
            return nullptr;
        }
    } else {
        node = Node::create();
    }
    // Applied after the nested file is built, so the properties set by the outer layout replace
    // those that the nested root got from its own file.
    studio::ProjectNodeReader::getInstance()->applyOptions(node, options);
    if (timeline) {
        timeline->setTimeSpeed(view.scalar<float>(studio::project_node_options::innerActionSpeed, 0.0f));
        node->runAction(timeline);
        timeline->pauseAtFrame(0);
    }
    return node;
}

// A node is created before its children, and a child's whole subtree is finished before it is
// attached and reported. For a root with children A and B, where A holds A1, the callback sees A1,
// A, B. The root itself isn't reported.
Node* SceneLoader::buildNodeFromTree(const flatbuffers::Table* tree, const ChildCallback& callback) {
    if (!tree) {
        return nullptr;
    }
    const studio::format::TableView view(tree);
    std::string_view typeName = scene_loader::classnameOf(tree);
    const flatbuffers::Table* options = scene_loader::optionsOf(tree);
    Node* node = nullptr;
    if (typeName == "ProjectNode") {
        node = buildProjectNode(options, callback);
        if (!node) {
            return nullptr;
        }
    } else if (typeName == "SimpleAudio") {
        node = Node::create();
        if (studio::ComAudio* audio = studio::ComAudioReader::getInstance()->createComAudio(options)) {
            // Replaces the name that createComAudio() took from the table, so the component is
            // found on the node under this fixed name.
            audio->setName("playable_extension");
            node->addComponent(audio);
            studio::ComAudioReader::getInstance()->applyOptions(node, options);
        }
    } else {
        const std::string_view customClassName = view.string(studio::format::node_tree::customClassName);
        if (!customClassName.empty()) {
            typeName = customClassName;
        }
        studio::NodeReaderProtocol* reader = findReader(typeName);
        if (!reader) {
            const std::string readerName = std::string(mappedTypeName(typeName)) + "Reader";
            throw std::logic_error(fmt::format(
                "error: Missing custom reader class name:{}, please config at your project fiile xxx.xsxproj like "
                "follow:\n    <Project>\n      <publish-opts>\n         <custom-readers>\n           "
                "<item>{}</item>\n         </custom-readers>\n      </publish-opts>\n    </Project>\n",
                readerName, readerName));
        }
        // Readers are shared instances, so the custom name is set right before the node is
        // created, with no other node read in between.
        if (!customClassName.empty()) {
            reader->setCustomClassName(customClassName);
        }
        node = reader->createNodeFromOptions(options);
        if (!node) {
            return nullptr;
        }
        // Binding comes before the push, so a widget that is itself a handler is bound to the
        // handler around it, not to itself. Once pushed, it serves the nodes built after it until
        // another handler is pushed or the load ends.
        if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
            bindWidgetCallback(widget->getCallbackName(), widget->getCallbackType(), widget, _callbackHandler);
        }
        if (dynamic_cast<studio::WidgetCallBackHandlerProtocol*>(node)) {
            pushHandler(node);
        }
    }
    if (const auto* children = view.tables(studio::format::node_tree::children)) {
        for (flatbuffers::uoffset_t i = 0; i < children->size(); ++i) {
            Node* child = buildNodeFromTree(children->Get(i), callback);
            // A child that can't be built is skipped with its subtree, and its siblings are still
            // loaded.
            if (!child) {
                continue;
            }
            attachChild(node, child);
            if (callback) {
                callback(child);
            }
        }
    }
    return node;
}

// True means that attachChild() must not add the child itself, even when the parent turned it
// down. A button under a page view is therefore not attached at all, instead of becoming an
// ordinary child beside the pages.
bool SceneLoader::attachItem(Node* parent, Node* child) {
    // A page view takes only panels, as pages; a list view only widgets, as items.
    if (auto* pages = dynamic_cast<ui::PageView*>(parent)) {
        if (auto* page = dynamic_cast<ui::Layout*>(child)) {
            pages->addPage(page);
        }
        return true;
    }
    if (auto* list = dynamic_cast<ui::ListView*>(parent)) {
        if (auto* item = dynamic_cast<ui::Widget*>(child)) {
            list->addItem(item);
        }
        return true;
    }
    return false;
}

void SceneLoader::attachChild(Node* parent, Node* child) {
    if (attachItem(parent, child)) {
        return;
    }
    // Adding a button to the group doesn't make it a child node, so addChild() below still runs
    // for it.
    if (auto* group = dynamic_cast<ui::RadioButtonGroup*>(parent)) {
        group->addRadioButton(dynamic_cast<ui::RadioButton*>(child));
    }
    parent->addChild(child);
}

// Returns true only if a callback was set. The type must match exactly, including case, and when
// the handler has no callback for the name, the widget keeps what it had.
bool SceneLoader::bindWidgetCallback(std::string_view callbackName, std::string_view callbackType, ui::Widget* widget,
                                     Node* handler) {
    if (callbackName.empty() || !widget || !handler) {
        return false;
    }
    auto* protocol = dynamic_cast<studio::WidgetCallBackHandlerProtocol*>(handler);
    if (!protocol) {
        return false;
    }
    if (callbackType == "Click") {
        if (auto click = protocol->clickCallbackFor(callbackName)) {
            widget->setClickCallback(click);
            return true;
        }
    } else if (callbackType == "Touch") {
        if (auto touch = protocol->touchCallbackFor(callbackName)) {
            widget->setTouchCallback(touch);
            return true;
        }
    } else if (callbackType == "Event") {
        if (auto event = protocol->eventCallbackFor(callbackName)) {
            widget->setEventCallback(event);
            return true;
        }
    }
    return false;
}

// The stack holds plain pointers, so each handler is retained while it is on it; popHandlersTo()
// makes the matching release. The current handler must stay equal to the top of the stack.
void SceneLoader::pushHandler(Node* handler) {
    handler->retain();
    _callbackHandlers.push_back(handler);
    _callbackHandler = handler;
}

// With handlers A, B, C and a depth of 1, C and then B are released and A becomes current again. A
// depth at or above the present size removes nothing, and an empty stack leaves no current
// handler.
void SceneLoader::popHandlersTo(size_t depth) {
    while (_callbackHandlers.size() > depth) {
        _callbackHandlers.back()->release();
        _callbackHandlers.pop_back();
    }
    _callbackHandler = _callbackHandlers.empty() ? nullptr : _callbackHandlers.back();
}

}  // namespace ax
