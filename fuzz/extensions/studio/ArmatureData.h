// What the armature fuzz targets do with what a file registered: walk every record as the
// armature runtime does (bones and their displays, each movement's tracks and key frames, copies
// and differences of consecutive frames, textures and contours), then drop it all again, so that
// nothing outlives the input.
#pragma once

#include <string>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/DataReaderHelper.h"

namespace studio_fuzz {

// The file's path in every armature target.
inline const std::string kArmatureFile = "fuzz/armature";

inline studio::DataReaderHelper::DataInfo armatureInfo() {
  studio::DataReaderHelper::DataInfo info;
  info.filename = kArmatureFile;
  info.baseFilePath = "fuzz/";
  return info;
}

inline void walkFrames(const studio::MovementBoneData& bone, double& seen) {
  studio::FrameData* difference = studio::FrameData::create();
  const studio::FrameData* previous = nullptr;
  for (int32_t i = 0; i < static_cast<int32_t>(bone.frames.size()); ++i) {
    const studio::FrameData* frame = bone.getFrameData(i);
    difference->copy(frame);
    if (previous) difference->subtract(previous, frame, true);
    seen += double(frame->frameIndex) + double(frame->duration) + frame->getColor().a + frame->easingParamCount +
            double(frame->event.size());
    for (int32_t p = 0; p < frame->easingParamCount; ++p) seen += frame->easingParams[static_cast<size_t>(p)];
    previous = frame;
  }
}

inline void walkAndDropArmatureData() {
  studio::ArmatureDataManager* manager = studio::ArmatureDataManager::getInstance();
  double seen = 0;
  if (const studio::RelativeData* record = manager->getRelativeData(kArmatureFile)) {
    for (const std::string& name : record->armatures) {
      const studio::ArmatureData* armature = manager->getArmatureData(name);
      if (!armature) continue;
      for (const auto& [boneName, bone] : armature->bones) {
        const studio::BoneData* parent = armature->getBoneData(bone->parentName);
        seen += bone->x + (parent ? parent->y : 0);
        for (const studio::DisplayData* display : bone->displays) seen += display->displayName.size();
      }
    }
    for (const std::string& name : record->animations) {
      const studio::AnimationData* animation = manager->getAnimationData(name);
      if (!animation) continue;
      for (const std::string& movementName : animation->movementNames) {
        const studio::MovementData* movement = animation->getMovement(movementName);
        for (const auto& [boneName, bone] : movement->movementBones) walkFrames(*bone, seen);
      }
    }
    for (const std::string& name : record->textures) {
      const studio::TextureData* texture = manager->getTextureData(name);
      if (!texture) continue;
      seen += texture->pivotX + texture->pivotY;
      for (const studio::ContourData* contour : texture->contours) seen += contour->vertices.size();
    }
  }
  volatile double sink = seen;
  (void)sink;
  manager->removeArmatureFileInfo(kArmatureFile);
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace studio_fuzz
