// Damaged compiled layouts cost no more to load than whole ones. A font size raised by a damaged
// byte (tests/data/layouts/slow-choose-ai-army.lyb: the army chooser with its "Nation" heading at
// 4118 points) draws its text no taller than the view: a line of a larger font could never be
// seen whole, and its glyphs and bitmap grow with the square of the size.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Label.h"
#include "StudioScene.h"
#include "ui/Text.h"

namespace studiotest_damaged_layout {

using DamagedLayout = studiotest::StudioScene;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void collectTexts(ax::Node* node, std::vector<ax::ui::Text*>& texts) {
    if (auto* text = dynamic_cast<ax::ui::Text*>(node)) {
        texts.push_back(text);
    }
    for (ax::Node* child : node->getChildren()) {
        collectTexts(child, texts);
    }
}

TEST_F(DamagedLayout, TextOfARaisedFontSizeIsDrawnNoTallerThanTheView) {
    const std::vector<uint8_t> bytes = readFile(std::string(VANDREL_SOURCE_DIR) + "tests/data/layouts/slow-choose-ai-army.lyb");
    ASSERT_FALSE(bytes.empty());
    ax::Node* root = load(bytes);
    ASSERT_NE(root, nullptr);
    std::vector<ax::ui::Text*> texts;
    collectTexts(root, texts);
    const ax::Size viewPixels = director->getWinSizeInPixels();
    ASSERT_GT(viewPixels.height, 0.0f);

    int raised = 0;
    for (ax::ui::Text* text : texts) {
        SCOPED_TRACE(std::string(text->getName()) + " '" + text->getString() + "'");
        auto* label = dynamic_cast<ax::Label*>(text->getRendererNode());
        ASSERT_NE(label, nullptr);
        if (label->getLabelType() != ax::Label::LabelType::STRING_TEXTURE || text->getString().empty()) {
            continue;
        }
        raised += text->getFontSize() > viewPixels.height ? 1 : 0;
        // The text in its box, and as large as the text itself (the size the loader measures).
        EXPECT_LE(label->getContentSize().height, viewPixels.height);
        const ax::Size natural = text->getAutoRenderSize();
        EXPECT_GT(natural.height, 0.0f);
        EXPECT_LE(natural.height, viewPixels.height);
    }
    // The damaged heading is among the texts looked at.
    EXPECT_EQ(raised, 1);
}

}  // namespace studiotest_damaged_layout
