// The library's list: singly linked, newest first. An object keeps its address for as long as it is listed.
// A list has no lock of its own.
#pragma once

#include <algorithm>
#include <forward_list>
#include <iterator>
#include <optional>

namespace www {

template <class T>
using HTList = std::forward_list<T>;

template <class T>
T& HTList_addObject(HTList<T>& list, std::type_identity_t<T> object) {
    return list.emplace_front(std::move(object));
}

template <class T>
int HTList_count(const HTList<T>& list) {
    return static_cast<int>(std::ranges::distance(list));
}

// The newest is 0; -1 when the object is not listed.
template <class T>
int HTList_indexOf(const HTList<T>& list, const std::type_identity_t<T>& object) {
    auto found = std::ranges::find(list, object);
    return found == list.end() ? -1 : static_cast<int>(std::distance(list.begin(), found));
}

// Nothing in the suite calls HTList_objectAt or HTList_removeFirstObject.
template <class T>
T* HTList_objectAt(HTList<T>& list, int position) {
    if (position < 0 || position >= HTList_count(list)) return nullptr;
    return &*std::next(list.begin(), position);
}

// Removes the newest object that is equal.
template <class T>
bool HTList_removeObject(HTList<T>& list, const std::type_identity_t<T>& object) {
    int position = HTList_indexOf(list, object);
    if (position < 0) return false;
    list.erase_after(std::next(list.before_begin(), position));
    return true;
}

// Takes out the object that was added last.
template <class T>
std::optional<T> HTList_removeLastObject(HTList<T>& list) {
    if (list.empty()) return std::nullopt;
    T newest = std::move(list.front());
    list.pop_front();
    return newest;
}

// Takes out the object that was added first.
template <class T>
std::optional<T> HTList_removeFirstObject(HTList<T>& list) {
    list.reverse();
    auto oldest = HTList_removeLastObject(list);
    list.reverse();
    return oldest;
}

}  // namespace www
