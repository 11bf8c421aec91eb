// The property-list state machine: a stack of open containers (dict or array), the current key
// and the text of the value element being read.
#include "platform/DictMaker.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ax {
namespace {

// The eight element names the maker understands; anything else is Other.
enum class Element { Key, Real, String, Integer, Dict, Array, True, False, Other };

// Whether `name` is its first letter followed by `tail` (terminator included). Stops at the first
// difference, so it never reads past a shorter name's terminator; unrolled, where a call to strcmp
// per element showed in the profile.
template <std::size_t N>
bool restIs(const char* name, const char (&tail)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (name[1 + i] != tail[i]) return false;
  return true;
}

// One switch on the first letter and one comparison, where a chain of full comparisons was the
// biggest cost of reading a large list after the allocations.
Element classify(const char* name) {
  switch (name[0]) {
    case 'k': return restIs(name, "ey") ? Element::Key : Element::Other;
    case 'r': return restIs(name, "eal") ? Element::Real : Element::Other;
    case 's': return restIs(name, "tring") ? Element::String : Element::Other;
    case 'i': return restIs(name, "nteger") ? Element::Integer : Element::Other;
    case 'd': return restIs(name, "ict") ? Element::Dict : Element::Other;
    case 'a': return restIs(name, "rray") ? Element::Array : Element::Other;
    case 't': return restIs(name, "rue") ? Element::True : Element::Other;
    case 'f': return restIs(name, "alse") ? Element::False : Element::Other;
    default: return Element::Other;
  }
}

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
  const Element element = classify(name);
  if (element == Element::Key) {
    // Every key element starts a new key, so an empty one is the empty key rather than a
    // repeat of the previous key (which would overwrite that key's value).
    _currentKey.clear();
    _state = State::Key;
  } else if (element == Element::Real) {
    _state = State::Real;
  } else if (element == Element::String) {
    _state = State::String;
  } else if (element == Element::Integer) {
    _state = State::Int;
  } else if (element == Element::Dict) {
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
  } else if (element == Element::Array) {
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
  const Element element = classify(name);
  if (element == Element::Dict) {
    if (!_stateStack.empty()) _stateStack.pop();
    if (!_dictStack.empty()) _dictStack.pop();
    if (!_dictStack.empty()) _currentDict = _dictStack.top();
  } else if (element == Element::Array) {
    if (!_stateStack.empty()) _stateStack.pop();
    if (!_arrayStack.empty()) _arrayStack.pop();
    if (!_arrayStack.empty()) _currentArray = _arrayStack.top();
  } else if (element == Element::True) {
    store(Value(true));
  } else if (element == Element::False) {
    store(Value(false));
  } else if (element == Element::String || element == Element::Integer || element == Element::Real) {
    if (element == Element::String) {
      store(Value(_currentValue));
    } else if (element == Element::Integer) {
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
  // One look-up: the value is moved in only when the key is new.
  auto [found, inserted] = map.try_emplace(_currentKey, std::move(value));
  if (inserted) return found.value();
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
