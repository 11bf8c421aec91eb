// The property-list state machine: a stack of open containers (dict or array), the current key
// and the text of the value element being read.
#include "platform/DictMaker.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ax {
namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// atoi without its undefined behaviour on overflow: out-of-range numbers saturate.
int toInt(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

}  // namespace

bool DictMaker::parseFile(std::string_view fullPath, SAXParser& parser) {
  parser.setDelegator(this);
  return parser.parse(fullPath, SAXParser::ParseMode::KeepSpace);
}

bool DictMaker::parseData(const char* data, size_t size, SAXParser& parser) {
  parser.setDelegator(this);
  return parser.parse(data, size, SAXParser::ParseMode::KeepSpace);
}

void DictMaker::startElement(void*, const char* name, const char**) {
  if (is(name, "key")) {
    // Every key element starts a new key, so an empty one is the empty key rather than a
    // repeat of the previous key (which would overwrite that key's value).
    _currentKey.clear();
    _state = State::Key;
  } else if (is(name, "real")) {
    _state = State::Real;
  } else if (is(name, "string")) {
    _state = State::String;
  } else if (is(name, "integer")) {
    _state = State::Int;
  } else if (is(name, "dict")) {
    if (_resultKind == ResultKind::Dict && _rootDict.empty()) _currentDict = &_rootDict;
    _state = State::Dict;
    if (!_stateStack.empty()) {
      if (_stateStack.top() == State::Dict) {
        ValueMap* parent = _dictStack.top();
        if (parent != nullptr) {
          _currentDict = &replaceEntry(*parent, Value(ValueMap())).asValueMap();
        } else {
          _currentDict = nullptr;
        }
      } else if (_currentArray != nullptr) {
        _currentArray->emplace_back(ValueMap());
        _currentDict = &_currentArray->back().asValueMap();
      } else {
        _currentDict = nullptr;
      }
    }
    _stateStack.push(State::Dict);
    _dictStack.push(_currentDict);
  } else if (is(name, "array")) {
    _state = State::Array;
    if (_resultKind == ResultKind::Array && _rootArray.empty()) _currentArray = &_rootArray;
    if (!_stateStack.empty()) {
      if (_stateStack.top() == State::Array) {
        ValueVector* parent = _arrayStack.top();
        if (parent != nullptr) {
          parent->emplace_back(ValueVector());
          _currentArray = &parent->back().asValueVector();
        } else {
          _currentArray = nullptr;
        }
      } else if (_currentDict != nullptr) {
        _currentArray = &replaceEntry(*_currentDict, Value(ValueVector())).asValueVector();
      } else {
        _currentArray = nullptr;
      }
    }
    _stateStack.push(State::Array);
    _arrayStack.push(_currentArray);
  } else {
    _state = State::None;
  }
}

void DictMaker::endElement(void*, const char* name) {
  if (is(name, "dict")) {
    if (!_stateStack.empty()) _stateStack.pop();
    if (!_dictStack.empty()) _dictStack.pop();
    if (!_dictStack.empty()) _currentDict = _dictStack.top();
  } else if (is(name, "array")) {
    if (!_stateStack.empty()) _stateStack.pop();
    if (!_arrayStack.empty()) _arrayStack.pop();
    if (!_arrayStack.empty()) _currentArray = _arrayStack.top();
  } else if (is(name, "true")) {
    store(Value(true));
  } else if (is(name, "false")) {
    store(Value(false));
  } else if (is(name, "string") || is(name, "integer") || is(name, "real")) {
    if (name[0] == 's') {
      store(Value(_currentValue));
    } else if (name[0] == 'i') {
      store(Value(toInt(_currentValue)));
    } else {
      store(Value(std::atof(_currentValue.c_str())));
    }
    _currentValue.clear();
  }
  _state = State::None;
}

void DictMaker::store(Value&& value) {
  const State container = _stateStack.empty() ? State::Dict : _stateStack.top();
  if (container == State::Dict) {
    if (_currentDict != nullptr) replaceEntry(*_currentDict, std::move(value));
  } else if (container == State::Array) {
    if (_currentArray != nullptr) _currentArray->push_back(std::move(value));
  }
}

Value& DictMaker::replaceEntry(ValueMap& map, Value&& value) {
  auto found = map.find(_currentKey);
  if (found == map.end()) return map.emplace(_currentKey, std::move(value)).first.value();
  Value& slot = found.value();
  // A replaced container may still be referenced from the stacks (hostile documents can
  // reopen a key): keep it alive until the parse ends. Moving a Value keeps its container's
  // address.
  if (slot.getType() == Value::Type::MAP || slot.getType() == Value::Type::VECTOR) _retired.push_back(std::move(slot));
  slot = std::move(value);
  return slot;
}

void DictMaker::blankTextHandler(void*, const char* s, size_t len) {
  // A key of blanks keeps its blanks; a value of blanks still reads as empty.
  if (_state == State::Key) _currentKey.assign(s, len);
}

void DictMaker::textHandler(void*, const char* s, size_t len) {
  switch (_state) {
    case State::Int:
    case State::Real:
    case State::String:
      _currentValue.append(s, len);
      break;
    case State::Key:
      _currentKey.assign(s, len);
      break;
    default:
      break;
  }
}

}  // namespace ax
