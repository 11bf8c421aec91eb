// The enumerations of morphing: what kind of change, when it is locked, and the formations a
// unit can be put into.
#pragma once

#include "staticmodel/NameTable.h"

#include <cstdint>

namespace components {

// The kind of change a morph makes.
enum class MorphType : int32_t { Mount, Dismount, Formation, MergeUnmerge, Move, Scripting };
inline constexpr staticmodel::NameTable<MorphType, 6> morphTypeNames{"[Unknown MorphType]",
    {"Mount", "Dismount", "Formation", "MergeUnmerge", "Move", "Scripting"}};

// When a morph is locked.
enum class MorphLock : int32_t { Never, OnTurnEnd, Locked };
inline constexpr staticmodel::NameTable<MorphLock, 3> morphLockNames{"[Unknown MorphLock]",
    {"Never", "OnTurnEnd", "Locked"}};

// A formation to morph to; Standard (0) also means none.
enum class MorphTo : int32_t {
    Standard, Unformed, Column, Line, WithLeader, WithoutLeader, PostAttack, Scripting,
    WithArtillery, WithoutArtillery, Square, OpenOrder
};
inline constexpr staticmodel::NameTable<MorphTo, 12> morphToNames{"[Unknown MorphTo]",
    {"Standard", "Unformed", "Column", "Line", "WithLeader", "WithoutLeader", "PostAttack", "Scripting",
        "WithArtillery", "WithoutArtillery", "Square", "OpenOrder"}};

} // namespace components
