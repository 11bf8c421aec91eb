// Reading armature data in the tests: a file's contents in one of the three forms, registered
// under a path of the test's own, and everything registered dropped again afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "DocumentPacker.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/DataReaderHelper.h"

namespace studiotest {

enum class ArmatureForm { Json, Xml, Binary };

inline const char* formName(ArmatureForm form) {
    switch (form) {
    case ArmatureForm::Json: return "JSON";
    case ArmatureForm::Xml: return "XML";
    case ArmatureForm::Binary: return "binary";
    }
    return "?";
}

class ArmatureFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& path : _paths) {
            manager().removeArmatureFileInfo(path);
        }
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    static studio::ArmatureDataManager& manager() { return *studio::ArmatureDataManager::getInstance(); }

    // Reads the contents in the form for `path` (the binary form from JSON text, packed first).
    void read(ArmatureForm form, std::string_view text, const std::string& path = "test/armature") {
        _paths.push_back(path);
        studio::DataReaderHelper::DataInfo info;
        info.filename = path;
        info.baseFilePath = "test/";
        switch (form) {
        case ArmatureForm::Json:
            studio::DataReaderHelper::addDataFromJsonCache(text, info);
            break;
        case ArmatureForm::Xml:
            studio::DataReaderHelper::addDataFromXmlCache(text, info);
            break;
        case ArmatureForm::Binary: {
            const docpack::PackResult packed = docpack::packDocument(text);
            ASSERT_TRUE(packed.ok) << packed.error;
            studio::DataReaderHelper::addDataFromBinaryCache(packed.bytes.data(), packed.bytes.size(), info);
            break;
        }
        }
    }

    // Drops what was registered for the path (it is read again next time).
    void forget(const std::string& path) { manager().removeArmatureFileInfo(path); }
    // The path is dropped when the test ends.
    void forgetLater(const std::string& path) { _paths.push_back(path); }

    static studio::ArmatureData* armature(const char* name) { return manager().getArmatureData(name); }
    static studio::AnimationData* animation(const char* name) { return manager().getAnimationData(name); }
    static studio::TextureData* texture(const char* name) { return manager().getTextureData(name); }

    // The key frames of one bone in one movement; fails the test when they are missing.
    static studio::MovementBoneData& track(const char* animationName, const char* movementName, const char* boneName) {
        static studio::MovementBoneData none;
        studio::AnimationData* data = animation(animationName);
        studio::MovementData* movement = data ? data->getMovement(movementName) : nullptr;
        studio::MovementBoneData* bone = movement ? movement->getMovementBoneData(boneName) : nullptr;
        EXPECT_NE(bone, nullptr) << animationName << "/" << movementName << "/" << boneName;
        return bone ? *bone : none;
    }

    static std::vector<int32_t> frameIndices(const studio::MovementBoneData& bone) {
        std::vector<int32_t> indices;
        for (const studio::FrameData* frame : bone.frames) indices.push_back(frame->frameIndex);
        return indices;
    }

private:
    std::vector<std::string> _paths;
};

}  // namespace studiotest
