#pragma once
// CellMap-like hash table keyed by CellKey: open addressing with linear
// probing and backward-shift erase. The memo of a pass and the values of a
// result hold one entry per formula cell, so a node-based map would cost an
// allocation and a pointer chase per cell.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern {

inline std::uint64_t hash_cell_key(const CellKey& key) {
  std::uint64_t h = key.sheet * 0x9E3779B97F4A7C15ULL;
  h ^= (std::uint64_t(key.row) << 20) ^ key.col;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 31;
  return h;
}

template <class T>
class CellHashMap {
 public:
  CellHashMap() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T* find(const CellKey& key) {
    if (size_ == 0) return nullptr;
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash_cell_key(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const T* find(const CellKey& key) const { return const_cast<CellHashMap*>(this)->find(key); }

  // Adds or replaces; returns the stored value.
  T& insert_or_assign(const CellKey& key, T value) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash_cell_key(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) {
        s.used = true;
        s.key = key;
        s.value = std::move(value);
        ++size_;
        return s.value;
      }
      if (s.key == key) {
        s.value = std::move(value);
        return s.value;
      }
    }
  }

  bool erase(const CellKey& key) {
    if (size_ == 0) return false;
    std::size_t mask = slots_.size() - 1;
    std::size_t i = hash_cell_key(key) & mask;
    for (;; i = (i + 1) & mask) {
      if (!slots_[i].used) return false;
      if (slots_[i].key == key) break;
    }
    // Backward shift: pull later entries of the probe run into the hole.
    std::size_t hole = i;
    for (std::size_t j = (hole + 1) & mask; slots_[j].used; j = (j + 1) & mask) {
      std::size_t home = hash_cell_key(slots_[j].key) & mask;
      bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        slots_[hole].key = slots_[j].key;
        slots_[hole].value = std::move(slots_[j].value);
        hole = j;
      }
    }
    slots_[hole].used = false;
    slots_[hole].value = T();
    --size_;
    return true;
  }

  void reserve(std::size_t count) {
    std::size_t want = 16;
    while (want * 3 < count * 4 + 4) want *= 2;
    if (want > slots_.size()) rehash(want);
  }

  template <class F>
  void for_each(F&& fn) const {
    for (const Slot& s : slots_)
      if (s.used) fn(s.key, s.value);
  }

 private:
  struct Slot {
    CellKey key;
    T value{};
    bool used = false;
  };

  void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }
  void rehash(std::size_t count) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(count, Slot{});
    size_ = 0;
    for (Slot& s : old)
      if (s.used) insert_or_assign(s.key, std::move(s.value));
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace tabrix_kern
