#pragma once
// The per-id temporary store: any value type under an id, kept until it is
// removed or the context goes away. Widgets keep their transient state here
// (a panel's width, a drag in progress) so programs need not own it.

#include <any>
#include <map>
#include <typeindex>
#include <utility>

#include "shared/gui/types.hpp"

namespace gui {

class IdStore {
 public:
  // The value of type T under `id`, or nullptr. Values of other types under
  // the same id are separate entries.
  template <class T>
  T* get(Id id) {
    auto it = map_.find({id, std::type_index(typeid(T))});
    return it == map_.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  template <class T>
  const T* get(Id id) const {
    auto it = map_.find({id, std::type_index(typeid(T))});
    return it == map_.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  // The value under `id`, inserted as `make()` when missing.
  template <class T, class Make>
  T& get_or_insert_with(Id id, Make make) {
    auto key = std::pair{id, std::type_index(typeid(T))};
    auto it = map_.find(key);
    if (it == map_.end()) it = map_.emplace(key, std::any(T(make()))).first;
    return *std::any_cast<T>(&it->second);
  }
  template <class T>
  T& get_or_default(Id id) {
    return get_or_insert_with<T>(id, [] { return T{}; });
  }
  template <class T>
  void insert(Id id, T value) {
    map_[{id, std::type_index(typeid(T))}] = std::any(std::move(value));
  }
  template <class T>
  bool remove(Id id) {
    return map_.erase({id, std::type_index(typeid(T))}) > 0;
  }
  void clear() { map_.clear(); }
  std::size_t size() const { return map_.size(); }

 private:
  std::map<std::pair<Id, std::type_index>, std::any> map_;
};

}  // namespace gui
