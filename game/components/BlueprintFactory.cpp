/*
 * Routes the keys of a blueprint object. "components" is delegated by pushing the entity factory
 * as handler, while "children" is read here, where m_indexPending makes the strings alternate
 * between slot index and blueprint name.
 */
#include "components/BlueprintFactory.h"

#include "components/EntityFactory.h"

#include <cstdlib>

namespace components {

BlueprintFactory::BlueprintFactory(state::EntityFactory& entityFactory)
    : m_entityFactory(entityFactory)
{
}

bool BlueprintFactory::onString(const char* chars, uint32_t length, bool)
{
    const std::string_view text(chars, length);
    if (m_inChildren) {
        if (!m_indexPending) {
            // Leading decimal digits, as strtol reads them ("2x" is 2, "x" is 0).
            const std::string key(text);
            m_pendingIndex = static_cast<int32_t>(std::strtol(key.c_str(), nullptr, 10));
            m_indexPending = true;
        } else {
            // emplace does not overwrite, so {"1": "a", "1": "b"} leaves slot 1 with "a".
            m_children.emplace(m_pendingIndex, std::string(text));
            m_indexPending = false;
            m_pendingIndex = -1;
        }
        return true;
    }
    if (text == "components") {
        pushHandler(&m_entityFactory);
        return true;
    }
    if (text == "children") {
        m_inChildren = true;
        m_indexPending = false;
        m_pendingIndex = -1;
        m_children.clear();
        return true;
    }
    // Outside "children" only the two keys above are accepted; returning false signals the failure
    // to the caller.
    reportError("Unrecognised key '" + std::string(text) + "'");
    return false;
}

bool BlueprintFactory::onEndObject(uint32_t)
{
    // The end of "children" only leaves that mode; the next end closes the blueprint itself and
    // gives up the handler.
    if (m_inChildren) {
        m_inChildren = false;
        return true;
    }
    popHandler();
    return true;
}

} // namespace components
