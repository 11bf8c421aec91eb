// A page of docs/ that the program writes from its own tables: the test fails while the page in
// the repository differs, and leaves the page it expects in the working folder for the developer
// to copy over the old one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vdl::test {

// `relative` is the page's path in the repository ("docs/formats/mod-keys.md"), `sourceRoot` the
// repository's folder (ending in '/').
inline ::testing::AssertionResult pageMatches(const std::string& sourceRoot, const std::string& relative,
    const std::string& expected)
{
    std::ifstream in(sourceRoot + relative, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    if (in && kept.str() == expected)
        return ::testing::AssertionSuccess();
    const std::string written = std::filesystem::absolute(std::filesystem::path(relative).filename()).string();
    std::ofstream(written, std::ios::binary) << expected;
    return ::testing::AssertionFailure() << relative << " differs from the tables it is written from: the page they give is "
                                         << written << "; copy it over " << relative;
}

} // namespace vdl::test
