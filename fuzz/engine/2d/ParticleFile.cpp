// The particle file reader on arbitrary bytes, then a few steps of the systems it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "2d/ParticleSystemQuad.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "platform/FileUtils.h"
#include "renderer/StandardRenderServices.h"

namespace {
// Runs during static initialisation, before the first input; the value exists only to have the
// initialiser run.
[[maybe_unused]] const bool fuzz_particle_services = [] {
  ax::StandardRenderServices::install();
  return true;
}();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs above 1 MiB are skipped, which also keeps the size within an int for the call below.
  if (size > (1u << 20)) return 0;
  bool complete = false;
  const ax::ValueMap dictionary =
      ax::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data), int(size), &complete);
  if (ax::ParticleSystemQuad* system = ax::ParticleSystemQuad::create(dictionary)) {
    if (system->getTotalParticles() < 1 || system->getTotalParticles() > ax::ParticleSystem::kMaxParticles) std::abort();
    // Eight steps of 0.125 make one simulated second.
    for (int step = 0; step < 8; ++step) system->update(0.125f);
    if (system->getParticleCount() > system->getTotalParticles()) std::abort();
  }
  // No main loop drains the pool here, so each input releases its own autoreleased objects.
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
