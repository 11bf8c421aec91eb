// Points the resource root (VANDREL_RESOURCE_DIR) at a folder for the lifetime of the object.
// The file utilities read the root once, when made, so they are remade on the way in and on the
// way out: later tests of the same program find the earlier root again.
#pragma once

#include "platform/FileUtils.h"
#include "support/ScopedEnvironment.h"

#include <string>

namespace vdl::test {

class ResourceRoot {
public:
    explicit ResourceRoot(const std::string& folder) : m_environment("VANDREL_RESOURCE_DIR", folder)
    {
        ax::FileUtils::destroyInstance();
    }
    ~ResourceRoot() { ax::FileUtils::destroyInstance(); }
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

private:
    ScopedEnvironment m_environment;
};

} // namespace vdl::test
