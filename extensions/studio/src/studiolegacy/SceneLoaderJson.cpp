// The older JSON scene form: one loader per node type name and one per component type. What a
// file's nodes depend on (its folder and editor version) travels with the load as an argument, so
// a nested file read in the middle of its parent changes nothing of the parent's.
#include <functional>
#include <map>
#include <string>

#include <rapidjson/document.h>

#include "2d/FastTMXTiledMap.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Component.h"
#include "base/JsonReader.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "studio/ActionTimeline.h"
#include "studio/ActionTimelineData.h"
#include "studio/ComAudio.h"
#include "studio/JsonDictionary.h"
#include "studio/SceneLoader.h"
#include "studiolegacy/LegacyForms.h"
#include "studio/WidgetReader.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace ax {

// What the nodes of one file are read with.
struct JsonSceneFile {
    // The file's folder, ending with "/", or empty: local names are relative to it.
    std::string folder;
    // The "editorVersion" of the file.
    std::string version;
};

// The JSON loaders, filled once by register_.
class SceneLoaderJson : public SceneLoader::TextForm {
public:
    using NodeLoader = std::function<Node*(const rapidjson::Value& options, const JsonSceneFile& file)>;
    using ComponentLoader = std::function<Component*(const rapidjson::Value& object)>;

    // Never destroyed, so the form pointer given to the scene loader and the references taken in
    // the functions here stay valid until the program ends.
    static SceneLoaderJson& instance() {
        static SceneLoaderJson* loaders = new SceneLoaderJson();
        return *loaders;
    }

    Node* createNode(SceneLoader& loader, std::string_view fileName) override;

    static Node* loadNode(SceneLoader& loader, const rapidjson::Value& object, const JsonSceneFile& file);
    static Component* loadComponent(const rapidjson::Value& object);
    static void initNode(Node* node, const rapidjson::Value& options);
    static void register_(SceneLoader& loader);

    // Keyed by the exact "classname" text. A node whose class has no entry is left out together
    // with everything under it.
    std::map<std::string, NodeLoader, std::less<>> nodeLoaders;
    // Keyed by "componentType". An unknown type costs only that component; the node stays.
    std::map<std::string, ComponentLoader, std::less<>> componentLoaders;
};

namespace scene_loader_json {

const studio::JsonDictionary& json() { return *studio::JsonDictionary::getInstance(); }

const rapidjson::Value& member(const rapidjson::Value& object, const char* key) { return json().getJsonObject(object, key); }
float number(const rapidjson::Value& object, const char* key, float fallback) { return json().getJsonFloat(object, key, fallback); }
int32_t integer(const rapidjson::Value& object, const char* key, int32_t fallback) { return json().getJsonInt(object, key, fallback); }
bool boolean(const rapidjson::Value& object, const char* key, bool fallback) { return json().getJsonBool(object, key, fallback); }
// An absent key reads as empty text, so the loaders treat a missing name and an empty one alike.
std::string text(const rapidjson::Value& object, const char* key) { return json().getJsonString(object, key, ""); }

// The rotation skews and skews of a node, each set only when not 0.
void applySkews(Node* node, const rapidjson::Value& options) {
    using Setter = void (Node::*)(float);
    // The setters are called in this order, and a value of 0 skips its setter, so it can't clear a
    // skew the node already has.
    static const std::pair<const char*, Setter> kSkews[] = {{"rotationSkewX", &Node::setRotationSkewX},
                                                            {"rotationSkewY", &Node::setRotationSkewY},
                                                            {"skewX", &Node::setSkewX},
                                                            {"skewY", &Node::setSkewY}};
    for (const auto& [key, setter] : kSkews) {
        if (const float value = number(options, key, 0); value != 0) {
            (node->*setter)(value);
        }
    }
}


// JSON nesting deeper than this is refused: no scene nests that far, and the build recurses.
constexpr int kMaxJsonDepth = 64;
// Levels of "children" above the node being read on this thread. A root is at 0, so 64 levels load
// and nodes on the 65th are left out. A nested file carries on its parent's count, since it is
// read inside the parent's loadNode.
thread_local int jsonDepth = 0;
// Scene files nested through "SubGraph" deeper than this are refused: a file that names itself
// would nest without end.
constexpr int kMaxJsonFiles = 16;
// Files being built above the current one on this thread: 0 for the outermost, so 16 load inside
// each other and the 17th gives null. The count is needed beside jsonDepth because a root that is
// itself a "SubGraph" opens another file without adding a level of children.
thread_local int jsonFiles = 0;

}  // namespace scene_loader_json

