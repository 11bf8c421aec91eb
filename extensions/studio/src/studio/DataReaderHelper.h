// Reads armature data files (configuration files) and registers what they describe with the
// armature data manager: ".exportjson" and ".json" files in the JSON form, ".xml" files in the
// older XML form and ".lyb" files in the binary document container. Each path is read once until
// it is removed again. Damaged files register what they hold that is whole and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/Object.h"

namespace studio {

class DataReaderHelper : public ax::Object {
public:
    // What decoding one file knows besides the file's text.
    struct DataInfo {
        // Multiplier of positions (JSON and binary forms).
        float contentScale = 1.0f;
        // The configuration file's path as given; the data is registered for it.
        std::string filename;
        // The path up to and including its last "/": prefix of the sheets and particle files a
        // file names.
        std::string baseFilePath;
        // The XML form's format version.
        float xmlVersion = 0.0f;
        // The format version of the armature read last; steers the JSON and binary forms.
        float dataVersion = 0.1f;
    };

    // Made on first use.
    static DataReaderHelper* getInstance();
    ~DataReaderHelper() override;

    // Reads the file and registers its contents, unless the path was read already. The path stays
    // listed even when nothing could be read from it.
    void addDataFromFile(const std::string& filePath);
    // Forgets that the path was read, so that it is read again next time.
    void removeConfigFile(const std::string& filePath);
    // The paths read, in reading order.
    static const std::vector<std::string>& getConfigFilesRead();

    // --- The three forms, on a file's contents -------------------------------------------------
    static void addDataFromJsonCache(std::string_view text, DataInfo& info);
    static void addDataFromXmlCache(std::string_view text, DataInfo& info);
    static void addDataFromBinaryCache(const uint8_t* bytes, size_t size, DataInfo& info);

private:
    DataReaderHelper() = default;

    // Brackets every file read.
    std::mutex _fileMutex;
};

}  // namespace studio
