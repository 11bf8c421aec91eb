// The entry to the layout editor's older forms: files them with the scene loader (".lyj" and
// ".json" layouts) and the armature data reader (".xml" and ".lyb" armature files), and reads the
// two older armature forms from a file's contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "studio/DataReaderHelper.h"

namespace studio {

class LegacyForms {
public:
    // Files the older forms with the scene loader and the armature data reader; calling it again
    // changes nothing.
    static void install();

    // The XML armature form, on a file's text.
    static void addDataFromXmlCache(std::string_view text, DataReaderHelper::DataInfo& info);
    // The armature data in the binary document container, on a file's bytes.
    static void addDataFromBinaryCache(const uint8_t* bytes, size_t size, DataReaderHelper::DataInfo& info);

private:
    // Files the JSON scene form with the scene loader (SceneLoaderJson.cpp).
    static void installJsonSceneForm();
};

}  // namespace studio
