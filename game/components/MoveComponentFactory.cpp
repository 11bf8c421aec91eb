#include "components/MoveComponentFactory.h"

#include "staticmodel/Mod.h"
#include "utils/JsonWriter.h"

namespace components {

float MoveComponentFactory::groundScale() const
{
    return m_mod == nullptr ? 1.0f : m_mod->getPhysicsGroundScale();
}

// Reading divides in double precision: the product of two floats is exact in a double, and
// dividing it by the scale gives the float back exactly, so every stored value survives a save.
float MoveComponentFactory::toMapUnits(double groundUnits) const
{
    return static_cast<float>(groundUnits / static_cast<double>(groundScale()));
}

double MoveComponentFactory::toGroundUnits(float mapUnits) const
{
    // The float product is the usual written form ("ms": 10.0 rather than 10.000000149011612);
    // when it would not read back, the exact product is written instead.
    const double product = static_cast<double>(mapUnits * groundScale());
    if (toMapUnits(product) == mapUnits)
        return product;
    return static_cast<double>(mapUnits) * static_cast<double>(groundScale());
}

void MoveComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    const auto& move = static_cast<const MoveComponent&>(component);
    writer.startObject();
    MoveComponent::keys().write(move, writer);
    writer.key("ms");
    writer.number(toGroundUnits(move.maxSpeed));
    writer.key("ma");
    writer.number(toGroundUnits(move.maxAcceleration));
    writer.endObject();
}

bool MoveComponentFactory::onStartObject()
{
    const bool starts = !inObject();
    if (!KeyedFactory::onStartObject())
        return false;
    if (starts) {
        component().maxSpeed = MoveComponent::kDefaultMaxSpeed / groundScale();
        component().maxAcceleration = MoveComponent::kDefaultMaxAcceleration / groundScale();
    }
    return true;
}

bool MoveComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    // Every string names a key, also where a value is expected.
    if (inObject() && !reader().inArray())
        reader().begin();
    return KeyedFactory::onString(chars, length, copy);
}

} // namespace components
