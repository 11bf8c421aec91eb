// ax::DictMaker: builds a ValueMap or ValueVector from the events of a property-list document.
//
// Understands the eight elements dict, array, key, string, integer, real, true and false; any
// other element (plist, date, data, unknown names) gives no value, and attributes are ignored.
// One maker reads one document; the entry points are FileUtils::getValueMapFromFile & co.
#pragma once

#include <cstdint>
#include <deque>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"
#include "platform/SAXDelegator.h"
#include "platform/SAXParser.h"

namespace ax {

class DictMaker : public SAXDelegator {
public:
  // What the reading entry point returns.
  enum class ResultKind : int32_t { Dict = 1, Array = 2 };
  // What the element being read is.
  enum class State : int32_t { None = 0, Key = 1, Dict = 2, Int = 3, Real = 4, String = 5, Array = 6 };

  explicit DictMaker(ResultKind kind) : _resultKind(kind) {}

  // Parses the file (a full path) in KeepSpace mode. False when it is missing, empty or
  // malformed; `parser` tells which and where. What was read before an error stays.
  bool parseFile(std::string_view fullPath, SAXParser& parser);
  // The same from text in memory (the caller's bytes are not modified).
  bool parseData(const char* data, size_t size, SAXParser& parser);

  const ValueMap& getRootDict() const { return _rootDict; }
  ValueMap& getRootDict() { return _rootDict; }
  const ValueVector& getRootArray() const { return _rootArray; }
  ValueVector& getRootArray() { return _rootArray; }

  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  void textHandler(void* ctx, const char* s, size_t len) override;
  void blankTextHandler(void* ctx, const char* s, size_t len) override;

private:
  // Sets up a dictionary the maker is about to fill.
  void prepare(ValueMap& dict);
  // Stores a finished value in the innermost container; dropped when there is none.
  void store(Value&& value);
  // map[_currentKey] = value (inserting or replacing); returns the stored value.
  Value& replaceEntry(ValueMap& map, Value&& value);

  template <typename T>
  using Stack = std::stack<T, std::deque<T>>;

  ResultKind _resultKind;
  ValueMap _rootDict;
  ValueVector _rootArray;
  std::string _currentKey;
  std::string _currentValue;
  State _state = State::None;
  // Inner containers live inside Values already stored in their parents; a Value keeps its
  // map or vector on the heap, so these pointers stay valid while the parents grow.
  ValueMap* _currentDict = nullptr;
  ValueVector* _currentArray = nullptr;
  Stack<ValueMap*> _dictStack;
  Stack<ValueVector*> _arrayStack;
  Stack<State> _stateStack;
  static constexpr float kMaxLoadFactor = 0.75f;
  static constexpr std::size_t kMaxSizeHint = 16;
  // Entries of the last dictionary closed at each nesting depth.
  std::vector<std::size_t> _sizeHints;
  // Containers replaced during the parse, kept so that no pointer above dangles.
  std::vector<Value> _retired;
};

}  // namespace ax
