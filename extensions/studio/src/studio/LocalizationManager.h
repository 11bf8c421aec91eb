// The translation of layout texts marked as localized. A loaded table answers a key with its
// text; with no table, or for a key it lacks, the key itself is the text.
#pragma once

#include <string>
#include <string_view>

namespace studio {

class ILocalizationManager {
public:
    virtual ~ILocalizationManager() = default;
    virtual std::string getLocalizationString(std::string_view key) const = 0;

    // The current manager; a BinLocalizationManager is made current when none is set.
    static ILocalizationManager* getCurrent();
    // Not owned: the caller keeps it alive while it is current, and sets null to drop it.
    static void setCurrent(ILocalizationManager* manager);
};

// The manager of the binary translation tables; until one is loaded every key is its own text.
class BinLocalizationManager : public ILocalizationManager {
public:
    std::string getLocalizationString(std::string_view key) const override { return std::string(key); }
};

}  // namespace studio