// Most values equal to their fallback leave the node untouched, which matters for a "SubGraph",
// whose node already carries its own file's root options. With that root at (10, 20), outer
// options without x and y keep (10, 20), while x = 5 alone moves it to (5, 0). The tag and the
// action data are replaced each time.
void SceneLoaderJson::initNode(Node* node, const rapidjson::Value& options) {
    using namespace scene_loader_json;
    const float x = number(options, "x", 0);
    const float y = number(options, "y", 0);
    if (x != 0 || y != 0) {
        node->setPosition(Vec2(x, y));
    }
    if (const float scaleX = number(options, "scaleX", 1); scaleX != 1) {
        node->setScaleX(scaleX);
    }
    if (const float scaleY = number(options, "scaleY", 1); scaleY != 1) {
        node->setScaleY(scaleY);
    }
    if (const float rotation = number(options, "rotation", 0); rotation != 0) {
        node->setRotation(rotation);
    }
    // Follows setRotation so that a rotation skew in the options is the later call: with rotation
    // 30 and rotationSkewX 10, setRotationSkewX(10) runs last.
    applySkews(node, options);
    const Vec2 anchor(number(options, "anchorPointX", 0.5f), number(options, "anchorPointY", 0.5f));
    if (anchor != Vec2(0.5f, 0.5f)) {
        node->setAnchorPoint(anchor);
    }
    const float width = number(options, "width", 0);
    const float height = number(options, "height", 0);
    if (width != 0 || height != 0) {
        node->setContentSize(Size(width, height));
    }
    if (const int32_t z = integer(options, "ZOrder", 0); z != 0) {
        node->setLocalZOrder(z);
    }
    // An absent "visible" counts as false, so a node stays shown only when its options say true.
    if (!boolean(options, "visible", false)) {
        node->setVisible(false);
    }
    if (const int32_t opacity = integer(options, "opacity", 255); opacity != 255) {
        // Keeps the low eight bits instead of clamping: 300 becomes 44 and -1 becomes 255. The
        // colour channels below wrap the same way.
        node->setOpacity(static_cast<uint8_t>(opacity & 0xFF));
    }
    const int32_t r = integer(options, "colorR", 255);
    const int32_t g = integer(options, "colorG", 255);
    const int32_t b = integer(options, "colorB", 255);
    if (r != 255 || g != 255 || b != 255) {
        node->setColor(Color3B(static_cast<uint8_t>(r & 0xFF), static_cast<uint8_t>(g & 0xFF), static_cast<uint8_t>(b & 0xFF)));
    }
    node->setTag(integer(options, "tag", 0));
    node->setUserObject(studio::timeline::ActionTimelineData::create(integer(options, "actionTag", 0)));
}

// Gives null for a type without a loader, which loadNode skips.
Component* SceneLoaderJson::loadComponent(const rapidjson::Value& object) {
    const SceneLoaderJson& loaders = instance();
    const auto it = loaders.componentLoaders.find(scene_loader_json::text(object, "componentType"));
    return it == loaders.componentLoaders.end() ? nullptr : it->second(object);
}

// Builds one node, then its components, then its children by calling itself, passing the same
// folder and version down. Null means the entry isn't an object, lies too deep, has an unknown
// class or failed in its loader; the caller then goes on with the next sibling, so one bad entry
// loses only its own subtree.
Node* SceneLoaderJson::loadNode(SceneLoader& loader, const rapidjson::Value& object, const JsonSceneFile& file) {
    using namespace scene_loader_json;
    if (!object.IsObject() || jsonDepth >= kMaxJsonDepth) {
        return nullptr;
    }
    const SceneLoaderJson& loaders = instance();
    const auto it = loaders.nodeLoaders.find(text(object, "classname"));
    if (it == loaders.nodeLoaders.end()) {
        return nullptr;
    }
    // For a "SubGraph" this call reads the whole nested file, so the components and children below
    // are added to that file's root node.
    Node* node = it->second(member(object, "options"), file);
    if (!node) {
        return nullptr;
    }
    const rapidjson::Value& components = member(object, "components");
    if (components.IsArray()) {
        for (const rapidjson::Value& entry : components.GetArray()) {
            if (Component* component = loadComponent(entry)) {
                node->addComponent(component);
            }
        }
    }
    const rapidjson::Value& children = member(object, "children");
    if (!children.IsArray()) {
        return node;
    }
    // Must be matched by the decrement after the loop. A return added in between would leave the
    // count raised and shrink the depth left for later loads on this thread.
    ++jsonDepth;
    for (const rapidjson::Value& entry : children.GetArray()) {
        Node* child = loadNode(loader, entry, file);
        if (!child) {
            continue;
        }
        // True means the child has been dealt with, so both the anchor shift and addChild are
        // passed over; adding it again would give it a parent twice.
        if (SceneLoader::attachItem(node, child)) {
            continue;
        }
        auto* parentWidget = dynamic_cast<ui::Widget*>(node);
        auto* childWidget = dynamic_cast<ui::Widget*>(child);
        // A file without "editorVersion" has an empty version and so counts as older. Layout
        // parents are left out of the shift, as are pairs where either node isn't a widget.
        if (file.version != "3.x" && parentWidget && childWidget && !dynamic_cast<ui::Layout*>(node)) {
            // Older editors placed widget children relative to the parent's anchor.
            const Vec2 anchor = parentWidget->getAnchorPoint();
            if (childWidget->getPositionType() == ui::Widget::PositionType::PERCENT) {
                // Both the percentage and the position move by the parent's anchor: with anchor
                // (0.5, 0.5), a percentage of (0.1, 0.2) becomes (0.6, 0.7).
                childWidget->setPositionPercent(childWidget->getPositionPercent() + anchor);
                childWidget->setPosition(childWidget->getPosition() + parentWidget->getAnchorPointInPoints());
            } else {
                const Size size = parentWidget->getContentSize();
                // With a 200 by 100 parent anchored at (0.5, 0.5), a child at (-100, -50) moves to
                // (0, 0).
                childWidget->setPosition(childWidget->getPosition() + Vec2(size.width * anchor.x, size.height * anchor.y));
            }
        }
        node->addChild(child);
    }
    --jsonDepth;
    return node;
}

