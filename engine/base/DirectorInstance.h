// For engine/base's own sources only: the director without making one, for code that may run
// after the director's end (a scene released late must not bring a new director to life).
#pragma once

namespace ax {

class Director;

namespace detail {

// The director if one exists (also while it is being destroyed), otherwise null.
Director* existingDirector();

}  // namespace detail
}  // namespace ax
