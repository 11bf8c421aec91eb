// The receiver of ax::SAXParser's events.
#pragma once

#include <cstddef>

namespace ax {

// Names, values and texts point into the parse buffer and are valid only during the call.
// `ctx` is the ax::SAXParser running the parse.
class SAXDelegator {
public:
  virtual ~SAXDelegator() = default;

  // A start tag has been read completely. `atts` holds name, value, name, value, ... and ends
  // with a null pointer (an element without attributes gets just the null pointer).
  virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
  // The element has ended; `name` is its own start-tag name.
  virtual void endElement(void* ctx, const char* name) = 0;
  // One run of character data; the text is terminated, but `len` is authoritative.
  virtual void textHandler(void* ctx, const char* s, size_t len) = 0;
  // KeepSpace parses only: a whitespace-only run between two pieces of markup, which
  // textHandler never gets. Most receivers ignore it.
  virtual void blankTextHandler(void* ctx, const char* s, size_t len) {}
};

}  // namespace ax
