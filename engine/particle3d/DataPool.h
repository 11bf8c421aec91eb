// ax::DataPool: a fixed set of records moving between an active list and a free list. Records are
// made once by the owner and handed in with addFree; taking and releasing them only moves list
// nodes (splice), so nothing is allocated while particles are emitted or expire. A cursor walks
// the active records with first/next and may release the one under it without skipping any.
// Copies share the records.
#pragma once

#include <iterator>
#include <list>

namespace ax {

template <typename T>
class DataPool {
public:
    using List = std::list<T*>;

    // Appends a record to the free list (while filling the pool).
    void addFree(T* record) { _freeList.push_back(record); }

    // Moves the first free record to the end of the active list; null when none is free.
    T* takeFree() {
        if (_freeList.empty()) return nullptr;
        _activeList.splice(_activeList.end(), _freeList, _freeList.begin());
        return _activeList.back();
    }

    // The first active record, with the cursor on it; null when none is active.
    T* first() {
        _cursor = _activeList.begin();
        _released = false;
        return _cursor == _activeList.end() ? nullptr : *_cursor;
    }

    // The record after the cursor; null at the end.
    T* next() {
        if (_released) {
            // The cursor already stands on the follower of the record just released.
            _released = false;
        } else if (_cursor != _activeList.end()) {
            ++_cursor;
        }
        return _cursor == _activeList.end() ? nullptr : *_cursor;
    }

    // Frees the record under the cursor; the following next returns the record after it.
    void releaseCurrent() {
        if (_released || _cursor == _activeList.end()) return;
        const auto follower = std::next(_cursor);
        _freeList.splice(_freeList.end(), _activeList, _cursor);
        _cursor = follower;
        _released = true;
    }

    // Frees every active record, in order, and puts the cursor at the end.
    void releaseAll() {
        _freeList.splice(_freeList.end(), _activeList);
        _cursor = _activeList.end();
        _released = false;
    }

    // Frees everything, then deletes every record.
    void deleteAll() {
        releaseAll();
        for (T* record : _freeList) delete record;
        _freeList.clear();
    }

    const List& getActiveDataList() const { return _activeList; }
    const List& getUnActiveDataList() const { return _freeList; }
    size_t getActiveDataSize() const { return _activeList.size(); }

    DataPool() = default;
    DataPool(const DataPool& other) { *this = other; }
    DataPool& operator=(const DataPool& other) {
        if (this == &other) return *this;
        _activeList = other._activeList;
        _freeList = other._freeList;
        _cursor = _activeList.begin();
        std::advance(_cursor, std::distance(other._activeList.begin(), typename List::const_iterator(other._cursor)));
        _released = other._released;
        return *this;
    }

private:
    List _activeList;
    List _freeList;
    typename List::iterator _cursor = _activeList.end();
    bool _released = false;  // the cursor's record was released; it stands on the follower
};

}  // namespace ax
