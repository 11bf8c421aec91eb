// The transporter specifications of the mod, all read from "data/transporter-specs/" at
// construction.
#pragma once

#include "staticmodel/TransporterSpec.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace staticmodel {

class TransporterSpecManager {
public:
    TransporterSpecManager();

    // The transporter spec named exactly `name`, or null.
    const TransporterSpec* find(const std::string& name) const;

private:
    std::unordered_map<std::string, std::unique_ptr<TransporterSpec>> m_specs;
};

} // namespace staticmodel
