/*
 * Adds arrays of names to the keyed reader, with m_list pointing at the list being filled from the
 * start of its array to the end.
 */
#include "components/SoundComponentFactory.h"

namespace components {

void SoundComponentFactory::startValue()
{
    // A list left open by an abandoned read must not catch the next component's strings.
    KeyedFactory::startValue();
    m_list = nullptr;
}

bool SoundComponentFactory::onStartArray()
{
    // Null while a list is open or when no key waits, so a nested array is refused; an array under
    // "vm" is refused too, as listOf does not know that key.
    const char* key = inObject() && m_list == nullptr ? reader().pendingName() : nullptr;
    m_list = key != nullptr ? SoundComponent::listOf(key) : nullptr;
    if (m_list != nullptr)
        return true;
    reportError("Did not expect StartArray here");
    return false;
}

bool SoundComponentFactory::onEndArray(uint32_t)
{
    if (m_list == nullptr) {
        reportError("Did not expect EndArray here");
        return false;
    }
    m_list = nullptr;
    reader().begin(); // clears the list's key
    return true;
}

bool SoundComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    if (m_list == nullptr)
        return KeyedFactory::onString(chars, length, copy);
    (component().*m_list).push_back(vdl::utils::StringPool::intern(std::string_view(chars, length)));
    return true;
}

} // namespace components
