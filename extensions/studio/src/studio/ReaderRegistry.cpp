#include "studio/ReaderRegistry.h"

#include "studio/NodeReader.h"
#include "studio/SpriteReaders.h"

namespace studio {

std::span<const ReaderRecord> readerRecords() {
    static const ReaderRecord records[] = {
        {"NodeReader", &NodeReader::createInstance},
        {"SingleNodeReader", &SingleNodeReader::createInstance},
        {"SpriteReader", &SpriteReader::createInstance},
        {"ParticleReader", &ParticleReader::createInstance},
        {"GameMapReader", &GameMapReader::createInstance},
    };
    return records;
}

}  // namespace studio
