// Bitmap-font descriptions (".fnt", AngelCode text) from outside: any text parses without a
// crash or overrun, and after the page check no character lies outside its page.
#include "../../QuietFuzzing.h"
#include "2d/FontFNT.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto* font = new ax::BMFontConfiguration();
    font->initWithText(text, "fonts/fuzz.fnt");
    // The page the atlas would load: its size from the last bytes.
    const int width = size >= 2 ? 1 + data[size - 1] : 256;
    const int height = size >= 2 ? 1 + data[size - 2] : 256;
    for (const auto& [page, file] : font->pageFiles) {
        font->dropCharactersOutside(page, width, height);
    }
    for (const auto& [id, def] : font->fontDefDictionary) {
        const bool listedPage = font->pageFiles.count(def.page) != 0;
        if (listedPage && (def.rect.origin.x < 0 || def.rect.origin.y < 0 ||
                           def.rect.origin.x + def.rect.size.width > static_cast<float>(width) ||
                           def.rect.origin.y + def.rect.size.height > static_cast<float>(height))) {
            std::abort();
        }
    }
    font->release();
    return 0;
}
