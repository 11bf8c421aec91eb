// The inplace_xml parser's scan, as a template over the receiver of its events: the parser's own
// std::function callbacks go through it, and a reader that names its receiver's type gets the
// events as direct calls. Include only where a parse is instantiated.
//
// Invariant that keeps every scan in bounds: the buffer's last byte is replaced by 0 before
// the scan starts, and every loop stops at a 0 byte (an embedded 0 ends the data early). No
// pointer is ever advanced past a byte that has not been checked to be non-zero, so no length
// tests are needed. The byte that was overwritten is looked at once, by the end-of-data rule:
// a document normally ends with the ">" of its root end tag, which the scan sees as the 0.
//
// Character classes are 256-entry tables; the text mode is a template parameter so no mode
// test runs per byte. Entity translation only ever shrinks the text, so it is done in place
// with a write pointer trailing the read pointer.
#pragma once

#include "platform/InplaceXmlParser.h"

#include <array>
#include <cstdint>
#include <string>

namespace inplace_xml {
namespace detail {

enum : uint8_t {
  kSpace = 1,       // tab, line feed, carriage return, space
  kElementName = 2, // not 0, whitespace, / > ?
  kAttrName = 4,    // not 0, whitespace, ! / < = > ?
  kTextStop = 8,    // ends the quick scan of character data: 0 < &
  kTextStopWs = 16, // ... and whitespace (collapsing mode)
  kAttrStop1 = 32,  // ends the quick scan of a '-quoted value: 0 ' &
  kAttrStop2 = 64,  // ends the quick scan of a "-quoted value: 0 " &
};

constexpr std::array<uint8_t, 256> makeClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool space = c == 9 || c == 10 || c == 13 || c == 32;
    uint8_t f = 0;
    if (space) f |= kSpace;
    if (c != 0 && !space && c != '/' && c != '>' && c != '?') f |= kElementName;
    if (c != 0 && !space && c != '!' && c != '/' && c != '<' && c != '=' && c != '>' && c != '?') f |= kAttrName;
    if (c == 0 || c == '<' || c == '&') f |= kTextStop | kTextStopWs;
    if (space) f |= kTextStopWs;
    if (c == 0 || c == '\'' || c == '&') f |= kAttrStop1;
    if (c == 0 || c == '"' || c == '&') f |= kAttrStop2;
    t[c] = f;
  }
  return t;
}
inline constexpr std::array<uint8_t, 256> kClasses = makeClasses();

// Digit values of character references; 0xFF for non-digits. One table serves both bases.
constexpr std::array<uint8_t, 256> makeDigits() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = 0xFF;
  for (int c = '0'; c <= '9'; ++c) t[c] = uint8_t(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) t[c] = uint8_t(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) t[c] = uint8_t(c - 'A' + 10);
  return t;
}
inline constexpr std::array<uint8_t, 256> kDigits = makeDigits();

inline bool is(char c, uint8_t flag) { return (kClasses[static_cast<unsigned char>(c)] & flag) != 0; }
inline char* skipSpace(char* s) {
  while (is(*s, kSpace)) ++s;
  return s;
}

// s points at "&"; if it begins the named entity `name` (without "&"), returns its length.
inline bool startsWith(const char* s, const char* name) {
  for (; *name; ++s, ++name)
    if (*s != *name) return false;  // also stops at the terminator
  return true;
}

inline constexpr const char* kEndOfData = "unexpected end of data";
inline constexpr const char* kExpectedGt = "expected >";
inline constexpr const char* kExpectedQuote = "expected ' or \"";

}  // namespace detail

template <space_mode Mode, class Handler>
class sax_run {
public:
  sax_run(sax_parser& parser, Handler& handler) : _parser(parser), _cb(handler) {}

  void document(char* buffer, int length) {
    _parser.pendingClose = 0;
    if (length < 1) throw parse_error(detail::kEndOfData, buffer);
    const char last = buffer[length - 1];
    buffer[length - 1] = 0;
    char* s = buffer;
    if (static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF)
      s += 3;
    for (;;) {
      s = detail::skipSpace(s);
      if (*s == '<') {
        s = node(s + 1, 0);
      } else if (*s == 0) {
        break;
      } else {
        throw parse_error("expected <", s);
      }
    }
    if (_parser.pendingClose) {
      _parser.pendingClose = 0;
      if (last != '>') throw parse_error(detail::kExpectedGt, buffer + length - 1);
    } else if (last == '<') {
      throw parse_error("unrecognized tag", buffer + length - 1);
    }
  }

private:
  static char* skipPast(char* s, const char* end) {
    for (; *s; ++s)
      if (detail::startsWith(s, end)) return s + std::char_traits<char>::length(end);
    throw parse_error(detail::kEndOfData, s);
  }

