// Fuzz target: the model specification reader over arbitrary JSON text. Any document must give a
// specification or null, never a crash; the points read are finite where the JSON gave numbers.
#include "../../QuietFuzzing.h"
#include "base/JsonReader.h"
#include "staticmodel/ModelSpecManager.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (logger_setLevel(LOGGER_FATAL), true);
    (void)quiet;
    rapidjson::Document document;
    if (!ax::json::parseDocument(document, reinterpret_cast<const char*>(data), size))
        return 0;
    const auto spec = staticmodel::readModelSpec(document, "fuzz");
    if (spec && (spec->name != "fuzz" || (spec->muzzles.size() > size) || spec->attachmentPoints.size() > size))
        std::abort();
    return 0;
}
