// Rich-text markup from outside: any bytes give either no rich text or one whose elements are
// all well formed (texts within the input's length, image sizes and new-line counts as read),
// without a crash, an overrun or unbounded work on deep nesting. Colour texts of any bytes
// parse to a colour.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/AutoreleasePool.h"
#include "ui/RichText.h"
#include "ui/RichTextMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    ax::ui::MyXMLVisitor::parseColor(markup);
    ax::AutoreleasePool pool("fuzz");
    ax::ui::RichText* text = ax::ui::RichText::createWithXML(markup);
    if (text == nullptr) {
        return 0;
    }
    for (ax::ui::RichElement* element : text->getElements()) {
        if (auto* run = dynamic_cast<ax::ui::RichElementText*>(element)) {
            // A run's text comes from the markup (entities decode to no more bytes than they take).
            if (run->getText().size() > size) {
                std::abort();
            }
        } else if (auto* line = dynamic_cast<ax::ui::RichElementNewLine*>(element)) {
            if (line->getQuantity() != 1 && line->getQuantity() != 2) {
                std::abort();
            }
        } else if (auto* image = dynamic_cast<ax::ui::RichElementImage*>(element)) {
            if (image->getFilePath().empty()) {
                std::abort();
            }
        }
    }
    return 0;
}
