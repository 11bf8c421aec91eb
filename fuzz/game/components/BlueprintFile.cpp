// Fuzzes the blueprint file reader with every registered component factory behind it: any byte
// sequence must give a blueprint or a logged failure, never a crash or a leak.
#include "../../QuietFuzzing.h"
#include "components/BlueprintFactory.h"
#include "components/ComponentFactorySet.h"
#include "components/DraftEntity.h"
#include "components/EntityFactory.h"
#include "utils/Log.h"
#include "utils/NestedJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        logger_setLevel(LOGGER_FATAL);
        return true;
    }();
    (void)quiet;
    static components::ComponentFactorySet factories{components::ComponentFactoryDeps{}};
    static state::EntityFactory entityFactory;
    static const bool registered = [] {
        factories.registerWith(entityFactory);
        return true;
    }();
    (void)registered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    components::DraftEntity draft;
    entityFactory.setDraft(&draft);
    components::BlueprintFactory reader(entityFactory);
    vdl::utils::NestedJsonReader json;
    json.read(vdl::utils::DataSource::fromText(text.c_str(), "fuzz"), reader);
    entityFactory.setDraft(nullptr);
    return 0;
}
