// FileUtils::fullPathForFilename when the name is already in the cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/FileUtils.h"

namespace {

// Times repeated lookups of one name in a small resource tree built under the temporary directory.
// The lookup before the loop both checks the fixture and fills the cache.
void BM_FullPathCacheHit(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "vandrel-bench-fullpath";
  std::filesystem::create_directories(root / "hd/sprites");
  std::ofstream(root / "hd/sprites/unit.png") << "x";
  ::setenv("VANDREL_RESOURCE_DIR", root.c_str(), 1);
  // Dropping the old instance first makes the next getInstance build one after the environment
  // variable is set, with no paths cached earlier.
  ax::FileUtils::destroyInstance();
  ax::FileUtils* files = ax::FileUtils::getInstance();
  files->setSearchPaths({"hd", "sd", "layouts"});
  if (files->fullPathForFilename("sprites/unit.png").empty()) state.SkipWithError("fixture not found");
  for (auto _ : state) {
    std::string path = files->fullPathForFilename("sprites/unit.png");
    benchmark::DoNotOptimize(path.data());
  }
  ax::FileUtils::destroyInstance();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_FullPathCacheHit);

}  // namespace
