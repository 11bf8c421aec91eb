// A growable array of engine-object pointers in insertion order that owns one reference to
// each element: it retains every pointer it takes and releases every pointer it drops, and
// all of them when it is destroyed. A node's children and an action manager's action lists
// are RefVectors.
//
// Iterators and references into the array are invalidated by any change, as with std::vector.
// Releasing may destroy the element, so read what you need from it before you drop it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace ax {

template <class T>
class RefVector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    RefVector() = default;
    ~RefVector() { clear(); }

    // A copy takes its own reference to every element.
    RefVector(const RefVector& other) : _data(other._data) { retainAll(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    // A move hands the references over; the source is left empty.
    RefVector(RefVector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    // --- Size -------------------------------------------------------------------------------
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    size_t capacity() const { return _data.capacity(); }
    // Makes room for n elements without taking any.
    void reserve(size_t n) { _data.reserve(n); }

    // --- Access (no reference is taken) ---------------------------------------------------
    T at(size_t index) const { return _data[index]; }
    T operator[](size_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    // The index of the first occurrence of the object, or -1.
    ptrdiff_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    bool contains(T object) const { return getIndex(object) >= 0; }
    // The underlying pointers, for sorting in place and other read-mostly algorithms.
    std::vector<T>& data() { return _data; }
    const std::vector<T>& data() const { return _data; }

    // --- Changes ----------------------------------------------------------------------------
    // Appends the object, retaining it. Null is ignored.
    void pushBack(T object) {
        if (object == nullptr) {
            return;
        }
        _data.push_back(object);
        object->retain();
    }
    // Appends every element of another vector, retaining each.
    void pushBack(const RefVector& other) {
        for (T object : other._data) {
            pushBack(object);
        }
    }
    // Inserts the object before index, retaining it. Null is ignored.
    void insert(size_t index, T object) {
        if (object == nullptr) {
            return;
        }
        _data.insert(_data.begin() + static_cast<ptrdiff_t>(index), object);
        object->retain();
    }
    // Replaces the element at index, retaining the new one and releasing the old one.
    void replace(size_t index, T object) {
        if (object == nullptr) {
            return;
        }
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }
    // Removes the last element and releases it.
    void popBack() {
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the element at index and releases it. The array is consistent before the
    // release runs, so a destructor triggered by it may look at this vector.
    void erase(size_t index) {
        T object = _data[index];
        _data.erase(_data.begin() + static_cast<ptrdiff_t>(index));
        object->release();
    }
    // Removes the first occurrence of the object and releases it; false when it is not held.
    bool eraseObject(T object) {
        ptrdiff_t index = getIndex(object);
        if (index < 0) {
            return false;
        }
        erase(static_cast<size_t>(index));
        return true;
    }
    // Releases every element and empties the array. The array is emptied first, so the
    // releases (and any destructors they run) see an empty vector.
    void clear() {
        std::vector<T> old;
        old.swap(_data);
        for (T object : old) {
            object->release();
        }
    }
    void swap(RefVector& other) noexcept { _data.swap(other._data); }

private:
    void retainAll() {
        for (T object : _data) {
            object->retain();
        }
    }

    std::vector<T> _data;
};

}  // namespace ax
