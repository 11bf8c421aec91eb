// The older forms of the image view, text and button: a legacy JSON record and the legacy
// key/value binary record.
#include "platform/FontDefinition.h"
#include "platform/FileUtils.h"
#include "studio/JsonDictionary.h"
#include "studio/NodeReader.h"
#include "studio/WidgetReaders.h"

namespace studio {

namespace legacy_reads {

const JsonDictionary& json() { return *JsonDictionary::getInstance(); }

// Only 1 selects a sprite sheet frame; 0 and every other number fall back to a plain file.
ax::ui::Widget::TextureResType textureType(int32_t type) {
    return type == 1 ? ax::ui::Widget::TextureResType::PLIST : ax::ui::Widget::TextureResType::LOCAL;
}

// The resource type a binary image record keeps in its third child (0 without one).
int32_t binaryImageType(const WidgetReader& reader, const LegacyBinaryNode& record) {
    // The size test must come first, since index 2 exists only from three children on. The number
    // is stored as text and goes through the reader's own conversion.
    return record.children.size() > 2 ? reader.textToInt(record.children[2].value) : 0;
}

// Alignments are 0 to 2; another number leaves the label's alignment as it was.
void alignHorizontally(ax::ui::Text* label, int32_t value) {
    if (value >= 0 && value <= 2) {
        label->setTextHorizontalAlignment(static_cast<ax::TextHAlignment>(value));
    }
}
void alignVertically(ax::ui::Text* label, int32_t value) {
    if (value >= 0 && value <= 2) {
        label->setTextVerticalAlignment(static_cast<ax::TextVAlignment>(value));
    }
}

}  // namespace legacy_reads

namespace legacy_keys {

// Takes one child and returns whether its key was an inset, so that callers can skip their other
// key tests. The four parts arrive as separate children in whatever order, so the caller keeps one
// rectangle through its loop and hands it to the widget afterwards.
bool capInsets(const WidgetReader& reader, const LegacyBinaryNode& child, ax::Rect& insets) {
    const std::string_view value = child.value;
    if (child.key == "capInsetsX") {
        insets.origin.x = reader.textToFloat(value);
    } else if (child.key == "capInsetsY") {
        insets.origin.y = reader.textToFloat(value);
    } else if (child.key == "capInsetsWidth") {
        insets.size.width = reader.textToFloat(value);
    } else if (child.key == "capInsetsHeight") {
        insets.size.height = reader.textToFloat(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace legacy_keys

// --- Image view --------------------------------------------------------------------------------

void ImageViewReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    using legacy_reads::json;
    // The common options come before the cast, so a widget of another class still receives them
    // and only the image part is skipped.
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* view = dynamic_cast<ax::ui::ImageView*>(widget);
    if (!view) {
        return;
    }
    const rapidjson::Value& image = json().getJsonObject(options, "fileNameData");
    const int32_t type = json().getJsonInt(image, "resourceType", 0);
    const char* name = json().getJsonString(image, "path", nullptr);
    // A missing or empty path keeps whatever image the view has. The raw name serves only for this
    // test; the path that is loaded comes from resourcePath.
    if (name && *name) {
        view->loadImage(resourcePath(image, "path", type, folder), legacy_reads::textureType(type));
    }
    // Size and insets count only when the flag is present and true; absent and false both end with
    // scale9 off. Each missing number has its own fallback: a record with just scale9Width 120
    // gives a size of 120 by 80 and insets of 0, 0, 1, 1.
    if (json().hasJsonMember(options, "scale9Enable")) {
        const bool scale9 = json().getJsonBool(options, "scale9Enable", false);
        view->setScale9Enabled(scale9);
        if (scale9) {
            view->setContentSize(
                ax::Size(json().getJsonFloat(options, "scale9Width", 80), json().getJsonFloat(options, "scale9Height", 80)));
            view->setCapInsets(ax::Rect(json().getJsonFloat(options, "capInsetsX", 0), json().getJsonFloat(options, "capInsetsY", 0),
                                        json().getJsonFloat(options, "capInsetsWidth", 1),
                                        json().getJsonFloat(options, "capInsetsHeight", 1)));
        }
    } else {
        view->setScale9Enabled(false);
    }
    applyJsonColorOptions(widget, options);
}

// Walks the record's key and value children, applying most of them as they are met. Unlike the
// JSON form, the cast comes first here, so a widget of another class is left untouched, common
// options included.
void ImageViewReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* view = dynamic_cast<ax::ui::ImageView*>(widget);
    if (!view) {
        return;
    }
    WidgetReader::applyBinaryOptions(widget, record, folder);
    beginBasicOptions(widget);
    ax::Rect insets;
    for (const LegacyBinaryNode& child : record.children) {
        // The order of the tests matters: a key taken as a basic option never reaches the inset
        // test, and one taken by either skips the image keys below.
        if (applyDerivedBasicOption(widget, child) || legacy_keys::capInsets(*this, child, insets)) {
            continue;
        }
        const std::string_view value = child.value;
        if (child.key == "scale9Enable") {
            view->setScale9Enabled(textToBool(value));
        } else if (child.key == "fileNameData") {
            const int32_t type = legacy_reads::binaryImageType(*this, child);
            view->loadImage(resourcePath(child, type, folder), legacy_reads::textureType(type));
        } else if (child.key == "scale9Width") {
            // Width and height are separate children, so each one keeps the other side as the view
            // reports it: at 50 by 40, a scale9Width of 100 asks for 100 by 40. Neither waits for
            // the scale9 flag.
            view->setContentSize(ax::Size(textToFloat(value), view->getContentSize().height));
        } else if (child.key == "scale9Height") {
            view->setContentSize(ax::Size(view->getContentSize().width, textToFloat(value)));
        }
    }
    // Tested after the loop because scale9Enable may come after the insets in the record. Parts
    // that were not given stay 0, not the 1 by 1 of the JSON form.
    if (view->isScale9Enabled()) {
        view->setCapInsets(insets);
    }
    endBasicOptions(widget);
}

// --- Text --------------------------------------------------------------------------------------

void TextReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    using legacy_reads::json;
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* label = dynamic_cast<ax::ui::Text*>(widget);
    if (!label) {
        return;
    }
    // These are set even when the record lacks them: touch scaling goes off, the text becomes
    // "Text Label" and the font size 20.
    label->setTouchScaleEnabled(json().getJsonBool(options, "touchScaleEnable", false));
    label->setString(json().getJsonString(options, "text", "Text Label"));
    label->setFontSize(static_cast<float>(json().getJsonInt(options, "fontSize", 20)));
    const std::string name = json().getJsonString(options, "fontName", "");
    const std::string inFolder = std::string(folder) + name;
    // A font file in the layout's folder wins; otherwise the name is passed on as written, which
    // also lets a system font name through. With folder "ui/" and name "a.ttf", "ui/a.ttf" is used
    // if it exists, else "a.ttf". The two are simply joined, so the folder must bring its own
    // separator. An empty name is not looked up, since the joined path would be the folder itself.
    label->setFontName(!name.empty() && ax::FileUtils::getInstance()->isFileExist(inFolder) ? inFolder : name);
    // Both sides are needed; a record with only one leaves the text area as it was.
    if (json().hasJsonMember(options, "areaWidth") && json().hasJsonMember(options, "areaHeight")) {
        label->setTextAreaSize(
            ax::Size(json().getJsonFloat(options, "areaWidth", 0), json().getJsonFloat(options, "areaHeight", 0)));
    }
    if (json().hasJsonMember(options, "hAlignment")) {
        legacy_reads::alignHorizontally(label, json().getJsonInt(options, "hAlignment", 0));
    }
    if (json().hasJsonMember(options, "vAlignment")) {
        legacy_reads::alignVertically(label, json().getJsonInt(options, "vAlignment", 0));
    }
    applyJsonColorOptions(widget, options);
}

// Sets only what the record names, so a missing text or font size keeps the label's current value
// where the JSON form would put in a default. The cast returns before beginBasicOptions, so each
// begin is matched by its endBasicOptions.
void TextReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* label = dynamic_cast<ax::ui::Text*>(widget);
    if (!label) {
        return;
    }
    beginBasicOptions(widget);
    for (const LegacyBinaryNode& child : record.children) {
        if (applyDerivedBasicOption(widget, child)) {
            continue;
        }
        const std::string_view value = child.value;
        if (child.key == "touchScaleEnable") {
            label->setTouchScaleEnabled(textToBool(value));
        } else if (child.key == "text") {
            label->setString(value);
        } else if (child.key == "fontSize") {
            label->setFontSize(static_cast<float>(textToInt(value)));
        } else if (child.key == "fontName") {
            // Uses child.value rather than the view above, because a std::string cannot be joined
            // to a string_view with +.
            label->setFontName(std::string(folder) + child.value);
        } else if (child.key == "areaWidth") {
            // Each side is changed alone and the other read back from the label, so the two
            // children may come in either order.
            label->setTextAreaSize(ax::Size(textToFloat(value), label->getTextAreaSize().height));
        } else if (child.key == "areaHeight") {
            label->setTextAreaSize(ax::Size(label->getTextAreaSize().width, textToFloat(value)));
        } else if (child.key == "hAlignment") {
            legacy_reads::alignHorizontally(label, textToInt(value));
        } else if (child.key == "vAlignment") {
            legacy_reads::alignVertically(label, textToInt(value));
        }
    }
    endBasicOptions(widget);
}

// --- Button ------------------------------------------------------------------------------------

void ButtonReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    // Images, texts and font settings are applied as their children are met, while insets, size
    // and title colour are spread over several children and so are gathered first and applied
    // after the loop.
    auto* button = dynamic_cast<ax::ui::Button*>(widget);
    if (!button) {
        return;
    }
    WidgetReader::applyBinaryOptions(widget, record, folder);
    beginBasicOptions(widget);
    ax::Rect insets;
    ax::Size size;
    // Starts white, so a channel the record omits stays 255: textColorR of 10 alone gives 10, 255,
    // 255.
    ax::Color3B title(255, 255, 255);
    for (const LegacyBinaryNode& child : record.children) {
        if (applyDerivedBasicOption(widget, child) || legacy_keys::capInsets(*this, child, insets)) {
            continue;
        }
        const std::string& key = child.key;
        const std::string_view value = child.value;
        if (key == "scale9Enable") {
            button->setScale9Enabled(textToBool(value));
        } else if (key == "normalData" || key == "pressedData" || key == "disabledData") {
            const int32_t type = legacy_reads::binaryImageType(*this, child);
            const std::string path = resourcePath(child, type, folder);
            if (key == "normalData") {
                button->loadNormalImage(path, legacy_reads::textureType(type));
            } else if (key == "pressedData") {
                button->loadPressedImage(path, legacy_reads::textureType(type));
            } else {
                button->loadDisabledImage(path, legacy_reads::textureType(type));
            }
        } else if (key == "text") {
            button->setTitleText(value);
        } else if (key == "scale9Width") {
            size.width = textToFloat(value);
        } else if (key == "scale9Height") {
            size.height = textToFloat(value);
        } else if (key == "textColorR") {
            title.r = static_cast<uint8_t>(textToInt(value));
        } else if (key == "textColorG") {
            title.g = static_cast<uint8_t>(textToInt(value));
        } else if (key == "textColorB") {
            title.b = static_cast<uint8_t>(textToInt(value));
        } else if (key == "fontSize") {
            button->setTitleFontSize(textToFloat(value));
        } else if (key == "fontName") {
            button->setTitleFontName(value);
        }
    }
    endBasicOptions(widget);
    // Waits for the whole record, so the flag may stand before or after the sizes and insets. With
    // scale9 off, the gathered size and insets are dropped.
    if (button->isScale9Enabled()) {
        button->setCapInsets(insets);
        button->setContentSize(size);
    }
    // Runs for every record, so one without colour keys sets the title to white whatever it was
    // before.
    button->setTitleColor(title);
}

}  // namespace studio