  // s is just after "<".
  char* node(char* s, int depth) {
    if (*s == '?') {
      if ((s[1] | 0x20) == 'x' && (s[2] | 0x20) == 'm' && (s[3] | 0x20) == 'l' && detail::is(s[4], detail::kSpace))
        return skipPast(s + 5, "?>");
      return skipPast(s + 1, "?>");
    }
    if (*s == '!') {
      if (detail::startsWith(s + 1, "[CDATA[")) return skipPast(s + 8, "]]>");
      if (detail::startsWith(s + 1, "DOCTYPE") && detail::is(s[8], detail::kSpace)) return doctype(s + 9);
      if (detail::startsWith(s + 1, "--")) return skipPast(s + 3, "-->");
      return skipPast(s + 1, ">");
    }
    return element(s, depth);
  }

  static char* doctype(char* s) {
    int brackets = 0;
    for (; *s; ++s) {
      if (*s == '[') {
        ++brackets;
      } else if (*s == ']') {
        if (brackets > 0) --brackets;
      } else if (*s == '>' && brackets == 0) {
        return s + 1;
      }
    }
    throw parse_error(detail::kEndOfData, s);
  }

  char* element(char* s, int depth) {
    if (depth >= sax_parser::max_depth) throw parse_error("nesting too deep", s);
    char* name = s;
    while (detail::is(*s, detail::kElementName)) ++s;
    if (s == name) throw parse_error("expected element name", s);
    const size_t nameLength = size_t(s - name);
    char* nameEnd = s;
    s = detail::skipSpace(s);
    char c = *s;
    *nameEnd = 0;
    _cb.on_start_element(name, nameLength);
    if (c != '/' && c != '>') {
      s = attributes(s);
      c = *s;
    }
    _cb.on_end_attributes();
    switch (c) {
      case 0:
        break;  // the data ends inside the start tag: the element ends here
      case '/':
        if (s[1] == '>') {
          s += 2;
        } else if (s[1] == 0) {
          _parser.pendingClose = 1;
          s += 1;
        } else {
          _parser.pendingClose = 1;
          throw parse_error(detail::kExpectedGt, s + 1);
        }
        break;
      case '>':
        s = contents(s + 1, depth);
        break;
      default:
        _parser.pendingClose = 1;
        throw parse_error(detail::kExpectedGt, s);
    }
    _cb.on_end_element(name, nameLength);
    return s;
  }

  char* attributes(char* s) {
    while (detail::is(*s, detail::kAttrName)) {
      char* name = s;
      while (detail::is(*s, detail::kAttrName)) ++s;
      const size_t nameLength = size_t(s - name);
      char* nameEnd = s;
      s = detail::skipSpace(s);
      if (*s != '=') throw parse_error("expected =", s);
      *nameEnd = 0;
      s = detail::skipSpace(s + 1);
      const char quote = *s;
      if (quote != '\'' && quote != '"') throw parse_error(detail::kExpectedQuote, s);
      char* value = ++s;
      char* end = quote == '"' ? translate<detail::kAttrStop2, false>(s, '"') : translate<detail::kAttrStop1, false>(s, '\'');
      if (*s != quote) throw parse_error(detail::kExpectedQuote, s);
      *end = 0;
      ++s;
      _cb.on_attribute(name, nameLength, value, size_t(end - value));
      s = detail::skipSpace(s);
    }
    return s;
  }

