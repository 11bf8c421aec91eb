// The desktop keyboard's keys as the engine numbers them: SDL key codes (the key's meaning on the
// user's layout, unshifted) to the engine's key codes 1..165. Both shift, ctrl and alt keys give
// the plain modifier code (12, 14, 16), which is the one shortcuts test; the "super" keys give
// "hyper" (19), shown to the user as "cmd". Letters give the small letters: shift is a modifier
// of its own. Return and the keypad's enter both give "enter" (164), the key the console runs its
// line with and the battle screen's bindings name; "return" (10) and "kp enter" (35) never come.
#pragma once

#include <cstdint>

namespace ax {

// The engine key code of an SDL key code; 0 for a key the engine has no code for.
int32_t engineKeyCodeForSdlKey(int32_t sdlKey);

// Whether the key's press also types text (space and the printable characters, 59..157).
bool engineKeyTypesText(int32_t engineCode);

}  // namespace ax
