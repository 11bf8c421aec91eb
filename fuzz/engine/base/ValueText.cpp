// Outside text the engine core reads: brace geometry, base64, UTF-8, integer lists, decimal
// numbers, and ATC data whose length does not match its image. None may crash or overrun.
#include "../../QuietFuzzing.h"
#include "base/ATCDecode.h"
#include "base/Base64.h"
#include "base/GeometryFromString.h"
#include "base/StringUtils.h"
#include "base/Utils.h"
#include "base/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string terminated(text);

    ax::RectFromString(text);
    ax::PointFromString(text);
    ax::SizeFromString(text);

    ax::utils::base64Decode(text);
    std::vector<std::uint8_t> out((size + 3) / 4 * 3 + 1);
    ax::utils::base64Decode(out.data(), text.data(), size);

    std::u32string utf32;
    if (ax::StringUtils::UTF8ToUTF32(text, utf32)) {
        std::string back;
        ax::StringUtils::UTF32ToUTF8(utf32, back);
    }
    ax::StringUtils::getCharacterCountInUTF8String(terminated.c_str());
    ax::StringUtils::StringUTF8 chars(text);
    chars.insert(chars.length() / 2, text);
    chars.deleteChar(0);

    ax::utils::parseIntegerList(text);
    ax::utils::atof(terminated.c_str());
    ax::utils::getLanguageTypeByISO2(terminated.c_str());

    const ax::Value value(text);
    value.asInt();
    value.asUnsignedInt();
    value.asFloat();
    value.asBool();

    // The first bytes choose an image size; the rest is the (usually too short) ATC data.
    if (size >= 2) {
        const int width = 4 + data[0] % 64;
        const int height = 4 + data[1] % 64;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        for (const auto flag : {ax::ATCDecodeFlag::ATC_RGB, ax::ATCDecodeFlag::ATC_EXPLICIT_ALPHA,
                                ax::ATCDecodeFlag::ATC_INTERPOLATED_ALPHA})
            ax::atcDecode(data + 2, size - 2, pixels.data(), width, height, flag);
    }
    return 0;
}
