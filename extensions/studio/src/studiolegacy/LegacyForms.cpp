/*
 * Matches each older file form to the reader that takes its contents, text or bytes. The byte view
 * is passed on as pointer and length, without a copy.
 */
#include "studiolegacy/LegacyForms.h"

namespace studio {

void LegacyForms::install() {
    installJsonSceneForm();
    DataReaderHelper::addForm(".xml", DataReaderHelper::FileContents::Text, &addDataFromXmlCache);
    DataReaderHelper::addForm(".lyb", DataReaderHelper::FileContents::Bytes,
                              [](std::string_view bytes, DataReaderHelper::DataInfo& info) {
                                  addDataFromBinaryCache(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                         info);
                              });
}

}  // namespace studio
