/*
 * Wraps the catalogue look-up so that callers receive a string of their own.
 */
#include "gameui/panels/PanelStrings.h"

#include "utils/MessageCatalogue.h"


namespace gameui {

std::string translated(const char* text)
{
    return vdl::utils::translate(text);
}

} // namespace gameui
