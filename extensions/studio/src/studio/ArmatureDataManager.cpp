#include "studio/ArmatureDataManager.h"

#include "studio/ArmatureDataModel.h"
#include "studio/DataReaderHelper.h"
#include "studio/SpriteSheetRetainer.h"

namespace studio {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager* instance = [] {
        auto* manager = new ArmatureDataManager();
        if (!manager->init()) {
            delete manager;
            return static_cast<ArmatureDataManager*>(nullptr);
        }
        return manager;
    }();
    return instance;
}

bool ArmatureDataManager::init() {
    _armatures.clear();
    _animations.clear();
    _textures.clear();
    return true;
}

RelativeData& ArmatureDataManager::relativeData(const std::string& configFilePath) {
    return _relativeDatas[configFilePath];
}

void ArmatureDataManager::addRelativeData(const std::string& configFilePath) { relativeData(configFilePath); }

const RelativeData* ArmatureDataManager::getRelativeData(std::string_view configFilePath) const {
    const auto it = _relativeDatas.find(configFilePath);
    return it == _relativeDatas.end() ? nullptr : &it->second;
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->addDataFromFile(configFilePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    const auto it = _relativeDatas.find(configFilePath);
    if (it != _relativeDatas.end()) {
        const RelativeData data = std::move(it.value());
        _relativeDatas.erase(it);
        for (const std::string& name : data.armatures) removeArmatureData(name);
        for (const std::string& name : data.animations) removeAnimationData(name);
        for (const std::string& name : data.textures) removeTextureData(name);
        for (const std::string& sheet : data.plistFiles) {
            SpriteSheetRetainer::getInstance()->removeSpriteFrameFromFile(sheet);
        }
    }
    DataReaderHelper::getInstance()->removeConfigFile(configFilePath);
}

void ArmatureDataManager::addArmatureData(const std::string& name, ArmatureData* data,
                                          const std::string& configFilePath) {
    if (data == nullptr) {
        return;
    }
    relativeData(configFilePath).armatures.push_back(name);
    _armatures.insert(name, data);
}

void ArmatureDataManager::addAnimationData(const std::string& name, AnimationData* data,
                                           const std::string& configFilePath) {
    if (data == nullptr) {
        return;
    }
    relativeData(configFilePath).animations.push_back(name);
    _animations.insert(name, data);
}

void ArmatureDataManager::addTextureData(const std::string& name, TextureData* data,
                                         const std::string& configFilePath) {
    if (data == nullptr) {
        return;
    }
    relativeData(configFilePath).textures.push_back(name);
    _textures.insert(name, data);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath) {
    relativeData(configFilePath).plistFiles.push_back(plistPath);
    SpriteSheetRetainer::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
}

}  // namespace studio
