// The translation of layout texts marked as localized. A loaded language file answers a key with
// its text; with no file loaded, or for a key it lacks, the key itself is the text.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace studio {

class ILocalizationManager {
public:
    virtual ~ILocalizationManager() = default;
    // Replaces the table by the language file's; false (and an empty table) when the file is
    // missing, malformed or lists no texts.
    virtual bool loadLanguageData(std::string_view fileName) = 0;
    virtual std::string getLocalizedText(std::string_view key) const = 0;
};

// The manager of the binary language files.
class BinLocalizationManager : public ILocalizationManager {
public:
    static BinLocalizationManager* getInstance();

    bool loadLanguageData(std::string_view fileName) override;
    std::string getLocalizedText(std::string_view key) const override;

private:
    BinLocalizationManager() = default;
    std::unordered_map<std::string, std::string> _texts;
};

// The manager layout texts go through: the BinLocalizationManager, made current on first use.
ILocalizationManager* currentLocalizationManager();

}  // namespace studio
