// Engine objects by name, in the order they were stored, owning one reference to each. Armature
// bones, movements and movement bones live in these maps: what the armature draws and which
// events fire first follow that order, so it must be the data file's and never a hash order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/StringHash.h"

namespace studio {

template <class T>
class NamedRefMap {
public:
    using Entry = std::pair<std::string, T*>;

    NamedRefMap() = default;
    ~NamedRefMap() { clear(); }
    NamedRefMap(const NamedRefMap&) = delete;
    NamedRefMap& operator=(const NamedRefMap&) = delete;

    // Stores the object under the name, retaining it. An object already stored under the name is
    // released and its entry removed; the new entry goes last. Null is ignored.
    void insert(std::string_view name, T* object) {
        if (object == nullptr) {
            return;
        }
        object->retain();
        erase(name);
        _index.emplace(std::string(name), _entries.size());
        _entries.emplace_back(std::string(name), object);
    }

    // The object stored under the name, or null.
    T* find(std::string_view name) const {
        const auto it = _index.find(name);
        return it == _index.end() ? nullptr : _entries[it->second].second;
    }
    bool contains(std::string_view name) const { return _index.find(name) != _index.end(); }

    // Removes the entry and releases its object; false when the name is not stored.
    bool erase(std::string_view name) {
        const auto it = _index.find(name);
        if (it == _index.end()) {
            return false;
        }
        const size_t at = it->second;
        _index.erase(it);
        T* object = _entries[at].second;
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < _entries.size(); ++i) {
            _index[_entries[i].first] = i;
        }
        // Released last: the destructor it may run sees a consistent map.
        object->release();
        return true;
    }

    void clear() {
        std::vector<Entry> entries = std::move(_entries);
        _entries.clear();
        _index.clear();
        for (Entry& entry : entries) {
            entry.second->release();
        }
    }

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    // The entries in storing order: (name, object) pairs.
    const std::vector<Entry>& entries() const { return _entries; }
    typename std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
    ax::StringMap<size_t> _index;
};

}  // namespace studio
