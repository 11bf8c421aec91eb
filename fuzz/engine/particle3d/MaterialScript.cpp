// A material script of arbitrary bytes loaded into the material cache, then each material looked up.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../../FuzzFiles.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxScriptCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::string file = vdl::fuzz::privateFolder("material-script") + "input.material";
    vdl::fuzz::writeWholeFile(file, data, size);
    auto* cache = ax::FxMaterialCache::getInstance();
    if (cache->loadMaterials(file)) {
        // A second load of the same file translates nothing more.
        if (!cache->loadMaterials(file)) std::abort();
    }
    if (const ax::FxMaterial* material = cache->getMaterial("fuzz")) {
        if (material->wrapMode < 0 || material->wrapMode > 2) std::abort();
    }
    ax::FxScriptCompiler::destroyInstance();
    ax::FxMaterialCache::destroyInstance();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
