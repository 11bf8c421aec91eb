// The process-wide state of the 3D particle effects: compiled scripts, materials, the material
// folders already walked and the translators. One purge forgets it all; tests call it, and the
// director's reset does through the hook the caches install when first made.
#pragma once

namespace ax {

// Deletes every process-wide cache of the particle effects; each is made again on next use.
void purgeFxCaches();
// Gives the director's reset the purge above (cheap; called whenever a cache is made).
void installFxCachePurge();

}  // namespace ax
