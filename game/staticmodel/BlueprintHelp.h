// Help texts per unit blueprint from "data/documentation/blueprinthelp.json", read the first time
// any text is asked for. The file is optional.
#pragma once

#include "utils/StringPool.h"

#include <memory>
#include <unordered_map>

namespace staticmodel {

// Each text is interned, or null when the file does not give it.
struct BlueprintHelpEntry {
    vdl::utils::StringPool::Handle nonSelectableName = nullptr;
    vdl::utils::StringPool::Handle helpText = nullptr;
    vdl::utils::StringPool::Handle designation = nullptr;
    vdl::utils::StringPool::Handle size = nullptr;
    vdl::utils::StringPool::Handle coreEquipment = nullptr;
};

class BlueprintHelp {
public:
    // The entry of `blueprint` (an interned blueprint name), or null.
    const BlueprintHelpEntry* find(vdl::utils::StringPool::Handle blueprint);

private:
    void load();

    bool m_loaded = false;
    std::unordered_map<vdl::utils::StringPool::Handle, std::unique_ptr<BlueprintHelpEntry>> m_entries;
};

} // namespace staticmodel
