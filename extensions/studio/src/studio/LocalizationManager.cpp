/*
 * Keeps a table of translated texts filled from a binary language file and answers lookups from
 * it. Each load starts by emptying the table, so texts from two files never mix. Callers reach the
 * manager through currentLocalizationManager.
 */
#include "studio/LocalizationManager.h"

#include <flatbuffers/flatbuffers.h>

#include "platform/FileUtils.h"
#include "studio/LayoutFormat.h"

namespace studio {

namespace localization_manager {
ILocalizationManager* current = nullptr;
}

BinLocalizationManager* BinLocalizationManager::getInstance() {
    static BinLocalizationManager* instance = new BinLocalizationManager();
    return instance;
}

bool BinLocalizationManager::loadLanguageData(std::string_view fileName) {
    // Cleared before anything can fail, so a failed load leaves no old texts behind.
    _texts.clear();
    const ax::Data data = ax::FileUtils::getInstance()->getDataFromFile(fileName);
    // A file without its list, or an item without key or text, loads nothing.
    if (data.isNull() || !format::verifyBuffer(data.getBytes(), data.getSize(), format::kLanguageFile, nullptr)) {
        return false;
    }
    const format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(data.getBytes()));
    const auto* items = root.tables(format::language_file::items);
    if (!items || items->size() == 0) {
        return false;
    }
    for (flatbuffers::uoffset_t i = 0; i < items->size(); ++i) {
        const format::TableView item(items->Get(i));
        const std::string_view key = item.string(format::language_item::key);
        if (!key.empty()) {
            // Copies both strings, because the views point into data, which is freed on return.
            // For a repeated key the last text wins; items with an empty key are skipped.
            _texts.insert_or_assign(std::string(key), std::string(item.string(format::language_item::text)));
        }
    }
    return true;
}

std::string BinLocalizationManager::getLocalizedText(std::string_view key) const {
    const auto it = _texts.find(std::string(key));
    // A stored empty text is returned as empty; only an absent key falls back to itself.
    return it == _texts.end() ? std::string(key) : it->second;
}

ILocalizationManager* currentLocalizationManager() {
    if (!localization_manager::current) {
        localization_manager::current = BinLocalizationManager::getInstance();
    }
    return localization_manager::current;
}

}  // namespace studio
