/*
 * Gives the inherited list reader its responses to misplaced JSON tokens; the reading and writing
 * of entries come from EntryListFactory.
 */
#include "components/BuffComponentFactory.h"

#include "components/KeyedValue.h"

namespace components {

namespace {

// Misplaced arrays and objects each get a report, while a string or number outside an entry is
// left to the base's default.
const keyed::ListMessages kBuffMessages{
    .nestedArray = keyed::report("Did not expect StartArray here"),
    .objectOutsideList = keyed::report("Did not expect StartObject here"),
    .objectInEntry = keyed::report("Did not expect StartObject here"),
    .endObjectOutsideEntry = keyed::report("Did not expect EndObject here"),
    .endArrayOutsideList = keyed::report("Did not expect EndArray here"),
    .stringOutsideEntry = keyed::baseDefault(),
    .numberOutsideEntry = keyed::baseDefault(),
};

} // namespace

BuffComponentFactory::BuffComponentFactory()
    : EntryListFactory(kBuffMessages)
{
}

} // namespace components
