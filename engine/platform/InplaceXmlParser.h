// inplace_xml: the engine's own in-place SAX parser for XML.
//
// Non-validating and fast: the whole document sits in one writable buffer, names, values and
// texts are handed out as pointers into that buffer (terminated by 0 bytes written over the
// delimiters) and entity references are translated where they lie. No namespaces, no DTD;
// comments, processing instructions, the XML declaration, DOCTYPE and CDATA are skipped.
// Errors are thrown as inplace_xml::parse_error. ax::SAXParser is the engine-facing wrapper.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace inplace_xml {

// How character data is delivered; one compiled copy of the parser per mode.
enum class space_mode : int {
  keep = 0,      // as it stands, leading and trailing whitespace included
  collapse = 1,  // leading whitespace dropped, runs of whitespace become one space; &nbsp; &emsp;
  trim = 2,      // leading and trailing whitespace dropped
};

// Malformed input. `what` is one of the parser's fixed messages; `where` points into the buffer.
class parse_error : public std::exception {
public:
  parse_error(const char* message, const char* where) noexcept : _message(message), _where(where) {}
  const char* what() const noexcept override { return _message; }
  const char* where() const noexcept { return _where; }

private:
  const char* _message;
  const char* _where;
};

// The receiver of one parse. Names, values and texts are writable, terminated, and valid only
// during the call; the length is authoritative (a translated "&#0;" yields a zero byte).
struct sax_callbacks {
  std::function<void(char* name, size_t length)> on_start_element;
  std::function<void(char* name, size_t nameLength, char* value, size_t valueLength)> on_attribute;
  std::function<void()> on_end_attributes;
  std::function<void(char* name, size_t length)> on_end_element;
  std::function<void(char* text, size_t length)> on_text;
  // Keep mode only, optional: a whitespace-only run that on_text does not get, because it lies
  // between two pieces of markup. It points into the buffer and is not terminated.
  std::function<void(const char* text, size_t length)> on_blank_text;
};

class sax_parser {
public:
  // Deepest element nesting accepted; deeper documents fail with "nesting too deep" instead of
  // exhausting the stack.
  static constexpr int max_depth = 2048;

  explicit sax_parser(sax_callbacks* callbacks) : _callbacks(callbacks) {}

  // Parses buffer[0, length) in place, calling the callbacks in document order. The buffer's
  // last byte is replaced by the terminator, so a document needs at least one byte; a length
  // below 1 fails with "unexpected end of data". Throws parse_error.
  template <space_mode Mode>
  void parse(char* buffer, int length);

  // The same parse delivering the events to `handler` by direct calls: its members
  // on_start_element, on_attribute, on_end_attributes, on_end_element, on_text and on_blank_text
  // take sax_callbacks' arguments, and wants_blank_text() tells whether it takes blank runs.
  // Defined in platform/InplaceXmlParserRun.h; the callbacks given at construction are not used.
  template <space_mode Mode, class Handler>
  void parse(Handler& handler, char* buffer, int length);

private:
  template <space_mode Mode, class Handler>
  friend class sax_run;

  sax_callbacks* _callbacks;
  int pendingClose = 0;
};

extern template void sax_parser::parse<space_mode::keep>(char*, int);
extern template void sax_parser::parse<space_mode::collapse>(char*, int);
extern template void sax_parser::parse<space_mode::trim>(char*, int);

}  // namespace inplace_xml
