/*
 * Writes a camera value as one number and reads it back; integers also arrive at onDouble, through
 * the header's overrides.
 */
#include "components/CameraComponentFactory.h"

#include "utils/JsonWriter.h"

namespace components {

void CameraComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    writer.number(static_cast<double>(static_cast<const CameraComponent&>(component).value));
}

bool CameraComponentFactory::onDouble(double value)
{
    m_component = std::make_unique<CameraComponent>();
    m_component->value = static_cast<float>(value);
    // One number is the whole component, so control goes back at once.
    popHandler();
    return true;
}

} // namespace components
