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
  // splitmix64's finaliser over the packed key: every input bit reaches the
  // low bits that pick the slot.
  std::uint64_t h = (key.sheet << 52) ^ (std::uint64_t(key.row) << 14) ^ key.col;
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBULL;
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

namespace tabrix_kern {

// A map from CellKey to T laid out by position: per sheet, per block of 64
// rows, per block of 16 columns, a small index page into one entry list.
// Formulas are read in row order and mostly refer to nearby cells, so the
// lookups of a pass stay in a few cache lines instead of one random slot of
// a hash table per cell.
template <class T>
class CellTable {
 public:
  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }

  T* find(const CellKey& key) {
    std::uint32_t* slot = slot_of(key, false);
    if (!slot || *slot == 0) return nullptr;
    return &entries_[*slot - 1].value;
  }
  const T* find(const CellKey& key) const { return const_cast<CellTable*>(this)->find(key); }

  T& insert_or_assign(const CellKey& key, T value) {
    std::uint32_t* slot = slot_of(key, true);
    if (*slot != 0) {
      Entry& e = entries_[*slot - 1];
      e.value = std::move(value);
      return e.value;
    }
    entries_.push_back(Entry{key, std::move(value), true});
    *slot = std::uint32_t(entries_.size());
    ++live_;
    return entries_.back().value;
  }

  bool erase(const CellKey& key) {
    std::uint32_t* slot = slot_of(key, false);
    if (!slot || *slot == 0) return false;
    Entry& e = entries_[*slot - 1];
    e.live = false;
    e.value = T();
    *slot = 0;
    --live_;
    return true;
  }

  void reserve(std::size_t count) { entries_.reserve(count); }

  // Entries are kept in the order they were added: this many so far
  // (removed ones included), and the table as it was when there were
  // `count`, every later addition dropped. Entries before that mark must not
  // have been removed or replaced since.
  std::size_t entry_count() const { return entries_.size(); }
  void truncate(std::size_t count) {
    while (entries_.size() > count) {
      Entry& e = entries_.back();
      if (e.live) {
        *slot_of(e.key, false) = 0;
        --live_;
      }
      entries_.pop_back();
    }
  }

  template <class F>
  void for_each(F&& fn) const {
    for (const Entry& e : entries_)
      if (e.live) fn(e.key, e.value);
  }

 private:
  static constexpr std::uint32_t kRowShift = 4;
  static constexpr std::uint32_t kColShift = 3;
  static constexpr std::uint32_t kPageSize = (1u << kRowShift) << kColShift;

  struct Entry {
    CellKey key;
    // The flag may sit in the value's tail padding (a memo entry's).
    [[no_unique_address]] T value{};
    bool live = false;
  };
  struct PageRef {
    std::uint32_t col_block;
    std::uint32_t page;
  };
  // Most blocks of rows hold one block of columns: that one sits inline, so
  // a look-up follows no pointer of its own.
  struct RowBlock {
    PageRef first{UINT32_MAX, 0};
    std::vector<PageRef> more;
  };

  std::uint32_t* slot_of(const CellKey& key, bool create) {
    if (key.sheet >= sheets_.size()) {
      if (!create) return nullptr;
      sheets_.resize(key.sheet + 1);
    }
    auto& rows = sheets_[key.sheet];
    std::uint32_t rb = key.row >> kRowShift;
    if (rb >= rows.size()) {
      if (!create) return nullptr;
      rows.resize(rb + 1);
    }
    RowBlock& block = rows[rb];
    std::uint32_t cb = key.col >> kColShift;
    std::uint32_t page = UINT32_MAX;
    if (block.first.col_block == cb) {
      page = block.first.page;
    } else {
      for (const PageRef& ref : block.more)
        if (ref.col_block == cb) {
          page = ref.page;
          break;
        }
    }
    if (page == UINT32_MAX) {
      if (!create) return nullptr;
      page = page_count_++;
      if (page % kChunkPages == 0) chunks_.emplace_back(std::size_t(kChunkPages) * kPageSize, 0u);
      if (block.first.col_block == UINT32_MAX)
        block.first = {cb, page};
      else
        block.more.push_back({cb, page});
    }
    std::uint32_t offset = ((key.row & ((1u << kRowShift) - 1)) << kColShift) | (key.col & ((1u << kColShift) - 1));
    return &chunks_[page / kChunkPages][std::size_t(page % kChunkPages) * kPageSize + offset];
  }

  // Pages come in chunks: a large table grows without copying its pages or
  // holding twice their room while it does.
  static constexpr std::uint32_t kChunkPages = 16;
  std::vector<std::vector<RowBlock>> sheets_;
  std::vector<std::vector<std::uint32_t>> chunks_;  // entry index + 1, 0 when absent
  std::uint32_t page_count_ = 0;
  std::vector<Entry> entries_;
  std::size_t live_ = 0;
};

}  // namespace tabrix_kern
