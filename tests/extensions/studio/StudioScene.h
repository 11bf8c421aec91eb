// A running scene for the reader tests, with the widget types filed by name, and helpers that
// compile layout XML and load it through the scene loader.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutCompiler.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "renderer/backend/ProgramManager.h"
#include "studio/ComExtensionData.h"
#include "studio/SceneLoader.h"

namespace studiotest {

inline ax::Data toData(const std::vector<uint8_t>& bytes) {
    ax::Data data;
    if (!bytes.empty()) {
        std::memcpy(data.resize(bytes.size()), bytes.data(), bytes.size());
    }
    return data;
}

// The bytes of a compiled layout source; fails the test when it does not compile.
inline std::vector<uint8_t> compile(std::string_view xml) {
    const layoutc::CompileResult result = layoutc::compileLayout(xml);
    EXPECT_TRUE(result.ok) << result.error;
    return result.bytes;
}

// A layout source with one root object of the given type holding the given XML inside it.
inline std::string layout(std::string_view ctype, std::string_view attributes, std::string_view inner = "") {
    std::string text = "<GameFile><Content><Content><ObjectData ctype=\"";
    text += ctype;
    text += "\" ";
    text += attributes;
    text += ">";
    text += inner;
    text += "</ObjectData></Content></Content></GameFile>";
    return text;
}

// The element text once for each of `marks`, its '%' replaced by the mark ("row%" → "row0"...).
inline std::string numbered(const std::string& element, std::string_view marks) {
    std::string all;
    for (char mark : marks) {
        std::string one = element;
        one.replace(one.find('%'), 1, 1, mark);
        all += one;
    }
    return all;
}

// Ends a picture test's own director: the scene emptied, the director, the programs and the font
// caches gone, the search paths as they were.
inline void endPictures(ax::Scene* scene, const std::vector<std::string>& searchPaths) {
    scene->removeAllChildrenWithCleanup(true);
    ax::Director::destroyInstance();
    ax::backend::ProgramManager::destroyInstance();
    ax::FontAtlasCache::purgeCachedData();
    ax::FontFNT::purgeCachedData();
    ax::FileUtils::getInstance()->setSearchPaths(searchPaths);
}

inline std::string customProperty(ax::Node* node) {
    auto* data = node ? dynamic_cast<studio::ComExtensionData*>(node->getComponent("ComExtensionData")) : nullptr;
    return data ? data->getCustomProperty() : "<none>";
}

class StudioScene : public ::testing::Test {
protected:
    void SetUp() override {
        director = ax::Director::getInstance();
        view = ax::GLViewImpl::createWithRect("studio", ax::Rect(0, 0, 480, 320));
        director->setOpenGLView(view);
        scene = ax::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.016f);
    }

    void TearDown() override {
        director->mainLoop(0.016f);
        // As a window closes: the timelines of nested layouts stop with their nodes.
        scene->removeAllChildrenWithCleanup(true);
        ax::Director::destroyInstance();
    }

    // Loads compiled layout bytes; the root is kept alive in the scene.
    ax::Node* load(const std::vector<uint8_t>& bytes) {
        ax::Node* root = ax::SceneLoader::getInstance()->createNodeFromBinaryData(toData(bytes));
        if (root) {
            scene->addChild(root);
        }
        return root;
    }
    ax::Node* loadXml(std::string_view xml) { return load(compile(xml)); }
    // The child "it" of a loaded layout holding one object of the given editor type, as a W.
    template <typename W>
    W* loadOne(const std::string& ctype, const std::string& attributes, const std::string& inner) {
        ax::Node* root = loadXml(layout("NodeObjectData", "",
                                        "<Children><AbstractNodeData Name=\"it\" ctype=\"" + ctype + "\" " +
                                            attributes + ">" + inner + "</AbstractNodeData></Children>"));
        EXPECT_NE(root, nullptr);
        return root ? dynamic_cast<W*>(root->getChildByName("it")) : nullptr;
    }

    ax::Director* director = nullptr;
    ax::GLView* view = nullptr;
    ax::Scene* scene = nullptr;
};

}  // namespace studiotest
