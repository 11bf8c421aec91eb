// ax::SAXParser: reads XML through the engine's own parser and reports it to a delegator.
//
//   MyReader reader;                  // an ax::SAXDelegator
//   ax::SAXParser parser;
//   parser.setDelegator(&reader);
//   bool ok = parser.parse("maps/level.tmx", ax::SAXParser::ParseMode::TrimSpace);
//
// A malformed document stops the parse at the error: the events delivered before it stay
// delivered and parse returns false. The parser itself logs nothing; getLastError tells the
// caller what went wrong and where, so each reader can word its own message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SAXDelegator.h"

namespace ax {

class SAXParser {
public:
  // How character data is delivered. In every mode a whitespace-only run between two pieces of
  // markup gives no text, and attribute values are never changed.
  enum class ParseMode : int32_t {
    KeepSpace = 0,      // text as it stands, with leading and trailing whitespace
    CollapseSpace = 1,  // leading whitespace dropped, whitespace runs become one space; &nbsp; &emsp;
    TrimSpace = 2,      // leading and trailing whitespace dropped
  };

  SAXParser() = default;

  // Always true; the text is taken as UTF-8 whatever the encoding name.
  bool init(const char* encoding);
  // Sets the receiver of the events (not owned).
  void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

  // Reads the file (resolved through the search paths) and parses it; false for an empty or
  // missing file and for malformed XML.
  bool parse(std::string_view filename, ParseMode mode);
  // Parses a private copy of the bytes; false for null data, a zero length or malformed XML.
  bool parse(const char* data, size_t length, ParseMode mode);
  // Parses the caller's buffer, writing terminators and translated text into it.
  bool parseInPlace(char* data, size_t length, ParseMode mode);

  SAXDelegator* getDelegator() const { return _delegator; }

  // Why the last parse failed: empty message after a success. For malformed XML, line and
  // column count from 1 (column in bytes) and locate the byte where the error was found; they
  // are 0 when nothing was parsed (no data, no delegator).
  struct Error {
    std::string message;
    size_t offset = 0;  // bytes from the start of the document
    int line = 0;
    int column = 0;

    bool isMalformed() const { return line > 0; }
  };
  const Error& getLastError() const { return _lastError; }

private:
  bool run(char* data, size_t length, ParseMode mode);

  SAXDelegator* _delegator = nullptr;
  Error _lastError;
};

}  // namespace ax
