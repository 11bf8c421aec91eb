// The property-list state machine: a stack of open containers (dict or array), the current key
// and the text of the value element being read.
#include "platform/DictMaker.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ax {
// The file's own helpers, named apart from other files of the library compiled in the same unit.
namespace dict_maker {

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

// atoi without its undefined behaviour on overflow: out-of-range numbers saturate. Plain short
// decimals, nearly every integer of a property list, are read in place.
int toInt(const std::string& text) {
  const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
  const std::size_t count = text.size() - std::size_t(digits - text.c_str());
  if (count > 0 && count <= 9) {
    int value = 0;
    std::size_t i = 0;
    for (; i < count && unsigned(digits[i] - '0') <= 9; ++i) value = value * 10 + (digits[i] - '0');
    if (i == count) return digits == text.c_str() ? value : -value;
  }
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

// Whether `text` is exactly an optional minus, digits, an optional fraction and an optional
// exponent: the form from_chars reads to the same correctly rounded double as atof.
bool isPlainDecimal(std::string_view text) {
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t start) {
    while (i < text.size() && unsigned(text[i] - '0') <= 9) ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (!digitsFrom(i)) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digitsFrom(i)) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (!digitsFrom(i)) return false;
  }
  return i == text.size();
}

// atof, with plain decimals read without the C library's locale and stream machinery. Anything
// else (blanks, "inf", hexadecimal, trailing text) and results out of range go to atof itself.
double toReal(const std::string& text) {
  if (isPlainDecimal(text)) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  return std::atof(text.c_str());
}

}  // namespace dict_maker

bool DictMaker::parseFile(std::string_view fullPath, SAXParser& parser) {
  parser.setDelegator(this);
  return parser.parse(fullPath, SAXParser::ParseMode::KeepSpace);
}

bool DictMaker::parseData(const char* data, size_t size, SAXParser& parser) {
  parser.setDelegator(this);
  return parser.parse(data, size, SAXParser::ParseMode::KeepSpace);
}

void DictMaker::startElement(void*, const char* name, const char**) {
  using dict_maker::Element;
  const Element element = dict_maker::classify(name);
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
    if (_currentDict != nullptr) prepare(*_currentDict);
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
  using dict_maker::Element;
  const Element element = dict_maker::classify(name);
  if (element == Element::Dict) {
    if (!_dictStack.empty() && _dictStack.top() != nullptr) {
      const std::size_t depth = _stateStack.size();
      if (_sizeHints.size() < depth) _sizeHints.resize(depth, 0);
      _sizeHints[depth - 1] = _dictStack.top()->size();
    }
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
      store(Value(dict_maker::toInt(_currentValue)));
    } else {
      store(Value(dict_maker::toReal(_currentValue)));
    }
    _currentValue.clear();
  }
  _state = State::None;
}

void DictMaker::prepare(ValueMap& dict) {
  // A fuller table than the default: half the buckets to fill, walk and free for the many small
  // dictionaries of a list, at a probe or two more per look-up.
  dict.max_load_factor(kMaxLoadFactor);
  // Siblings tend to have the same keys (every frame of a sheet), so the last dictionary closed
  // at this depth tells how big this one will grow: its table is made once instead of doubling
  // four times. Capped, so that a hostile list cannot make every small dictionary large.
  const std::size_t depth = _stateStack.size();
  if (depth < _sizeHints.size() && dict.empty()) dict.reserve(std::min(_sizeHints[depth], kMaxSizeHint));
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
