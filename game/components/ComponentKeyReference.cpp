/*
 * Builds the Markdown reference of component keys from the tables the factories read with, so the
 * page follows a change of keys by itself. It walks the component types, asks the set for each
 * factory and turns the factory's table into one section. The page is returned as a string;
 * writing it out is left to the caller.
 */
#include "components/ComponentKeyReference.h"

#include "components/ComponentFactorySet.h"
#include "components/KeyedValue.h"
#include "utils/ReferencePage.h"

namespace components {

namespace {

// What a key that is not in the table meets: refused, or passed over with a warning.
const char* referenceUnknownKeyAnswer(const keyed::Refusal& refusal)
{
    // Every kind other than Ignore is described as a refusal, so a new kind that lets the file
    // load needs its own wording here.
    return refusal.kind == keyed::Refusal::Kind::Ignore ? "passed over, with a warning" : "refused (the file does not load)";
}

} // namespace

std::string componentKeyReferencePage(const ComponentFactorySet& factories)
{
    using vdl::utils::markdownCell;
    std::string page = vdl::utils::generatedPageHeader("The keys of the components",
        "the tables its component readers use (the `keys()` table of\n"
        "each component in game/components/, the ranges of game/utils/FieldRange.h)");
    page +=
        "A blueprint's `components` object, an entity of a state's `entities` list and a spawnable\n"
        "template name components by the names below (`blueprints-and-states.md` shows the files). A\n"
        "name not listed refuses the file (\"Unrecognised factory code\"). A component whose keys are\n"
        "listed is an object of those keys; a key not listed is refused, or, for the components that say\n"
        "so, passed over with a warning naming the file, the key and the nearest listed key (and\n"
        "`vandrel --check-mod` exits 1). A number outside a key's numbers refuses the file, naming the key\n"
        "and its numbers. A default is what an absent key stands for in a new component; in a blueprint\n"
        "that names a parent, an absent component is the parent's.\n";
    for (size_t index = 0; index < kComponentTypeCount; ++index) {
        const auto type = static_cast<ComponentType>(index);
        const ComponentFactory* factory = factories.find(type);
        // A type without a factory gets no section, which agrees with the text above: a name not
        // listed refuses the file.
        if (factory == nullptr)
            continue;
        page += "\n## " + std::string(componentTypeName(type)) + "\n\n";
        const keyed::TableBase* table = factory->keyTable();
        // A factory with its own reader has no table, so the section ends here, before the table
        // is used below.
        if (table == nullptr) {
            page += "Read by a reader of its own (a list, an array or a bare value): the sample blueprints and\n"
                    "states show its form.\n";
            continue;
        }
        // The answer belongs to the table as a whole, not to a key, so it stands once above the
        // rows.
        page += std::string("An unknown key is ") + referenceUnknownKeyAnswer(table->messages().unknownKey) + ".\n\n";
        page += "| key | form | numbers | default |\n|---|---|---|---|\n";
        // One row per key, in table order; the "st" key of CloseWeapon gives a row starting with
        // its name in backquotes. The name goes in as it stands, while the other three cells pass
        // through markdownCell.
        for (size_t i = 0; i < table->size(); ++i) {
            const keyed::KeyBase& key = table->keyAt(i);
            page += "| `" + std::string(key.name) + "` | " + markdownCell(keyed::formOf(key)) + " | " +
                markdownCell(keyed::numbersTaken(key)) + " | " + markdownCell(keyed::defaultOf(key)) + " |\n";
        }
    }
    return page;
}

} // namespace components
