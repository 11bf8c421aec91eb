// The process-wide registry through which armature data reaches armatures: armature data (the
// bone trees), animation data (the movements) and texture data (pivots and contours of the
// images), each by name. For every configuration file it remembers what the file registered and
// which sprite sheets it loaded, so that removing the file drops all of it again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Object.h"
#include "base/StringHash.h"
#include "studio/Forward.h"
#include "studio/NamedRefMap.h"

namespace studio {

// What one configuration file brought in, in the order it was registered (a name registered
// twice is listed twice).
struct RelativeData {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

class ArmatureDataManager : public ax::Object {
public:
    // Made on first use, never destroyed.
    static ArmatureDataManager* getInstance();

    // Empties the three registries (releasing what they hold).
    virtual bool init();

    // --- Configuration files --------------------------------------------------------------------
    // Reads the file (once per path) into the registries, loading the sprite sheets it names.
    void addArmatureFileInfo(const std::string& configFilePath);
    // Drops everything the file registered and its sprite sheets, and lets it be read again.
    virtual void removeArmatureFileInfo(const std::string& configFilePath);
    // An empty record for the file unless it has one.
    void addRelativeData(const std::string& configFilePath);
    // The file's record, or null.
    const RelativeData* getRelativeData(std::string_view configFilePath) const;

    // --- Registries -----------------------------------------------------------------------------
    // Lists the name for the file, then stores the data under it (an earlier entry of the name
    // is released). Null is ignored.
    void addArmatureData(const std::string& name, ArmatureData* data, const std::string& configFilePath = "");
    // The data of that name, or null.
    ArmatureData* getArmatureData(std::string_view name) const { return _armatures.find(name); }
    void removeArmatureData(std::string_view name);
    const NamedRefMap<ArmatureData>& getArmatureDatas() const { return _armatures; }

    void addAnimationData(const std::string& name, AnimationData* data, const std::string& configFilePath = "");
    AnimationData* getAnimationData(std::string_view name) const { return _animations.find(name); }
    void removeAnimationData(std::string_view name);
    const NamedRefMap<AnimationData>& getAnimationDatas() const { return _animations; }

    void addTextureData(const std::string& name, TextureData* data, const std::string& configFilePath = "");
    TextureData* getTextureData(std::string_view name) const { return _textures.find(name); }
    void removeTextureData(std::string_view name);
    const NamedRefMap<TextureData>& getTextureDatas() const { return _textures; }

    // --- Sprite sheets --------------------------------------------------------------------------
    // Lists the sheet for the file and loads it with the given image, keeping its frames alive.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");
    // Whether readers load the sprite sheets a file names; set for good by addArmatureFileInfo.
    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

private:
    ArmatureDataManager() = default;
    RelativeData& relativeData(const std::string& configFilePath);
    // Lists the name for the file and stores the data under it.
    template <class T>
    void store(NamedRefMap<T>& registry, std::vector<std::string> RelativeData::*names, const std::string& name,
               T* data, const std::string& configFilePath);

    NamedRefMap<ArmatureData> _armatures;
    NamedRefMap<AnimationData> _animations;
    NamedRefMap<TextureData> _textures;
    bool _autoLoadSpriteFile = false;
    ax::StringMap<RelativeData> _relativeDatas;
};

}  // namespace studio
