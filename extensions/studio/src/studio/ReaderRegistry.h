// The reader names the scene loader and the layout serializer file with the object factory, each
// with the creator that returns that reader's one instance.
#pragma once

#include <span>

#include "base/ObjectFactory.h"

namespace studio {

struct ReaderRecord {
    const char* name;
    ax::ObjectFactory::Instance creator;
};

// Every reader this library has, in the loader's order of registration.
std::span<const ReaderRecord> readerRecords();

// Files the widget classes and every reader with the object factory; a name filed already keeps
// its creator. Called again after a director's reset, which empties the factory.
void registerReaderClasses();

}  // namespace studio
