// ax::SAXParser: the bridge (SAX2Hander) from inplace_xml's events to a delegator's handlers.
#include "platform/SAXParser.h"

#include <climits>
#include <string>
#include <vector>

#include "base/Data.h"
#include "platform/FileUtils.h"
#include "platform/InplaceXmlParser.h"
#include "platform/InplaceXmlParserRun.h"

namespace ax {

// Receives the parse's events by direct calls and hands them to the delegator; collects a start
// tag's attributes so the delegator sees the element with all of them.
class SAX2Hander {
public:
  explicit SAX2Hander(SAXParser* parser) : context(parser) {
    attributes.reserve(64);
  }

  void on_start_element(char* name, size_t length) {
    elementName = name;
    elementNameLength = length;
  }
  void on_attribute(char* name, size_t, char* value, size_t) {
    attributes.push_back(name);
    attributes.push_back(value);
  }
  void on_end_attributes() {
    SAXDelegator* delegator = context->getDelegator();
    const char* name = elementName ? elementName : "";
    if (attributes.empty()) {
      const char* none[] = {nullptr};
      delegator->startElement(context, name, none);
      return;
    }
    attributes.push_back(nullptr);
    delegator->startElement(context, name, attributes.data());
    attributes.clear();
  }
  void on_end_element(char* name, size_t) { context->getDelegator()->endElement(context, name); }
  void on_text(char* text, size_t length) { context->getDelegator()->textHandler(context, text, length); }
  bool wants_blank_text() const { return true; }
  void on_blank_text(const char* text, size_t length) { context->getDelegator()->blankTextHandler(context, text, length); }

private:
  // The delegator is asked for at every event: one may hand the rest of the document to another.
  SAXParser* context;
  const char* elementName = nullptr;
  size_t elementNameLength = 0;
  std::vector<const char*> attributes;
};

namespace {

// Line and column (from 1) of the error's offset within the document text.
void locate(const char* text, SAXParser::Error& error) {
  error.line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < error.offset; ++i) {
    if (text[i] == '\n') {
      ++error.line;
      lineStart = i + 1;
    }
  }
  error.column = int(error.offset - lineStart) + 1;
}

}  // namespace

bool SAXParser::init(const char* /*encoding*/) { return true; }

bool SAXParser::parse(std::string_view filename, ParseMode mode) {
  FileUtils* files = FileUtils::getInstance();
  Data data = files->getDataFromFile(filename);
  if (data.getSize() <= 0) {
    _lastError = {"no data", 0, 0, 0};
    return false;
  }
  if (run(reinterpret_cast<char*>(data.getBytes()), size_t(data.getSize()), mode)) return true;
  // The buffer now holds terminators over delimiters: locate the error in a fresh read.
  Data original = files->getDataFromFile(filename);
  if (size_t(original.getSize()) >= _lastError.offset)
    locate(reinterpret_cast<const char*>(original.getBytes()), _lastError);
  return false;
}

bool SAXParser::parse(const char* data, size_t length, ParseMode mode) {
  if (data == nullptr || length == 0) {
    _lastError = {"no data", 0, 0, 0};
    return false;
  }
  std::string copy(data, length);
  if (run(copy.data(), copy.size(), mode)) return true;
  locate(data, _lastError);
  return false;
}

bool SAXParser::parseInPlace(char* data, size_t length, ParseMode mode) {
  if (run(data, length, mode)) return true;
  // Close enough: a terminator may have replaced a line feed before the error.
  locate(data, _lastError);
  return false;
}

bool SAXParser::run(char* data, size_t length, ParseMode mode) {
  _lastError = {};
  if (length > size_t(INT_MAX)) {
    _lastError = {"document too large", 0, 0, 0};
    return false;
  }
  if (_delegator == nullptr) {
    _lastError = {"no delegator", 0, 0, 0};
    return false;
  }
  SAX2Hander handler(this);
  inplace_xml::sax_parser parser(nullptr);
  try {
    switch (mode) {
      case ParseMode::KeepSpace:
        parser.parse<inplace_xml::space_mode::keep>(handler, data, int(length));
        break;
      case ParseMode::CollapseSpace:
        parser.parse<inplace_xml::space_mode::collapse>(handler, data, int(length));
        break;
      case ParseMode::TrimSpace:
        parser.parse<inplace_xml::space_mode::trim>(handler, data, int(length));
        break;
      default:
        break;  // an unknown mode parses nothing
    }
  } catch (const inplace_xml::parse_error& error) {
    _lastError.message = error.what();
    _lastError.offset = size_t(error.where() - data);
    return false;
  }
  return true;
}

}  // namespace ax
