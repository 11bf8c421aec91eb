// Every case of this program starts from the same process-wide file state, whether CTest runs it
// alone or the whole program runs in one process: some cases point the resource root at a private
// folder, and the file utilities keep the root and the names they resolved. Before and after each
// case the root the program started with comes back and the file utilities are rebuilt from it.
#include "platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace behaviours_process_state {

class ResourceRootGuard final : public ::testing::EmptyTestEventListener {
public:
    ResourceRootGuard()
    {
        if (const char* root = std::getenv("VANDREL_RESOURCE_DIR"))
            m_root = root;
    }
    void OnTestStart(const ::testing::TestInfo&) override { restore(); }
    void OnTestEnd(const ::testing::TestInfo&) override { restore(); }

private:
    void restore() const
    {
        if (m_root)
            setenv("VANDREL_RESOURCE_DIR", m_root->c_str(), 1);
        else
            unsetenv("VANDREL_RESOURCE_DIR");
        ax::FileUtils::destroyInstance();
    }

    std::optional<std::string> m_root;
};

// Registered before the test runner starts; the listener list owns it.
[[maybe_unused]] const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResourceRootGuard);
    return true;
}();

} // namespace behaviours_process_state
