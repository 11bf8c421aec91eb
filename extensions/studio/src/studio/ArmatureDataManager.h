// Temporary stand-in until the data manager lands: registries by name only.
#pragma once

#include <string_view>

#include "base/Object.h"
#include "studio/ArmatureDataModel.h"
#include "studio/NamedRefMap.h"

namespace studio {

class ArmatureDataManager : public ax::Object {
public:
    static ArmatureDataManager* getInstance();
    void addArmatureData(const std::string& name, ArmatureData* data, const std::string& path = "") {
        (void)path;
        _armatures.insert(name, data);
    }
    ArmatureData* getArmatureData(std::string_view name) const { return _armatures.find(name); }
    void addAnimationData(const std::string& name, AnimationData* data, const std::string& path = "") {
        (void)path;
        _animations.insert(name, data);
    }
    AnimationData* getAnimationData(std::string_view name) const { return _animations.find(name); }
    void addTextureData(const std::string& name, TextureData* data, const std::string& path = "") {
        (void)path;
        _textures.insert(name, data);
    }
    TextureData* getTextureData(std::string_view name) const { return _textures.find(name); }
    void addArmatureFileInfo(const std::string& path) { (void)path; }

private:
    NamedRefMap<ArmatureData> _armatures;
    NamedRefMap<AnimationData> _animations;
    NamedRefMap<TextureData> _textures;
};

inline ArmatureDataManager* ArmatureDataManager::getInstance() {
    static auto* instance = new ArmatureDataManager();
    return instance;
}

}  // namespace studio
