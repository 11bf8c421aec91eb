#pragma once

namespace ax::detail {

// The last step of every `create`: hand an initialised object to the autorelease pool, or
// destroy it when its initialisation failed (null is returned then).
template <class T>
T* autoreleaseIf(T* object, bool initialised)
{
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace ax::detail
