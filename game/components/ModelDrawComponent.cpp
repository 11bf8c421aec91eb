/*
 * Ties the drawn model to its saved name and defines when two such components are equal. Reading
 * resolves the name through the factory, and writing takes it back from the model's specification.
 */
#include "components/ModelDrawComponent.h"

#include "art/ModelResources.h"
#include "components/KeyedValue.h"
#include "components/ModelDrawComponentFactory.h"
#include "staticmodel/ModelSpec.h"

namespace components {

namespace {

const art::ModelResources* findModel(keyed::ReadContext& context, std::string_view name)
{
    return context.factory<ModelDrawComponentFactory>().findModel(std::string(name));
}

std::string_view modelName(const art::ModelResources* model)
{
    // The view refers to the name held by the specification and makes no copy; a missing model
    // gives an empty view.
    return model == nullptr ? std::string_view() : std::string_view(model->spec().name);
}

} // namespace

const keyed::Table<ModelDrawComponent>& ModelDrawComponent::keys()
{
    using C = ModelDrawComponent;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("ModelDrawComponent: Unrecognised key '{}'"),
            .wrongValue = {.onBool = keyed::ignore(),
                .onString = keyed::report("ModelDrawComponent: Did not expect a string after key {state}")}},
        {
            keyed::lookup<&C::model, art::ModelResources>("s", &findModel, &modelName)
                .unknown(keyed::report("Could not get model resource for {}")),
            keyed::field<&C::visibleInFogOfWar>("vfow").writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

bool ModelDrawComponent::equals(const Component& other) const
{
    if (!KeyedComponent::equals(other))
        return false;
    const auto& o = static_cast<const ModelDrawComponent&>(other);
    // These two flags have no key, so the table's comparison does not cover them. The drawing
    // state, drawn position and walked distance are left out, so components differing only there
    // are equal.
    return changed == o.changed && hidden == o.hidden;
}

} // namespace components
