/*
 * Builds the single shared record on the first call.
 */
#include "core/LaunchParameters.h"

namespace core {

LaunchParameters& launchParameters()
{
    static LaunchParameters parameters;
    return parameters;
}

} // namespace core
