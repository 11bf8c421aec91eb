// inplace_xml parser: the std::function callbacks, as a receiver of the scan in InplaceXmlParserRun.h.
#include "platform/InplaceXmlParser.h"

#include "platform/InplaceXmlParserRun.h"

namespace inplace_xml {
namespace inplace_xml_parser {

// Forwards each event to its callback; a missing blank-text callback is never called.
struct function_calls {
  sax_callbacks& cb;

  void on_start_element(char* name, size_t length) { cb.on_start_element(name, length); }
  void on_attribute(char* name, size_t nameLength, char* value, size_t valueLength) {
    cb.on_attribute(name, nameLength, value, valueLength);
  }
  void on_end_attributes() { cb.on_end_attributes(); }
  void on_end_element(char* name, size_t length) { cb.on_end_element(name, length); }
  void on_text(char* text, size_t length) { cb.on_text(text, length); }
  bool wants_blank_text() const { return bool(cb.on_blank_text); }
  void on_blank_text(const char* text, size_t length) { cb.on_blank_text(text, length); }
};

}  // namespace inplace_xml_parser

template <space_mode Mode>
void sax_parser::parse(char* buffer, int length) {
  inplace_xml_parser::function_calls calls{*_callbacks};
  parse<Mode>(calls, buffer, length);
}

template void sax_parser::parse<space_mode::keep>(char*, int);
template void sax_parser::parse<space_mode::collapse>(char*, int);
template void sax_parser::parse<space_mode::trim>(char*, int);

}  // namespace inplace_xml
