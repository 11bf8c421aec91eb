/*
 * Gives the three side orders their text and their step table from one template body. A traits
 * struct maps each kind to its generated table builder and its wording, and the explicit
 * instantiations at the end provide the code that the header's extern template declarations count
 * on.
 */
#include "orders/SideOrders.h"

#include "orders/OrderSteps_generated.h"

namespace orders {

namespace {

// Declared without a body, so a kind that has no specialization fails to compile.
template <OrderType kType>
struct SideStep;
template <>
struct SideStep<OrderType::EndTurn> {
    using Builder = step::EndTurnStepBuilder;
    static constexpr const char* kText = "End the turn";
};
template <>
struct SideStep<OrderType::EndPhase> {
    using Builder = step::EndPhaseStepBuilder;
    static constexpr const char* kText = "End the phase";
};
template <>
struct SideStep<OrderType::Resign> {
    using Builder = step::ResignStepBuilder;
    static constexpr const char* kText = "Resign";
};

} // namespace

template <OrderType kType>
std::string SideOrder<kType>::describe() const
{
    return SideStep<kType>::kText;
}

template <OrderType kType>
flatbuffers::Offset<void> SideOrder<kType>::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kType);
    typename SideStep<kType>::Builder table(builder);
    table.add_entity(m_entity);
    return table.Finish().Union();
}

template class SideOrder<OrderType::EndTurn>;
template class SideOrder<OrderType::EndPhase>;
template class SideOrder<OrderType::Resign>;

} // namespace orders
