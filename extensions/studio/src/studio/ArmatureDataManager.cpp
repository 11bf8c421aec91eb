/*
 * Keeps three name-to-data registries and, beside them, one record per configuration file of the
 * names and sprite sheets added for it. The add methods write both the record and the registry,
 * and removeArmatureFileInfo replays the record to undo them. Reading a file is left to
 * DataReaderHelper and holding sprite frames to SpriteSheetRetainer.
 */
#include "studio/ArmatureDataManager.h"

#include "studio/ArmatureDataModel.h"
#include "studio/DataReaderHelper.h"
#include "studio/SpriteSheetRetainer.h"

namespace studio {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    // The lambda runs once, on the first call, and its result is kept for later calls, even a null
    // from a failed init.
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
    // The per-file records and the auto-load flag are left as they are.
    _armatures.clear();
    _animations.clear();
    _textures.clear();
    return true;
}

RelativeData& ArmatureDataManager::relativeData(const std::string& configFilePath) {
    // The subscript creates an empty record for a path not seen before, which is all
    // addRelativeData needs; getRelativeData uses find so that a lookup adds nothing.
    return _relativeDatas[configFilePath];
}

void ArmatureDataManager::addRelativeData(const std::string& configFilePath) { relativeData(configFilePath); }

const RelativeData* ArmatureDataManager::getRelativeData(std::string_view configFilePath) const {
    const auto it = _relativeDatas.find(configFilePath);
    return it == _relativeDatas.end() ? nullptr : &it->second;
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    addRelativeData(configFilePath);
    // Switched on before the file is read, since readers consult it to decide whether to load
    // sheets.
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->addDataFromFile(configFilePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    const auto it = _relativeDatas.find(configFilePath);
    if (it != _relativeDatas.end()) {
        // The record is moved out and erased first, so the loops below walk a local copy that does
        // not depend on the map.
        const RelativeData data = std::move(it.value());
        _relativeDatas.erase(it);
        for (const std::string& name : data.armatures) removeArmatureData(name);
        for (const std::string& name : data.animations) removeAnimationData(name);
        for (const std::string& name : data.textures) removeTextureData(name);
        // A sheet is listed once per addSpriteFrameFromFile call, so a sheet added twice for this
        // file is also removed twice.
        for (const std::string& sheet : data.plistFiles) {
            SpriteSheetRetainer::getInstance()->removeSpriteFrameFromFile(sheet);
        }
    }
    // Runs even when the path has no record here.
    DataReaderHelper::getInstance()->removeConfigFile(configFilePath);
}

// The member pointer selects which list of the record receives the name, so one body serves all
// three registries. Null data leaves neither a list entry nor a new record.
template <class T>
void ArmatureDataManager::store(NamedRefMap<T>& registry, std::vector<std::string> RelativeData::*names,
                                const std::string& name, T* data, const std::string& configFilePath) {
    if (data != nullptr) {
        (relativeData(configFilePath).*names).push_back(name);
        registry.insert(name, data);
    }
}

void ArmatureDataManager::addArmatureData(const std::string& name, ArmatureData* data,
                                          const std::string& configFilePath) {
    store(_armatures, &RelativeData::armatures, name, data, configFilePath);
}

void ArmatureDataManager::addAnimationData(const std::string& name, AnimationData* data,
                                           const std::string& configFilePath) {
    store(_animations, &RelativeData::animations, name, data, configFilePath);
}

void ArmatureDataManager::addTextureData(const std::string& name, TextureData* data,
                                         const std::string& configFilePath) {
    store(_textures, &RelativeData::textures, name, data, configFilePath);
}

void ArmatureDataManager::removeArmatureData(std::string_view name) { _armatures.erase(name); }
void ArmatureDataManager::removeAnimationData(std::string_view name) { _animations.erase(name); }
void ArmatureDataManager::removeTextureData(std::string_view name) { _textures.erase(name); }

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath) {
    relativeData(configFilePath).plistFiles.push_back(plistPath);
    SpriteSheetRetainer::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
}

}  // namespace studio
