/*
 * Sets up the array reader for emitters: which misplaced events stop a read, which are passed
 * over, and the test an entry must pass when its object ends, before it joins the list.
 */
#include "components/EmittersComponentFactory.h"

#include "components/KeyedValue.h"

namespace components {

namespace {

// Numbers outside an entry are passed over; a string there stops the read silently.
const keyed::ListMessages kEmitterMessages{
    .nestedArray = keyed::report("Did not expect StartArray"),
    .objectOutsideList = keyed::report("Did not expect StartObject outside array"),
    .objectInEntry = keyed::baseDefault(),
    .endObjectOutsideEntry = keyed::report("Did not expect EndObject outside array"),
    .endArrayOutsideList = keyed::ignore(),
    .stringOutsideEntry = keyed::silent(),
    .numberOutsideEntry = keyed::ignore(),
};

} // namespace

// The base keeps a reference to the messages, not a copy, so they need static lifetime.
EmittersComponentFactory::EmittersComponentFactory()
    : EntryListFactory(kEmitterMessages)
{
}

bool EmittersComponentFactory::acceptEntry(const EmitterEntry& entry)
{
    // Null is tested first, so c_str is not called for an entry without "f".
    if (entry.emitterName != nullptr && *vdl::utils::StringPool::c_str(entry.emitterName) != '\0')
        return true;
    reportError("Missing emitter files ('f') property.");
    return false;
}

} // namespace components