void SceneLoaderJson::register_(SceneLoader& loader) {
    using namespace scene_loader_json;
    SceneLoaderJson& loaders = instance();
    // Both maps are filled in the same call, so a filled node map means there is nothing left to
    // do. A second call with another loader is ignored.
    if (!loaders.nodeLoaders.empty()) {
        return;
    }
    loaders.nodeLoaders["Node"] = [](const rapidjson::Value& options, const JsonSceneFile&) {
        Node* node = Node::create();
        initNode(node, options);
        return node;
    };
    // Captures the scene loader by reference, and the map is never destroyed, so the loader must
    // outlive every later load. The nested name is passed on as written, without this file's
    // folder. An empty name gives a plain node, while a file that fails gives null and drops the
    // entry.
    loaders.nodeLoaders["SubGraph"] = [&loader](const rapidjson::Value& options, const JsonSceneFile&) {
        const std::string file = text(options, "fileName");
        Node* node = file.empty() ? Node::create() : loader.createNode(file);
        if (node) {
            initNode(node, options);
        }
        return node;
    };
    loaders.nodeLoaders["Sprite"] = [](const rapidjson::Value& options, const JsonSceneFile& file) {
        const std::string name = text(options, "fileName");
        Sprite* sprite = nullptr;
        // Tries a cached frame under the bare name, then an image file in the scene's folder, then
        // an empty sprite. A missing picture therefore doesn't lose the node's children.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->findFrame(name)) {
            sprite = Sprite::createWithSpriteFrame(frame);
        }
        if (!sprite && !name.empty()) {
            sprite = Sprite::create(file.folder + name);
        }
        if (!sprite) {
            sprite = Sprite::create();
        }
        initNode(sprite, options);
        sprite->setFlippedX(boolean(options, "flipX", false));
        sprite->setFlippedY(boolean(options, "flipY", false));
        return sprite;
    };
    loaders.nodeLoaders["Particle"] = [](const rapidjson::Value& options, const JsonSceneFile&) -> Node* {
        ParticleSystemQuad* particles = ParticleSystemQuad::create(text(options, "plistFile"));
        if (!particles) {
            return nullptr;
        }
        particles->setTotalParticles(integer(options, "particleNum", 0));
        initNode(particles, options);
        return particles;
    };
    loaders.nodeLoaders["TMXTiledMap"] = [](const rapidjson::Value& options, const JsonSceneFile&) -> Node* {
        const std::string file = text(options, "tmxFile");
        // A map file wins over map text held in the options. With neither, the null drops this
        // node and its children.
        if (!file.empty()) {
            return FastTMXTiledMap::create(file);
        }
        const std::string map = text(options, "tmxString");
        return map.empty() ? nullptr : FastTMXTiledMap::createWithXML(map, text(options, "resourcePath"));
    };
    static const char* const kWidgetTypes[] = {
        "LabelAtlas", "LabelBMFont", "Panel", "Button", "CheckBox", "ImageView", "TextAtlas", "TextBMFont", "Text",
        "LoadingBar", "TextField", "Slider", "Layout", "ScrollView", "ListView", "PageView", "Widget", "Label"};
    for (const char* type : kWidgetTypes) {
        // Captures the pointer by value; it points to a string literal, so it stays valid after
        // the loop.
        loaders.nodeLoaders[type] = [type](const rapidjson::Value& options, const JsonSceneFile& file) -> Node* {
            const std::string mapped(SceneLoader::mappedTypeName(type));
            ObjectFactory* factory = ObjectFactory::getInstance();
            auto* widget = dynamic_cast<ui::Widget*>(factory->createObject(mapped));
            // The reader is found by adding "Reader" to the mapped type name, as in "Button" and
            // "ButtonReader". Without one the widget is still made, but gets only the skews and
            // action data set below, since initNode isn't called for widgets.
            auto* reader = dynamic_cast<studio::WidgetReaderProtocol*>(factory->createObject(mapped + "Reader"));
            if (!widget) {
                return nullptr;
            }
            if (reader) {
                reader->applyJsonOptions(widget, options, file.folder);
            }
            applySkews(widget, options);
            widget->setUserObject(studio::timeline::ActionTimelineData::create(integer(options, "actionTag", 0)));
            return widget;
        };
    }
    // A component's settings sit beside "componentType" in the same object, not under "options".
    // An absent "componentEnabled" turns the component off.
    loaders.componentLoaders["ComAudio"] = [](const rapidjson::Value& object) -> Component* {
        studio::ComAudio* audio = studio::ComAudio::create();
        audio->setName(text(object, "componentName"));
        audio->setEnabled(boolean(object, "componentEnabled", false));
        audio->setFile(text(object, "comAudioFilePath"));
        audio->setLoop(boolean(object, "comAudioloop", false));
        return audio;
    };
}

