/*
 * Drops the process-wide particle effect state in one call and registers that call with the
 * director under its ParticleEffects slot.
 */
#include "particle3d/FxCaches.h"

#include "base/Director.h"
#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxEventHandlers.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxObservers.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxScriptCompiler.h"
#include "particle3d/FxScriptTranslator.h"

namespace ax {

void purgeFxCaches() {
    FxParticleSystem3D::purgeLoadedMaterialFolders();
    FxMaterialCache::destroyInstance();
    FxScriptCompiler::destroyInstance();
    FxTranslateManager::destroyInstance();
    FxEventHandlerManager::destroyInstance();
    FxObserverManager::destroyInstance();
    FxAffectorManager::destroyInstance();
}

// Hands over only the function's address, so repeated calls pass the same hook and create no
// cache.
void installFxCachePurge() { Director::setCachePurge(Director::SceneGraphCache::ParticleEffects, &purgeFxCaches); }

}  // namespace ax
