// ax::Folders: where the program's resources and writable files live on Linux, and the few
// file-system questions the file utilities ask of the platform.
//
// The program names the variables and its home folder through its build (AX_PROGRAM_NAME; a
// program "game" is given GAME_RESOURCE_DIR and GAME_DOCUMENTS_DIR). Resource root:
// $<NAME>_RESOURCE_DIR, else the executable's own folder (which holds data/ as an application
// bundle would). Documents: $<NAME>_DOCUMENTS_DIR, else
// ${XDG_DATA_HOME:-$HOME/.local/share}/<name>/Documents; it always ends in "/Documents", so that
// a sibling ".../Library/" folder can be derived from it.
#pragma once

#include <string>
#include <string_view>

namespace ax {

class Folders {
public:
  // Absolute path of the resource root, without a final "/" (unless it is "/").
  static std::string resourcePath();
  // Absolute path of the documents folder, without a final "/"; created when missing.
  static std::string documentsPath();
  // Full path of the named resource inside `directory` (relative to the resource root, or
  // absolute; empty for the root itself), or empty when nothing of that name exists there.
  static std::string pathForResource(std::string_view name, std::string_view directory);
  // Whether anything exists at the path; `isDirectory` (optional) tells whether it is a folder.
  static bool fileExists(std::string_view path, bool* isDirectory);
  // Creates the folder and every missing parent; true when it exists afterwards as a folder.
  static bool createDirectories(std::string_view path);
};

}  // namespace ax
