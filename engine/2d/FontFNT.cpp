// The text form of the AngelCode format: one record a line, a tag ("info", "common", "page",
// "char", "kerning") followed by key=value pairs, values possibly in double quotes. Numbers
// are read with from_chars and clamped, so no input can overflow one; anything unknown is
// skipped.
#include "2d/FontFNT.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "2d/FontAtlas.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace ax {

namespace fontfnt {

// One map for the process, made on first call. Each entry owns one reference to its configuration,
// which FontFNT::purgeCachedData gives back. std::less<> lets a string_view be looked up without
// building a string.
std::map<std::string, BMFontConfiguration*, std::less<>>& configurations() {
    static std::map<std::string, BMFontConfiguration*, std::less<>> cache;
    return cache;
}

// Reads the leading decimal number and ignores what follows it, so "12px" gives 12. Empty or
// non-numeric text gives 0, and values beyond int are pinned to its limits rather than wrapped.
int toInt(std::string_view value) {
    int64_t number = 0;
    const char* begin = value.data();
    const char* end = value.data() + value.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over;
    // otherwise "+3" would read as 0.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const auto [ptr, error] = std::from_chars(begin, end, number);
    // The digits do not even fit 64 bits, and from_chars leaves `number` untouched in that case,
    // so the sign alone decides which int limit is returned.
    if (error == std::errc::result_out_of_range) {
        return begin != end && *begin == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    if (error != std::errc()) {
        return 0;
    }
    // A number that fits 64 bits may still be too large for int: 5000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<int64_t>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Calls `pair(key, value)` for each key=value of a record line after its tag.
template <typename Pair>
void forEachPair(std::string_view line, Pair&& pair) {
    // For ` id=65 file="a b.png"` the callback gets ("id", "65") and then ("file", "a b.png"). The
    // views point into the line, so a callback that wants to keep a value has to copy it.
    size_t i = 0;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
        const size_t keyStart = i;
        // The key ends at '=' or at a space. "x = 5" therefore has no pair named x, since the
        // space comes before the equals sign.
        while (i < line.size() && line[i] != '=' && !isSpace(line[i])) {
            ++i;
        }
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=') {
            continue;  // a bare word: skipped
        }
        ++i;
        std::string_view value;
        // Quotes allow spaces in a value, as in a page file name. There is no escape character:
        // the next quote ends the value.
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // Without a closing quote the value runs to the end of the line and `i` goes there
            // too, which ends the loop.
            const size_t end = close == std::string_view::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            const size_t valueStart = i;
            while (i < line.size() && !isSpace(line[i])) {
                ++i;
            }
            value = line.substr(valueStart, i - valueStart);
        }
        // The value may be empty, as in "x="; toInt then reads it as 0.
        pair(key, value);
    }
}

// The slash is kept so that a file name can be appended directly: "fonts/a.fnt" gives "fonts/". A
// path without a slash gives an empty string, which leaves the page name as it is.
std::string folderOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace fontfnt

// Looks up by resolved full path, so two names that resolve to the same file share one
// configuration. The pointer returned is borrowed from the cache: a caller that keeps it retains
// it, as FontFNT's constructor does.
BMFontConfiguration* BMFontConfiguration::create(std::string_view fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    if (path.empty()) {
        log(LogLevel::Warn, "{}BMFontConfiguration: can't find the font file '{}'\n", fntFile);
        return nullptr;
    }
    auto& cache = fontfnt::configurations();
    if (auto found = cache.find(path); found != cache.end()) {
        return found->second;
    }
    const std::string text = files->getStringFromFile(path);
    // The reference from `new` is handed to the cache on success, without a further retain, and
    // released on failure. A file that fails is not cached, so the next request reads it again.
    auto* configuration = new BMFontConfiguration();
    if (text.empty() || !configuration->initWithText(text, path)) {
        log(LogLevel::Warn, "{}BMFontConfiguration: '{}' is not a bitmap font\n", fntFile);
        configuration->release();
        return nullptr;
    }
    configuration->fileName = path;
    cache.emplace(path, configuration);
    // The purge is registered once there is something to release, and registered again for each
    // newly parsed file, under the same cache identifier.
    Director::setCachePurge(Director::SceneGraphCache::BitmapFontConfigurations, &FontFNT::purgeCachedData);
    return configuration;
}

