/*
 * Translates SDL key codes to engine key codes. Letters and digits are computed from their place
 * in a run of consecutive codes, while the other keys are looked up by binary search in a table
 * sorted at compile time. Nothing here changes at run time.
 */
#include "platform/linux/window/KeyTable.h"

#include <algorithm>
#include <array>
#include <utility>

#include <SDL_keycode.h>

namespace ax {

namespace keytable {

// Every key that is not a letter or a digit, sorted by SDL key code for the search.
constexpr auto kKeys = [] {
  // Rows may be added in any order, since the array takes its size from the list and is sorted
  // below. Several SDL keys may share an engine code, as both shifts do with 12, but an SDL key
  // should appear once: the search would find only its lowest code.
  auto keys = std::to_array<std::pair<int32_t, int32_t>>({
      {SDLK_PAUSE, 1},          {SDLK_SCROLLLOCK, 2},    {SDLK_PRINTSCREEN, 3},   {SDLK_SYSREQ, 4},
      {SDLK_ESCAPE, 6},         {SDLK_BACKSPACE, 7},     {SDLK_TAB, 8},           {SDLK_RETURN, 164},
      {SDLK_CAPSLOCK, 11},      {SDLK_LSHIFT, 12},       {SDLK_RSHIFT, 12},       {SDLK_LCTRL, 14},
      {SDLK_RCTRL, 14},         {SDLK_LALT, 16},         {SDLK_RALT, 16},         {SDLK_APPLICATION, 18},
      {SDLK_MENU, 18},          {SDLK_LGUI, 19},         {SDLK_RGUI, 19},         {SDLK_INSERT, 20},
      {SDLK_HOME, 21},          {SDLK_PAGEUP, 22},       {SDLK_DELETE, 23},       {SDLK_END, 24},
      {SDLK_PAGEDOWN, 25},      {SDLK_LEFT, 26},         {SDLK_RIGHT, 27},        {SDLK_UP, 28},
      {SDLK_DOWN, 29},          {SDLK_NUMLOCKCLEAR, 30}, {SDLK_KP_PLUS, 31},      {SDLK_KP_MINUS, 32},
      {SDLK_KP_MULTIPLY, 33},   {SDLK_KP_DIVIDE, 34},    {SDLK_KP_ENTER, 164},     {SDLK_KP_7, 36},
      {SDLK_KP_8, 37},          {SDLK_KP_9, 38},         {SDLK_KP_4, 39},         {SDLK_KP_5, 40},
      {SDLK_KP_6, 41},          {SDLK_KP_1, 42},         {SDLK_KP_2, 43},         {SDLK_KP_3, 44},
      {SDLK_KP_0, 45},          {SDLK_KP_PERIOD, 46},    {SDLK_F1, 47},           {SDLK_F2, 48},
      {SDLK_F3, 49},            {SDLK_F4, 50},           {SDLK_F5, 51},           {SDLK_F6, 52},
      {SDLK_F7, 53},            {SDLK_F8, 54},           {SDLK_F9, 55},           {SDLK_F10, 56},
      {SDLK_F11, 57},           {SDLK_F12, 58},          {SDLK_SPACE, 59},        {SDLK_EXCLAIM, 60},
      {SDLK_QUOTEDBL, 61},      {SDLK_HASH, 62},         {SDLK_DOLLAR, 63},       {SDLK_PERCENT, 64},
      {SDLK_CARET, 65},         {SDLK_AMPERSAND, 66},    {SDLK_QUOTE, 67},        {SDLK_LEFTPAREN, 68},
      {SDLK_RIGHTPAREN, 69},    {SDLK_ASTERISK, 70},     {SDLK_PLUS, 71},         {SDLK_COMMA, 72},
      {SDLK_MINUS, 73},         {SDLK_PERIOD, 74},       {SDLK_SLASH, 75},        {SDLK_COLON, 86},
      {SDLK_SEMICOLON, 87},     {SDLK_LESS, 88},         {SDLK_EQUALS, 89},       {SDLK_GREATER, 90},
      {SDLK_QUESTION, 91},      {SDLK_AT, 92},           {SDLK_LEFTBRACKET, 119}, {SDLK_BACKSLASH, 120},
      {SDLK_RIGHTBRACKET, 121}, {SDLK_UNDERSCORE, 122},  {SDLK_BACKQUOTE, 123},   {'{', 150},
      {'|', 151},               {'}', 152},              {'~', 153},              {0x20AC, 154},  // euro sign
      {0xA3, 155},              {0xA5, 156},             {0xB7, 157},             {SDLK_AC_SEARCH, 158},
      // The section sign sits where the grave accent does on some layouts, and stands for it.
      {SDLK_AUDIOPLAY, 165},    {0xA7, 123},             {SDLK_KP_EQUALS, 89},    {SDLK_KP_COMMA, 72},
  });
  // Pairs compare by SDL key first, which is the order lower_bound relies on; the rows above are
  // not in that order.
  std::sort(keys.begin(), keys.end());
  return keys;
}();

}  // namespace keytable

int32_t engineKeyCodeForSdlKey(int32_t sdlKey) {
  // Small letters fill 124 to 149, so SDLK_c gives 124 + 2 = 126, and the table goes on at 150
  // with the brace.
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) {
    return 124 + (sdlKey - SDLK_a);
  }
  // Digits fill 76 to 85, between slash (75) and colon (86) in the table: SDLK_7 gives 83.
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) {
    return 76 + (sdlKey - SDLK_0);
  }
  // Engine codes are positive, so a pair with 0 sorts just before the key's own row and the search
  // lands on that row.
  const auto found = std::lower_bound(keytable::kKeys.begin(), keytable::kKeys.end(), std::pair<int32_t, int32_t>{sdlKey, 0});
  // A key without a row, such as F13, lands on the next larger key or the end, hence the test for
  // equality.
  return found != keytable::kKeys.end() && found->first == sdlKey ? found->second : 0;
}

// Keypad digits (36 to 45) and enter (164) fall outside the range, but the keypad's comma and
// equals share 72 and 89 with the main keys and count as text.
bool engineKeyTypesText(int32_t engineCode) { return engineCode >= 59 && engineCode <= 157; }

}  // namespace ax
