/*
 * Supplies the refusing defaults of a streaming JSON handler and its link to the running reader.
 * An event that a handler does not override records an error and returns false, which stops the
 * parse. Pushing, popping and reporting go through the reader's callback table, so they need a
 * read in progress.
 */
#include "utils/JsonHandler.h"

#include <cassert>

namespace vdl::utils {

bool JsonHandler::unexpected(const char* event)
{
    reportError(std::string("Did not expect ") + event + " here.");
    return false;
}

bool JsonHandler::onNull() { return unexpected("Null"); }
bool JsonHandler::onBool(bool) { return unexpected("Bool"); }
bool JsonHandler::onInt(int32_t) { return unexpected("Int"); }
bool JsonHandler::onUint(uint32_t) { return unexpected("Uint"); }
bool JsonHandler::onInt64(int64_t) { return unexpected("Int64"); }
bool JsonHandler::onUint64(uint64_t) { return unexpected("Uint64"); }
bool JsonHandler::onDouble(double) { return unexpected("Double"); }
bool JsonHandler::onString(const char*, uint32_t, bool) { return unexpected("String"); }
bool JsonHandler::onStartObject() { return unexpected("StartObject"); }
bool JsonHandler::onEndObject(uint32_t) { return unexpected("EndObject"); }
bool JsonHandler::onStartArray() { return unexpected("StartArray"); }
bool JsonHandler::onEndArray(uint32_t) { return unexpected("EndArray"); }

void JsonHandler::pushHandler(JsonHandler* child)
{
    assert(m_callbacks != nullptr && "pushHandler outside a read");
    // The child gets the callbacks before it is made current, so it can report or push from its
    // first event.
    child->setCallbacks(m_callbacks);
    m_callbacks->pushHandler(m_callbacks->context, child);
}

void JsonHandler::popHandler()
{
    assert(m_callbacks != nullptr && "popHandler outside a read");
    m_callbacks->popHandler(m_callbacks->context);
}

void JsonHandler::reportError(const std::string& text)
{
    assert(m_callbacks != nullptr && "reportError outside a read");
    // Counted per handler, so comparing reportCount() before and after a call shows whether a
    // refusal gave its reason.
    ++m_reports;
    m_callbacks->reportError(m_callbacks->context, text);
}

} // namespace vdl::utils
