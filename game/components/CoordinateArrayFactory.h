// Reader and writer of components saved as a bare array of N coordinates ([x, y] or [x, y, z]).
//
// The array must hold exactly N numbers: a short array would leave coordinates undefined and a
// long one has nowhere to go, so both are reported and stop the read. Each number (integer or
// double) is narrowed to a 32-bit float, so one beyond a float's range (or NaN) is refused; the
// writer writes each float widened to double.
#pragma once

#include "components/ComponentFactory.h"
#include "utils/FieldRange.h"
#include "utils/JsonWriter.h"

#include <array>
#include <cstddef>
#include <string>

namespace components {

// `Vector` is the component's member (ax::Vec2 or ax::Vec3) holding the N coordinates.
template <typename C, auto Vector, size_t N>
class CoordinateArrayFactory : public ComponentFactory {
public:
    ComponentType componentType() const override { return C::kType; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void startValue() override { m_inArray = false; }

    void write(const Component& component, vdl::utils::JsonWriter& writer) const override
    {
        auto vector = static_cast<const C&>(component).*Vector;
        writer.startArray();
        for (size_t i = 0; i < N; ++i)
            writer.number(static_cast<double>(coordinate(vector, i)));
        writer.endArray();
    }

    bool onStartArray() override
    {
        if (m_inArray)
            return ComponentFactory::onStartArray();
        m_inArray = true;
        m_count = 0;
        m_component = std::make_unique<C>();
        return true;
    }
    bool onEndArray(uint32_t elementCount) override
    {
        if (!m_inArray)
            return ComponentFactory::onEndArray(elementCount);
        m_inArray = false;
        if (m_count != N) {
            reportError("Expected " + std::to_string(N) + " numbers, found " + std::to_string(m_count));
            return false;
        }
        for (size_t i = 0; i < N; ++i)
            coordinate(m_component.get()->*Vector, i) = m_buffer[i];
        popHandler();
        return true;
    }
    bool onInt(int32_t value) override { return m_inArray ? store(value) : ComponentFactory::onInt(value); }
    bool onUint(uint32_t value) override { return m_inArray ? store(value) : ComponentFactory::onUint(value); }
    bool onDouble(double value) override { return m_inArray ? store(value) : ComponentFactory::onDouble(value); }

private:
    template <typename V>
    static auto& coordinate(V& vector, size_t i)
    {
        if constexpr (N == 2)
            return i == 0 ? vector.x : vector.y;
        else
            return i == 0 ? vector.x : i == 1 ? vector.y : vector.z;
    }

    bool store(double value)
    {
        if (m_count >= N) {
            reportError("More than " + std::to_string(N) + " numbers");
            m_inArray = false;
            return false;
        }
        if (!vdl::utils::ranges::kWorldCoordinate.holds(value)) {
            reportError(fmt::format("Number {} is out of range for '{}' {}", value, componentTypeName(C::kType),
                vdl::utils::ranges::kWorldCoordinate.text()));
            m_inArray = false;
            return false;
        }
        m_buffer[m_count++] = static_cast<float>(value);
        return true;
    }

    std::unique_ptr<C> m_component;
    std::array<float, N> m_buffer{};
    size_t m_count = 0;
    bool m_inArray = false;
};

} // namespace components