  char* contents(char* s, int depth) {
    for (;;) {
      char* mark = s;
      s = detail::skipSpace(s);
      if constexpr (Mode == space_mode::keep) {
        if (s != mark && *s == '<' && _cb.wants_blank_text()) _cb.on_blank_text(mark, size_t(s - mark));
      }
      if (*s == '<') {
        if (s[1] == '/') {
          s += 2;
          while (detail::is(*s, detail::kElementName)) ++s;
          s = detail::skipSpace(s);
          if (*s == '>') return s + 1;
          _parser.pendingClose = 1;
          if (*s == 0) return s;
          throw parse_error(detail::kExpectedGt, s);
        }
        s = node(s + 1, depth + 1);
        continue;
      }
      if (*s == 0) throw parse_error(detail::kEndOfData, s);
      char* start = Mode == space_mode::keep ? mark : s;
      char* end = Mode == space_mode::collapse ? translate<detail::kTextStopWs, true>(s, '<')
                                               : translate<detail::kTextStop, false>(s, '<');
      if constexpr (Mode == space_mode::trim) {
        while (end > start && detail::is(end[-1], detail::kSpace)) --end;
      }
      const char terminator = *s;
      *end = 0;
      _cb.on_text(start, size_t(end - start));
      if (terminator == 0) throw parse_error(detail::kEndOfData, s);
      *s = terminator;  // the 0 may have landed on the "<" that follows the text
    }
  }

  // Translates references (and, for collapsing text, whitespace runs) from s up to the
  // terminator or the 0, leaving s on it. Returns the end of the translated text.
  template <uint8_t Stop, bool CollapseText>
  static char* translate(char*& s, char terminator) {
    while (!detail::is(*s, Stop)) ++s;  // quick pass: nothing to change yet
    char* w = s;
    for (;;) {
      const char c = *s;
      if (c == terminator || c == 0) return w;
      if (c == '&') {
        s = reference(s, w);
      } else if (CollapseText && detail::is(c, detail::kSpace)) {
        *w++ = ' ';
        do ++s;
        while (detail::is(*s, detail::kSpace));
      } else {
        *w++ = *s++;
      }
    }
  }

  // s points at "&"; writes the translation at w and returns the read position after it.
  static char* reference(char* s, char*& w) {
    switch (s[1]) {
      case 'a':
        if (detail::startsWith(s + 2, "mp;")) return put(w, '&'), s + 5;
        if (detail::startsWith(s + 2, "pos;")) return put(w, '\''), s + 6;
        break;
      case 'g':
        if (detail::startsWith(s + 2, "t;")) return put(w, '>'), s + 4;
        break;
      case 'l':
        if (detail::startsWith(s + 2, "t;")) return put(w, '<'), s + 4;
        break;
      case 'q':
        if (detail::startsWith(s + 2, "uot;")) return put(w, '"'), s + 6;
        break;
      case 'n':
        if (Mode == space_mode::collapse && detail::startsWith(s + 2, "bsp;")) return put(w, ' '), s + 6;
        break;
      case 'e':
        if (Mode == space_mode::collapse && detail::startsWith(s + 2, "msp;")) return put(w, ' '), put(w, ' '), s + 6;
        break;
      case '#':
        return numeric(s, w);
      default:
        break;
    }
    put(w, '&');  // not a reference we know: copied as it stands
    return s + 1;
  }

  static void put(char*& w, char c) { *w++ = c; }

  static char* numeric(char* s, char*& w) {
    const bool hex = s[2] == 'x';
    char* p = s + (hex ? 3 : 2);
    const uint32_t base = hex ? 16 : 10;
    uint32_t value = 0;
    for (uint8_t d; (d = detail::kDigits[static_cast<unsigned char>(*p)]) != 0xFF; ++p) {
      value = value * base + d;
      if (value > 0x10FFFF) value = 0x110000;  // saturate: stays invalid, never wraps
    }
    if (value > 0x10FFFF) throw parse_error("invalid numeric character entity", s);
    if (*p != ';') throw parse_error("expected ;", p);
    // UTF-8 is never longer than the reference it replaces ("&#;" is already 3 bytes).
    if (value < 0x80) {
      put(w, char(value));
    } else if (value < 0x800) {
      put(w, char(0xC0 | (value >> 6)));
      put(w, char(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
      put(w, char(0xE0 | (value >> 12)));
      put(w, char(0x80 | ((value >> 6) & 0x3F)));
      put(w, char(0x80 | (value & 0x3F)));
    } else {
      put(w, char(0xF0 | (value >> 18)));
      put(w, char(0x80 | ((value >> 12) & 0x3F)));
      put(w, char(0x80 | ((value >> 6) & 0x3F)));
      put(w, char(0x80 | (value & 0x3F)));
    }
    return p + 1;
  }

  sax_parser& _parser;
  Handler& _cb;
};

template <space_mode Mode, class Handler>
void sax_parser::parse(Handler& handler, char* buffer, int length) {
  sax_run<Mode, Handler>(*this, handler).document(buffer, length);
}

}  // namespace inplace_xml
