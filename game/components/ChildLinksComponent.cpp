#include "components/ChildLinksComponent.h"

#include "components/ChildLinksComponentFactory.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/TransporterSpecManager.h"

namespace components {

namespace {

// A value of the wrong kind names the pending key's number.
constexpr keyed::ValueRefusals kWrongValue{
    .onBool = keyed::report("Did not expect a bool in state {state}"),
    .onInt = keyed::report("Did not expect an int in state {state}"),
    .onUint = keyed::report("Did not expect a uint in state {state}"),
    .onDouble = keyed::report("Did not expect a double in state {state}"),
    .onString = keyed::ignore(),
};

const staticmodel::FormationLayout* findLayout(keyed::ReadContext& context, std::string_view name)
{
    staticmodel::FormationLayoutManager* layouts = context.factory<ChildLinksComponentFactory>().formationLayouts();
    return layouts == nullptr ? nullptr : layouts->layoutByName(std::string(name));
}

std::string_view layoutName(const staticmodel::FormationLayout* layout)
{
    return layout == nullptr ? std::string_view() : std::string_view(layout->name);
}

const staticmodel::TransporterSpec* findTransporter(keyed::ReadContext& context, std::string_view name)
{
    const staticmodel::TransporterSpecManager* specs = context.factory<ChildLinksComponentFactory>().transporterSpecs();
    return specs == nullptr ? nullptr : specs->find(std::string(name));
}

std::string_view transporterName(const staticmodel::TransporterSpec* spec)
{
    return spec == nullptr ? std::string_view() : std::string_view(spec->name);
}

} // namespace

const keyed::Table<ChildLink>& ChildLink::keys()
{
    using keyed::Read;
    static const keyed::Table<ChildLink> table{
        {.unknownKey = keyed::ignore(), .wrongValue = kWrongValue},
        {
            keyed::field<&ChildLink::entity>("e").onString(
                [](const keyed::Key<ChildLink>&, keyed::ReadContext&, ChildLink& link, std::string_view text) {
                    if (text == "none")
                        link.entity = 0xFFFFFFFFu;
                    return Read::Done;
                }),
            keyed::field<&ChildLink::permanent>("p"),
            keyed::field<&ChildLink::a>("a"),
            keyed::field<&ChildLink::f>("f"),
        }};
    return table;
}

const keyed::Table<ChildLinksComponent>& ChildLinksComponent::keys()
{
    using C = ChildLinksComponent;
    using keyed::When;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::ignore(), .wrongValue = kWrongValue},
        {
            // The slots are read by the factory (an array of objects) and written here.
            keyed::custom<C>("l")
                .writtenBy([](const C& links, vdl::utils::JsonWriter& writer, const char* key) {
                    writer.key(key);
                    writer.startArray();
                    for (const ChildLink& link : links.links) {
                        writer.startObject();
                        ChildLink::keys().write(link, writer);
                        writer.endObject();
                    }
                    writer.endArray();
                })
                .comparedBy([](const keyed::Key<C>&, const C& a, const C& b) {
                    if (a.links.size() != b.links.size())
                        return false;
                    for (size_t i = 0; i < a.links.size(); ++i)
                        if (!ChildLink::keys().equals(a.links[i], b.links[i]))
                            return false;
                    return true;
                }),
            keyed::lookup<&C::formation>("fl", &findLayout, &layoutName)
                .unknown(keyed::ignore())
                .writeWhen(When::NotDefault),
            keyed::field<&C::transport>("tr").oneIsTrue(keyed::One::Exactly).writeWhen(When::NotDefault),
            keyed::field<&C::lmou>("lmou").oneIsTrue(keyed::One::Exactly).writeWhen(When::NotDefault),
            keyed::field<&C::linked>("lc").writeWhen(When::NotDefault),
            keyed::field<&C::cv>("cv").writeWhen(When::NotDefault),
            keyed::lookup<&C::transporter>("trs", &findTransporter, &transporterName)
                .unknown(keyed::ignore())
                .writeWhen(When::NotDefault),
            keyed::field<&C::dropOff>("do").writeWhen(When::NotDefault),
            keyed::field<&C::leader>("leader").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
