#pragma once
// Benchmark programs run from the build folder with no environment: they read the sample mod
// (data/) and the tests' data (tests/data/) from the source tree they were built from, unless
// the caller points the game elsewhere.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchsupport {

// The source tree, with a trailing slash.
inline std::string sourceRoot()
{
    return VANDREL_SOURCE_DIR;
}

// A folder of the program's own under the temporary folder, made if needed, with a trailing slash.
inline std::string scratchFolder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

// Points the resource folder and the tests' data at the source tree and the writable documents at
// `scratchFolder(name)`, each only where the caller has not set it. Returns the writable folder.
inline std::string useSourceTree(const std::string& name = "vandrel-bench")
{
    setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
    setenv("VANDREL_TEST_DATA", (sourceRoot() + "tests/data/").c_str(), 0);
    const std::string documents = scratchFolder(name);
    setenv("VANDREL_DOCUMENTS_DIR", documents.c_str(), 0);
    return documents;
}

} // namespace benchsupport