// Reads one record a line and fills the public fields. Records may come in any order, because the
// checks that need both page size and characters wait until the loop is over. Repeated ids
// overwrite: the last "page" or "char" line with an id wins.
bool BMFontConfiguration::initWithText(std::string_view text, std::string_view fntPath) {
    const std::string folder = fontfnt::folderOf(fntPath);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a line feed. `end` is then the text's size, and `start` goes one
        // past it, which ends the loop.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Files with CR LF line ends would otherwise keep the '\r' at the end of the last value,
        // such as an unquoted page file name.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t space = line.find_first_of(" \t");
        const std::string_view tag = line.substr(0, space);
        // A line holding just a tag has no pairs. The test is needed because substr with npos as
        // its start would throw.
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space);
        if (tag == "info") {
            fontfnt::forEachPair(rest, [&](std::string_view key, std::string_view value) {
                if (key == "size") {
                    // The size may be written as a negative number and its magnitude is taken, so
                    // -32 gives 32. The floor of -1000000 comes first because std::abs of the
                    // smallest int does not fit an int.
                    fontSize = std::abs(std::max(fontfnt::toInt(value), -1000000));
                }
            });
        } else if (tag == "common") {
            fontfnt::forEachPair(rest, [&](std::string_view key, std::string_view value) {
                if (key == "lineHeight") {
                    commonHeight = fontfnt::toInt(value);
                } else if (key == "base") {
                    base = fontfnt::toInt(value);
                } else if (key == "scaleW") {
                    scaleW = fontfnt::toInt(value);
                } else if (key == "scaleH") {
                    scaleH = fontfnt::toInt(value);
                }
            });
        } else if (tag == "page") {
            // A page line without an id counts as page 0, which is also the page of a character
            // that names none.
            int id = 0;
            std::string file;
            fontfnt::forEachPair(rest, [&](std::string_view key, std::string_view value) {
                if (key == "id") {
                    id = fontfnt::toInt(value);
                } else if (key == "file") {
                    file = std::string(value);
                }
            });
            if (!file.empty()) {
                pageFiles[id] = folder + file;
            }
        } else if (tag == "char") {
            BMFontDef def;
            // Starting from -1 makes a char line without an id fail the range test below. The
            // upper bound there, 0x10FFFF, is the last Unicode code point.
            int id = -1;
            int x = 0, y = 0, w = 0, h = 0;
            fontfnt::forEachPair(rest, [&](std::string_view key, std::string_view value) {
                const int number = fontfnt::toInt(value);
                if (key == "id") id = number;
                else if (key == "x") x = number;
                else if (key == "y") y = number;
                else if (key == "width") w = number;
                else if (key == "height") h = number;
                else if (key == "xoffset") def.xOffset = number;
                else if (key == "yoffset") def.yOffset = number;
                else if (key == "xadvance") def.xAdvance = number;
                else if (key == "page") def.page = number;
            });
            if (id < 0 || id > 0x10FFFF) {
                continue;
            }
            def.charID = static_cast<char32_t>(id);
            def.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
            // Out-of-page pictures are dropped by dropCharactersOutside; a negative size never is
            // a picture.
            if (w < 0 || h < 0 || x < 0 || y < 0) {
                log(LogLevel::Warn, "{}BMFontConfiguration: character {} of '{}' has a bad rectangle; skipped\n", id,
                    fntPath);
                continue;
            }
            fontDefDictionary[def.charID] = def;
        } else if (tag == "kerning") {
            // Both characters start at -1, so a line lacking either is ignored. A missing amount
            // stays 0.
            int first = -1, second = -1, amount = 0;
            fontfnt::forEachPair(rest, [&](std::string_view key, std::string_view value) {
                if (key == "first") first = fontfnt::toInt(value);
                else if (key == "second") second = fontfnt::toInt(value);
                else if (key == "amount") amount = fontfnt::toInt(value);
            });
            if (first >= 0 && second >= 0) {
                // The first character goes in the high 32 bits: the pair 65, 86 has the key 65 *
                // 2^32 + 86 = 279172874326. newFontAtlas takes the key apart in the same way.
                kerning[(static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(second)] = amount;
            }
        }
    }
    // Only done when the file states its page size. Otherwise newFontAtlas still checks the
    // characters, against the size of the images it loads.
    if (scaleW > 0 && scaleH > 0) {
        for (const auto& [id, file] : pageFiles) {
            dropCharactersOutside(id, scaleW, scaleH);
        }
    }
    // Tested after the drop above, so a file whose characters all lay outside their pages is
    // refused as well.
    return !pageFiles.empty() && !fontDefDictionary.empty();
}

