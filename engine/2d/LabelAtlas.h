// ax::LabelAtlas: a text drawn with fixed-size cells of a character-map image: the character
// with byte code c shows cell c − first character, counted row by row from the image's top-left.
// A character before the first or past the last cell shows nothing but keeps its place.
#pragma once

#include <string>
#include <string_view>

#include "2d/AtlasNode.h"

namespace ax {

class LabelAtlas : public AtlasNode {
public:
    // Autoreleased; null when the image cannot be loaded or an item size is not positive.
    static LabelAtlas* create(std::string_view text, std::string_view charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    static LabelAtlas* create(std::string_view text, Texture2D* texture, int itemWidth, int itemHeight,
                              int startCharMap);

    void setString(std::string_view text);
    const std::string& getString() const { return _string; }
    void updateAtlasValues() override;
    std::string description() const override;

protected:
    LabelAtlas() = default;
    bool initWithString(std::string_view text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace ax