// Prepares what the nodes rely on before building them: readers in the factory, then folder and
// version, then sprite sheets. Each early return comes before jsonFiles is raised, so a refused
// file leaves the count as it was.
Node* SceneLoaderJson::createNode(SceneLoader& loader, std::string_view fileName) {
    using namespace scene_loader_json;
    // The widget readers are found by name, as in the binary form: file them again after a
    // director's reset emptied the factory.
    loader.registerReaders();
    JsonSceneFile file;
    const size_t slash = fileName.rfind('/');
    // Keeps the slash: "ui/menu/a.json" gives "ui/menu/", and "a.json" gives an empty folder, so
    // names can simply be appended.
    file.folder = slash == std::string_view::npos ? std::string_view() : fileName.substr(0, slash + 1);
    std::string content = FileUtils::getInstance()->getStringFromFile(fileName);
    std::string_view json = content;
    // Steps over a UTF-8 byte order mark, which isn't part of the JSON. Only the view moves; the
    // string behind it keeps all its bytes.
    if (json.size() >= 3 && json.substr(0, 3) == "\xEF\xBB\xBF") {
        json.remove_prefix(3);
    }
    rapidjson::Document document;
    // Parsing stops after the root value, so trailing text is no error, and it runs iteratively,
    // so deep nesting doesn't use up the call stack.
    const ax::json::ParseOutcome parsed =
        ax::json::parseDocument<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(
            document, json.data(), json.size());
    ax::json::warnIfTooDeep(parsed, "SceneLoader", fileName);
    if (!parsed || !document.IsObject() || jsonFiles >= kMaxJsonFiles) {
        return nullptr;
    }
    file.version = text(document, "editorVersion");
    const rapidjson::Value& textures = member(document, "textures");
    const rapidjson::Value& images = member(document, "texturesPng");
    if (textures.IsArray() && images.IsArray()) {
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        // Sheets and images pair up by index and the shorter list sets the end: three sheets with
        // two images load two. This has to happen before loadNode, because sprites look their
        // frames up in the cache by name.
        for (rapidjson::SizeType i = 0; i < textures.Size() && i < images.Size(); ++i) {
            if (!textures[i].IsString() || !images[i].IsString()) {
                continue;
            }
            const std::string sheet = file.folder + textures[i].GetString();
            if (!cache->isSpriteFramesWithFileLoaded(sheet)) {
                cache->addSpriteFramesWithFileAndTexture(sheet, file.folder + images[i].GetString());
            }
        }
    }
    const rapidjson::Value& tree = member(document, "nodeTree");
    if (!tree.IsObject() || tree.ObjectEmpty()) {
        return nullptr;
    }
    ++jsonFiles;
    Node* root = loadNode(loader, tree, file);
    --jsonFiles;
    // Runs after the tree is built, even if the root came back null. A nested file's timelines are
    // therefore handed over before its parent's.
    studio::timeline::TimelineLoader::getInstance()->loadActionFromJson(fileName, content);
    return root;
}

}  // namespace ax

namespace studio {

void LegacyForms::installJsonSceneForm() {
    ax::SceneLoader* loader = ax::SceneLoader::getInstance();
    // Fills the loaders before the form is handed over, so no file can reach it while its maps are
    // empty.
    ax::SceneLoaderJson::register_(*loader);
    loader->setTextForm(&ax::SceneLoaderJson::instance());
}

}  // namespace studio
