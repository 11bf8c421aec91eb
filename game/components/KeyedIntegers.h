// Readers for keyed-value tables whose signed members take only unsigned integer events: a
// number above the signed range is refused with a report, since it could not be written back
// as a number that reads again.
#pragma once

#include "components/KeyedValue.h"

#include <cstdint>
#include <limits>
#include <string>

namespace components {

template <auto Member>
keyed::Read readUintIntoInt32(const keyed::Key<keyed::detail::ClassOf<Member>>& key, keyed::ReadContext& context,
    keyed::detail::ClassOf<Member>& target, uint32_t value)
{
    if (value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        context.report("Value " + std::to_string(value) + " of '" + key.name + "' is out of range");
        return keyed::Read::Stop;
    }
    target.*Member = static_cast<int32_t>(value);
    return keyed::Read::Done;
}

} // namespace components
