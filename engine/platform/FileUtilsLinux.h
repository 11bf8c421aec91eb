// ax::FileUtilsLinux: the file utilities on Linux, the object FileUtils::getInstance makes.
//
// The resource root is the program's resource folder and the writable path its documents
// folder (see ax::Folders: both can be set through the environment). Existence questions and
// folder creation go through ax::Folders; everything else is FileUtils' own.
#pragma once

#include "platform/FileUtils.h"

namespace ax {

class FileUtilsLinux : public FileUtils {
public:
  FileUtilsLinux() = default;
  ~FileUtilsLinux() override = default;

  std::string getWritablePath() const override;
  std::string getPlatformWritablePath() const override;
  bool createDirectory(std::string_view dirPath) const override;

protected:
  friend class FileUtils;

  bool init() override;
  bool isFileExistInternal(std::string_view filePath) const override;
  std::string findDirectoryInSearchPath(std::string_view dirPath, std::string_view searchPath) const override;
  std::string findFileInDirectory(std::string_view dirPath, std::string_view filename) const override;
};

}  // namespace ax
