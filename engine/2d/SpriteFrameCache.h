// ax::SpriteFrameCache: the process-wide table of named sprite frames, filled from sprite sheets.
//
// A sheet is read by the loader registered for its format id; the plist sheet loader (format
// id 1) is always registered. It reads the "frames" dictionary (frame formats 0-3, named by the
// "metadata" dictionary's "format") and the texture the metadata names. The cache remembers
// which sheet brought which frames, so a sheet can be asked about and removed whole.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "2d/Forward.h"
#include "base/StringHash.h"
#include "base/Value.h"

namespace ax {

// What one sheet load asks of a loader.
struct SpriteSheetRequest {
    // The sheet file's full path.
    std::string sheetPath;
    // An image file to use instead of the one the sheet names (empty: the sheet's own).
    std::string imageFile;
    // A texture to use instead of either (null: load the image).
    Texture2D* texture = nullptr;
};

// Reads the sheets of one format into the cache through SpriteFrameCache::addSheetFrame.
class SpriteSheetLoader {
public:
    virtual ~SpriteSheetLoader() = default;
    virtual uint32_t getFormat() const = 0;
    virtual void load(const SpriteSheetRequest& request, SpriteFrameCache& cache) = 0;
};

// The property-list sheet: frames in texture pixels, turned into points by the content scale
// factor. Frames that do not lie inside their texture are skipped with a log line.
class PlistSpriteSheetLoader final : public SpriteSheetLoader {
public:
    static constexpr uint32_t kFormat = 1;
    uint32_t getFormat() const override { return kFormat; }
    void load(const SpriteSheetRequest& request, SpriteFrameCache& cache) override;
    // The frames of a sheet already read, drawn from `texture` (never null).
    static void addFrames(const ValueMap& sheet, const std::string& sheetPath, Texture2D* texture,
                          SpriteFrameCache& cache);
};

class SpriteFrameCache {
public:
    static constexpr uint32_t kPlistFormat = PlistSpriteSheetLoader::kFormat;

    // Created on first use; the director's reset deletes it.
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    // Whether the singleton exists (without making it).
    static bool hasInstance();

    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads the sheet (a resource path) with the loader of `format`; nothing when none is
    // registered for it. Returns the frames it added, in name order; names already in the cache
    // keep their frame. Empty when the sheet or its texture cannot be read.
    std::vector<SpriteFrame*> addSpriteFramesWithFile(std::string_view sheet, uint32_t format = kPlistFormat);
    // The same with a texture already made (plist sheets).
    std::vector<SpriteFrame*> addSpriteFramesWithFile(std::string_view sheet, Texture2D* texture);
    // The same with the given image file instead of the one the sheet names.
    std::vector<SpriteFrame*> addSpriteFramesWithFileAndTexture(std::string_view sheet, std::string_view imageFile,
                                                                uint32_t format = kPlistFormat);
    std::vector<SpriteFrame*> addSpriteFramesWithFileAndImage(std::string_view sheet, std::string_view imageFile,
                                                              uint32_t format = kPlistFormat) {
        return addSpriteFramesWithFileAndTexture(sheet, imageFile, format);
    }
    // Whether the sheet's frames are loaded.
    bool isSpriteFramesWithFileLoaded(std::string_view sheet) const;
    // Removes the frames that sheet brought and the sheet's entry; true when it was loaded.
    bool removeSpriteFramesFromFile(std::string_view sheet);

    // Keeps a reference to `frame` under `name`, replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The cached frame of that name, or null (no message); loads nothing.
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    SpriteFrame* findFrame(std::string_view name) const { return getSpriteFrameByName(name); }
    // Drops the named frame; true when there was one.
    bool removeSpriteFrameByName(std::string_view name);
    // Drops the frames nobody but the cache holds (and the sheets left without frames).
    void removeUnusedSpriteFrames();
    // Drops every frame and sheet.
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

    // Loaders by format id; registering a format again replaces its loader.
    void registerSpriteSheetLoader(std::unique_ptr<SpriteSheetLoader> loader);
    void deregisterSpriteSheetLoader(uint32_t format);
    SpriteSheetLoader* getSpriteSheetLoader(uint32_t format) const;

    // For loaders: adds the frame under the name for the sheet, unless the name is taken;
    // true when it was added (and appended to the current load's result).
    bool addSheetFrame(const std::string& sheetPath, const std::string& name, SpriteFrame* frame);

private:
    SpriteFrameCache();
    std::vector<SpriteFrame*> load(uint32_t format, SpriteSheetRequest request);
    void forgetFrame(const std::string& name);

    StringMap<SpriteFrame*> _frames;
    // Which sheet brought each frame, and each sheet's frame names (ordered maps: removal and
    // listing never depend on hash order).
    StringMap<std::string> _sheetOfFrame;
    std::map<std::string, std::vector<std::string>, std::less<>> _sheets;
    std::map<uint32_t, std::unique_ptr<SpriteSheetLoader>> _loaders;
    // The frames the load in progress added.
    std::vector<SpriteFrame*>* _added = nullptr;
};

}  // namespace ax