size_t BMFontConfiguration::dropCharactersOutside(int page, int pageWidth, int pageHeight) {
    size_t dropped = 0;
    for (auto it = fontDefDictionary.begin(); it != fontDefDictionary.end();) {
        const BMFontDef& def = it->second;
        // The rectangle holds floats, and the largest int becomes 2147483648 as a float, which no
        // int can hold. 64-bit values take it and also the sums x + w and y + h without overflow.
        const auto x = static_cast<int64_t>(def.rect.origin.x);
        const auto y = static_cast<int64_t>(def.rect.origin.y);
        const auto w = static_cast<int64_t>(def.rect.size.width);
        const auto h = static_cast<int64_t>(def.rect.size.height);
        // Touching the edge is allowed: on a 256 wide page, x = 240 with w = 16 ends at 256 and
        // stays, while w = 17 ends at 257 and is dropped. Characters of other pages are left
        // alone.
        if (def.page == page && (x < 0 || y < 0 || x + w > pageWidth || y + h > pageHeight)) {
            log(LogLevel::Warn, "{}BMFontConfiguration: character {} of '{}' lies outside its {} x {} page; skipped\n",
                static_cast<uint32_t>(def.charID), fileName, pageWidth, pageHeight);
            // erase returns the next entry, so the iterator is advanced in just one of the two
            // branches.
            it = fontDefDictionary.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

FontFNT* FontFNT::create(std::string_view fntFile) {
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (configuration == nullptr) {
        return nullptr;
    }
    auto* font = new FontFNT(configuration);
    font->autorelease();
    return font;
}

// Gives back the cache's references. A FontFNT still alive holds its own, so its configuration
// outlives the purge, while the next create parses the file afresh.
void FontFNT::purgeCachedData() {
    auto& cache = fontfnt::configurations();
    for (auto& [path, configuration] : cache) {
        configuration->release();
    }
    cache.clear();
}

size_t FontFNT::getCachedConfigurationCount() { return fontfnt::configurations().size(); }

// The font's own reference, given back in the destructor, keeps the configuration valid when the
// cache is emptied meanwhile.
FontFNT::FontFNT(BMFontConfiguration* configuration) : _configuration(configuration) { _configuration->retain(); }

FontFNT::~FontFNT() { _configuration->release(); }

int FontFNT::getOriginalFontSize() const { return _configuration->fontSize; }

// Turns the file's pixel values into points by dividing by the content scale factor: at factor 2 a
// picture 32 pixels wide becomes a letter 16 wide. U and V are the exception and stay in pixels of
// the page.
FontAtlas* FontFNT::newFontAtlas() {
    TextureCache* textures = Director::getInstance()->getTextureCache();
    if (textures == nullptr) {
        return nullptr;
    }
    auto* atlas = new FontAtlas();
    // The lower bound keeps the divisions below from dividing by zero.
    const float scale = std::max(Director::getInstance()->getContentScaleFactor(), 0.001f);
    std::map<int, Size> pageSizes;
    for (const auto& [id, file] : _configuration->pageFiles) {
        Texture2D* texture = textures->addImage(file);
        if (texture == nullptr) {
            log(LogLevel::Warn, "{}FontFNT: can't load the page '{}' of '{}'\n", file, _configuration->fileName);
            // One page that cannot be loaded gives up the whole atlas. This releases the sole
            // reference, and with it the pages added so far.
            atlas->release();
            return nullptr;
        }
        atlas->addTexture(texture, id);
        // The loaded image's real size is kept, since the sizes stated in the file may be absent
        // or differ from it.
        pageSizes[id] = Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    }
    atlas->setLineHeight(static_cast<float>(_configuration->commonHeight) / scale);
    for (const auto& [id, def] : _configuration->fontDefDictionary) {
        auto page = pageSizes.find(def.page);
        const Rect& r = def.rect;
        // Also skips a character whose page number no page line named.
        if (page == pageSizes.end() || r.origin.x + r.size.width > page->second.width ||
            r.origin.y + r.size.height > page->second.height) {
            log(LogLevel::Warn, "{}FontFNT: character {} of '{}' lies outside its page; skipped\n",
                static_cast<uint32_t>(id), _configuration->fileName);
            continue;
        }
        FontLetterDefinition letter;
        // Label::queueAtlasPasses divides U and V by the page's pixel size and multiplies width
        // and height by the content scale factor first, so the two units must stay as they are
        // here.
        letter.U = r.origin.x;
        letter.V = r.origin.y;
        letter.width = r.size.width / scale;
        letter.height = r.size.height / scale;
        letter.offsetX = static_cast<float>(def.xOffset) / scale;
        letter.offsetY = static_cast<float>(def.yOffset) / scale;
        letter.xAdvance = static_cast<float>(def.xAdvance) / scale;
        letter.textureID = def.page;
        letter.validDefinition = true;
        atlas->addLetterDefinition(id, letter);
    }
    for (const auto& [pair, amount] : _configuration->kerning) {
        // Splits the key into first (high half) and second (low half) and scales the amount to
        // points like the advances.
        atlas->setKerning(static_cast<char32_t>(pair >> 32), static_cast<char32_t>(pair & 0xFFFFFFFFu),
                          static_cast<float>(amount) / scale);
    }
    return atlas;
}

}  // namespace ax
