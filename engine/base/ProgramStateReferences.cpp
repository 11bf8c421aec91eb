#include "base/ProgramStateReferences.h"

#include <atomic>

namespace ax {

namespace {
// Program states may be made on loader threads while nodes draw on the main thread.
std::atomic<ProgramStateReferences::Function> retainFunction{nullptr};
std::atomic<ProgramStateReferences::Function> releaseFunction{nullptr};
}  // namespace

void ProgramStateReferences::install(Function retain, Function release) {
    retainFunction.store(retain, std::memory_order_release);
    releaseFunction.store(release, std::memory_order_release);
}

void ProgramStateReferences::retain(backend::ProgramState* state) {
    if (state != nullptr) {
        retainFunction.load(std::memory_order_acquire)(state);
    }
}

void ProgramStateReferences::release(backend::ProgramState* state) {
    if (state != nullptr) {
        releaseFunction.load(std::memory_order_acquire)(state);
    }
}

}  // namespace ax
