#pragma once
// Persistent ordered map and set: a B+-tree whose nodes are shared between
// copies. Copying a map is O(1) (one reference count); a change to a map
// copies only the nodes on the path it touches that are still shared with
// another map ("path copying"), and changes nodes this map owns alone in
// place. Old copies never see the change.
//
// Threads: nodes carry atomic reference counts, so different maps sharing
// nodes may be read, copied, changed and destroyed on different threads at
// the same time. One map object follows the usual rule: any number of
// readers, or one writer.
//
// Iterators stay valid until the map they came from is changed or destroyed.
// Entries are read-only through iterators; change values with `insert_or_assign`
// or `update`.
//
// [SECTION] storage helpers
// [SECTION] the tree
// [SECTION] PersistentMap
// [SECTION] PersistentSet

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// The shape of one map's tree, for tests and memory figures; shared nodes
// count in every map that reaches them.
struct PersistentTreeStats {
  std::size_t leaves = 0;
  std::size_t inner_nodes = 0;
  std::size_t height = 0;
  std::size_t node_bytes = 0;  // leaves and inner nodes as allocated
};

namespace persistent_detail {

// ---------------------------------------------------------------------------
// [SECTION] storage helpers
// ---------------------------------------------------------------------------

// Uninitialised room for N values of T, of which the owner tracks how many
// are alive; keys and values need not be default-constructible.
template <class T, std::size_t N>
struct Slots {
  alignas(T) std::byte raw[sizeof(T) * N];

  T* data() { return std::launder(reinterpret_cast<T*>(raw)); }
  const T* data() const { return std::launder(reinterpret_cast<const T*>(raw)); }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

  template <class... A>
  void emplace_back(std::size_t n, A&&... a) {
    ::new (static_cast<void*>(data() + n)) T(std::forward<A>(a)...);
  }
  // Inserts at pos among n live values (n < N).
  template <class... A>
  void emplace_at(std::size_t n, std::size_t pos, A&&... a) {
    if (pos == n) {
      emplace_back(n, std::forward<A>(a)...);
      return;
    }
    T value(std::forward<A>(a)...);
    ::new (static_cast<void*>(data() + n)) T(std::move(data()[n - 1]));
    for (std::size_t i = n - 1; i > pos; --i) data()[i] = std::move(data()[i - 1]);
    data()[pos] = std::move(value);
  }
  void erase_at(std::size_t n, std::size_t pos) {
    for (std::size_t i = pos; i + 1 < n; ++i) data()[i] = std::move(data()[i + 1]);
    data()[n - 1].~T();
  }
  void destroy(std::size_t n) { destroy_tail(0, n); }
  void destroy_tail(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) data()[i].~T();
  }
};

struct NodeHeader {
  std::atomic<std::uint32_t> refs{1};
  std::uint16_t count = 0;  // entries of a leaf, children of an inner node
  bool leaf = true;
};

inline void retain(NodeHeader* n) { n->refs.fetch_add(1, std::memory_order_relaxed); }

// Path of an iterator: one (node, index) per level from the root down. The
// depth of a tree with minimum fan-out 2 at the root and on the path to the
// last entry, and Cap/2 elsewhere, stays far under this for any size that
// fits in memory.
inline constexpr std::size_t kMaxDepth = 24;

// No member initialisers: an iterator only reads the first depth_ steps,
// and leaving the rest alone keeps lookups from zeroing the whole array.
struct PathStep {
  const NodeHeader* node;
  std::uint32_t index;
};

// ---------------------------------------------------------------------------
// [SECTION] the tree
// ---------------------------------------------------------------------------

// Entry is what a leaf stores; KeyOf gives its key. Inner nodes store copies
// of keys as separators: sep[i] <= every key of child i+1, and every key of
// child i < sep[i]. A separator may be smaller than its child's first key
// after an erase; lookups stay correct.
// Nodes are at least half full, except the root and the nodes on the path
// to the last entry: appending there leaves a leaf as small as one entry and
// an inner node as small as two children, so that ascending inserts fill the
// nodes they leave behind.
template <class K, class Entry, class KeyOf, class Compare, std::size_t LeafCap,
          std::size_t InnerCap>
class Tree {
  static_assert(LeafCap >= 4 && LeafCap <= 60000, "leaf capacity out of range");
  static_assert(InnerCap >= 4 && InnerCap <= 60000, "inner capacity out of range");

  struct Leaf : NodeHeader {
    Slots<Entry, LeafCap> entries;
    Leaf() { leaf = true; }
  };
  struct Inner : NodeHeader {
    Slots<K, InnerCap - 1> seps;
    NodeHeader* kids[InnerCap];
    Inner() { leaf = false; }
  };

  static constexpr std::size_t kLeafMin = LeafCap / 2;
  static constexpr std::size_t kInnerMin = InnerCap / 2;

 public:
  Tree() = default;
  explicit Tree(Compare c) : less_(std::move(c)) {}
  Tree(const Tree& o) : root_(o.root_), size_(o.size_), height_(o.height_), less_(o.less_) {
    if (root_) retain(root_);
  }
  Tree(Tree&& o) noexcept
      : root_(std::exchange(o.root_, nullptr)),
        size_(std::exchange(o.size_, 0)),
        height_(std::exchange(o.height_, 0)),
        less_(o.less_) {}
  Tree& operator=(const Tree& o) {
    if (this != &o) {
      Tree copy(o);
      swap(copy);
    }
    return *this;
  }
  Tree& operator=(Tree&& o) noexcept {
    if (this != &o) {
      Tree moved(std::move(o));
      swap(moved);
    }
    return *this;
  }
  ~Tree() { release(root_); }

  void swap(Tree& o) noexcept {
    std::swap(root_, o.root_);
    std::swap(size_, o.size_);
    std::swap(height_, o.height_);
    std::swap(less_, o.less_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Compare& key_comp() const { return less_; }
  bool shares_root_with(const Tree& o) const { return root_ == o.root_; }

  void clear() {
    release(root_);
    root_ = nullptr;
    size_ = 0;
    height_ = 0;
  }

  // --- iteration ----------------------------------------------------------

  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;

    const_iterator() = default;

    reference operator*() const { return leaf()->entries[path_[depth_ - 1].index]; }
    pointer operator->() const { return &**this; }

    const_iterator& operator++() {
      auto& last = path_[depth_ - 1];
      ++last.index;
      if (last.index < last.node->count) return *this;
      // Climb to the first ancestor with a next child, then take the
      // leftmost path below it; at the very end stay one past the last leaf.
      std::size_t level = depth_ - 1;
      while (level > 0) {
        --level;
        auto& step = path_[level];
        if (step.index + 1 < step.node->count) {
          ++step.index;
          descend_leftmost(level);
          return *this;
        }
      }
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++*this;
      return copy;
    }
    const_iterator& operator--() {
      auto& last = path_[depth_ - 1];
      if (last.index > 0) {
        --last.index;
        return *this;
      }
      std::size_t level = depth_ - 1;
      while (level > 0) {
        --level;
        auto& step = path_[level];
        if (step.index > 0) {
          --step.index;
          descend_rightmost(level);
          path_[depth_ - 1].index = path_[depth_ - 1].node->count - 1;
          return *this;
        }
      }
      assert(false && "decrementing the first position of a map");
      return *this;
    }
    const_iterator operator--(int) {
      auto copy = *this;
      --*this;
      return copy;
    }

    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      if (a.depth_ == 0 || b.depth_ == 0) return a.depth_ == b.depth_;
      return a.path_[a.depth_ - 1].node == b.path_[b.depth_ - 1].node &&
             a.path_[a.depth_ - 1].index == b.path_[b.depth_ - 1].index;
    }

   private:
    friend class Tree;

    const Leaf* leaf() const { return static_cast<const Leaf*>(path_[depth_ - 1].node); }
    bool at_end() const {
      return depth_ == 0 || path_[depth_ - 1].index >= path_[depth_ - 1].node->count;
    }
    // Below path_[level], walk to the first leaf entry.
    void descend_leftmost(std::size_t level) {
      for (std::size_t l = level; l + 1 < depth_; ++l) {
        auto* inner = static_cast<const Inner*>(path_[l].node);
        path_[l + 1] = {inner->kids[path_[l].index], 0};
      }
    }
    // Below path_[level], walk to the last leaf (index left for the caller).
    void descend_rightmost(std::size_t level) {
      for (std::size_t l = level; l + 1 < depth_; ++l) {
        auto* inner = static_cast<const Inner*>(path_[l].node);
        const NodeHeader* kid = inner->kids[path_[l].index];
        path_[l + 1] = {kid, kid->leaf ? 0u : static_cast<std::uint32_t>(kid->count - 1)};
      }
    }
    // Moves past the whole subtree rooted at path_[level]: to its last
    // entry, then one further.
    void skip_subtree(std::size_t level) {
      path_[level].index = path_[level].node->count - 1;
      descend_rightmost(level);
      path_[depth_ - 1].index = path_[depth_ - 1].node->count - 1;
      ++*this;
    }
    // True when the position is the first entry of the node path_[level].
    bool at_start_below(std::size_t level) const {
      for (std::size_t l = level; l < depth_; ++l)
        if (path_[l].index != 0) return false;
      return true;
    }

    PathStep path_[kMaxDepth];
    std::size_t depth_ = 0;
  };

  const_iterator begin() const {
    const_iterator it;
    if (!root_) return it;
    it.depth_ = height_;
    it.path_[0] = {root_, 0};
    it.descend_leftmost(0);
    return it;
  }

  const_iterator end() const {
    const_iterator it;
    if (!root_) return it;
    it.depth_ = height_;
    it.path_[0] = {root_, root_->leaf ? 0u : static_cast<std::uint32_t>(root_->count - 1)};
    it.descend_rightmost(0);
    it.path_[height_ - 1].index = it.path_[height_ - 1].node->count;
    return it;
  }

  // First entry whose key is not less than k (upper: greater than k).
  template <class Q>
  const_iterator lower_bound(const Q& k) const {
    return bound(k, false);
  }
  template <class Q>
  const_iterator upper_bound(const Q& k) const {
    return bound(k, true);
  }

  template <class Q>
  const Entry* find_entry(const Q& k) const {
    const NodeHeader* n = root_;
    if (!n) return nullptr;
    while (!n->leaf) {
      auto* inner = static_cast<const Inner*>(n);
      n = inner->kids[child_index(inner, k)];
    }
    auto* leaf = static_cast<const Leaf*>(n);
    std::size_t i = leaf_lower(leaf, k);
    if (i < leaf->count && !less_(k, KeyOf{}(leaf->entries[i]))) return &leaf->entries[i];
    return nullptr;
  }

  // --- changes --------------------------------------------------------------

  // Inserts the entry when its key is absent; with `assign`, replaces the
  // entry of a present key. Returns true when an entry was added.
  template <class E>
  bool put(E&& entry, bool assign) {
    const K& k = KeyOf{}(entry);
    if (!root_) {
      auto* leaf = new Leaf;
      leaf->entries.emplace_back(0, std::forward<E>(entry));
      leaf->count = 1;
      root_ = leaf;
      height_ = 1;
      size_ = 1;
      return true;
    }
    if (find_entry(k)) {
      if (!assign) return false;
      Entry* slot = owned_entry(k);
      *slot = Entry(std::forward<E>(entry));
      return false;
    }
    own(root_);
    if (auto split = insert_rec(root_, std::forward<E>(entry), true)) {
      auto* top = new Inner;
      top->kids[0] = root_;
      top->kids[1] = split->right;
      top->seps.emplace_back(0, std::move(split->sep));
      top->count = 2;
      root_ = top;
      ++height_;
    }
    ++size_;
    return true;
  }

  // Gives the entry of key k for change, copying shared nodes on its path.
  template <class Q>
  Entry* owned_entry(const Q& k) {
    if (!find_entry(k)) return nullptr;
    NodeHeader** slot = &root_;
    own(*slot);
    while (!(*slot)->leaf) {
      auto* inner = static_cast<Inner*>(*slot);
      slot = &inner->kids[child_index(inner, k)];
      own(*slot);
    }
    auto* leaf = static_cast<Leaf*>(*slot);
    return &leaf->entries[leaf_lower(leaf, k)];
  }

  template <class Q>
  bool erase(const Q& k) {
    if (!find_entry(k)) return false;
    own(root_);
    erase_rec(root_, k);
    --size_;
    shrink_root();
    return true;
  }

  // Erases every entry with lo <= key < hi; returns how many.
  std::size_t erase_range(const K& lo, const K& hi) {
    if (!less_(lo, hi)) return 0;
    std::size_t doomed = 0;
    auto first = lower_bound(lo);
    for (auto it = first; !it.at_end() && less_(KeyOf{}(*it), hi); ++it) ++doomed;
    if (doomed == 0) return 0;
    if (doomed > size_ / 4) {
      // Cheaper to rebuild from the survivors than to erase one by one.
      std::vector<Entry> keep;
      keep.reserve(size_ - doomed);
      for (auto it = begin(); !it.at_end(); ++it) {
        const K& key = KeyOf{}(*it);
        if (less_(key, lo) || !less_(key, hi)) keep.push_back(*it);
      }
      Tree rebuilt(less_);
      rebuilt.build_sorted(std::make_move_iterator(keep.begin()),
                           std::make_move_iterator(keep.end()));
      swap(rebuilt);
      return doomed;
    }
    std::vector<K> keys;
    keys.reserve(doomed);
    for (auto it = first; !it.at_end() && less_(KeyOf{}(*it), hi); ++it)
      keys.push_back(KeyOf{}(*it));
    for (const K& key : keys) erase(key);
    return doomed;
  }

  // Builds a tree from entries given one at a time in ascending key order;
  // of equal keys the last one is kept. Entries go straight into leaves,
  // filled one after the other: a bulk build of a million cells holds no
  // second copy of them and needs no length beforehand. The last two leaves
  // are evened out at the end so that no leaf is less than half full.
  class Builder {
   public:
    explicit Builder(Compare c = Compare()) : less_(std::move(c)) {}
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder() {
      for (NodeHeader* node : level_) release(node);
    }

    bool empty() const { return level_.empty(); }
    // The key of the last entry given; the builder must not be empty.
    const K& last_key() const { return KeyOf{}(leaf_->entries[leaf_->count - 1u]); }

    template <class E>
    void append(E&& entry) {
      if (leaf_) {
        Entry& prev = leaf_->entries[leaf_->count - 1u];
        assert(!less_(KeyOf{}(entry), KeyOf{}(prev)) && "input must be sorted by key");
        if (!less_(KeyOf{}(prev), KeyOf{}(entry))) {
          prev = Entry(std::forward<E>(entry));
          return;
        }
      }
      if (!leaf_ || leaf_->count == LeafCap) {
        leaf_ = new Leaf;
        level_.push_back(leaf_);
      }
      leaf_->entries.emplace_back(leaf_->count, std::forward<E>(entry));
      ++leaf_->count;
      ++n_;
    }

    // Adds the entries of `later`, whose keys all come after these, as a
    // whole: builders of consecutive parts can fill their leaves on threads
    // of their own. `later` is empty after.
    void append_all(Builder&& later) {
      if (later.level_.empty()) return;
      if (level_.empty()) {
        std::swap(level_, later.level_);
        leaf_ = std::exchange(later.leaf_, nullptr);
        n_ = std::exchange(later.n_, 0);
        return;
      }
      auto* next = static_cast<Leaf*>(later.level_.front());
      assert(less_(last_key(), KeyOf{}(next->entries[0])) && "parts must be in key order");
      std::size_t adopted_from = 0;
      // Only a builder's last leaf may be less than half full: at the seam
      // the two leaves are evened out, or joined when one holds them.
      if (leaf_->count < kLeafMin) {
        std::vector<Entry> both;
        both.reserve(leaf_->count + next->count);
        for (std::size_t i = 0; i < leaf_->count; ++i) both.push_back(std::move(leaf_->entries[i]));
        for (std::size_t i = 0; i < next->count; ++i) both.push_back(std::move(next->entries[i]));
        leaf_->entries.destroy(leaf_->count);
        next->entries.destroy(next->count);
        leaf_->count = 0;
        next->count = 0;
        const std::size_t keep = both.size() <= LeafCap ? both.size() : (both.size() + 1) / 2;
        for (std::size_t i = 0; i < keep; ++i) leaf_->entries.emplace_back(i, std::move(both[i]));
        for (std::size_t i = keep; i < both.size(); ++i) next->entries.emplace_back(i - keep, std::move(both[i]));
        leaf_->count = static_cast<std::uint16_t>(keep);
        next->count = static_cast<std::uint16_t>(both.size() - keep);
        if (next->count == 0) {
          release(next);
          adopted_from = 1;
        }
      }
      level_.insert(level_.end(), later.level_.begin() + std::ptrdiff_t(adopted_from), later.level_.end());
      if (later.level_.size() > adopted_from) leaf_ = later.leaf_;
      n_ += later.n_;
      later.level_.clear();
      later.leaf_ = nullptr;
      later.n_ = 0;
    }

    // Makes `out` the tree of the entries given; the builder is empty after.
    void finish(Tree& out) {
      out.clear();
      std::vector<NodeHeader*> level = std::move(level_);
      level_.clear();
      Leaf* leaf = std::exchange(leaf_, nullptr);
      const std::size_t n = std::exchange(n_, 0);
      if (level.empty()) return;
      if (level.size() > 1 && leaf->count < kLeafMin) {
        auto* before = static_cast<Leaf*>(level[level.size() - 2]);
        std::vector<Entry> both;
        both.reserve(before->count + leaf->count);
        for (std::size_t i = 0; i < before->count; ++i) both.push_back(std::move(before->entries[i]));
        for (std::size_t i = 0; i < leaf->count; ++i) both.push_back(std::move(leaf->entries[i]));
        before->entries.destroy(before->count);
        leaf->entries.destroy(leaf->count);
        std::size_t keep = (both.size() + 1) / 2;
        for (std::size_t i = 0; i < keep; ++i) before->entries.emplace_back(i, std::move(both[i]));
        for (std::size_t i = keep; i < both.size(); ++i) leaf->entries.emplace_back(i - keep, std::move(both[i]));
        before->count = static_cast<std::uint16_t>(keep);
        leaf->count = static_cast<std::uint16_t>(both.size() - keep);
      }
      std::vector<K> mins;
      mins.reserve(level.size());
      for (auto* node : level) mins.push_back(KeyOf{}(static_cast<Leaf*>(node)->entries[0]));
      std::size_t height = 1;
      while (level.size() > 1) {
        std::size_t m = level.size();
        std::size_t parents = (m + InnerCap - 1) / InnerCap;
        std::vector<NodeHeader*> up;
        std::vector<K> up_mins;
        std::size_t at = 0;
        for (std::size_t g = 0; g < parents; ++g) {
          std::size_t take = m / parents + (g < m % parents ? 1 : 0);
          auto* inner = new Inner;
          for (std::size_t i = 0; i < take; ++i) {
            inner->kids[i] = level[at + i];
            if (i > 0) inner->seps.emplace_back(i - 1, std::move(mins[at + i]));
          }
          inner->count = static_cast<std::uint16_t>(take);
          up_mins.push_back(std::move(mins[at]));
          up.push_back(inner);
          at += take;
        }
        level = std::move(up);
        mins = std::move(up_mins);
        ++height;
      }
      out.root_ = level[0];
      out.size_ = n;
      out.height_ = height;
    }

   private:
    std::vector<NodeHeader*> level_;  // the leaves so far
    Leaf* leaf_ = nullptr;            // the last of them
    std::size_t n_ = 0;
    Compare less_;
  };

  // Replaces the content with entries from a range sorted by key ascending;
  // of equal keys the last one is kept.
  template <class It>
  void build_sorted(It first, It last) {
    Builder builder(less_);
    for (; first != last; ++first) builder.append(Entry(*first));
    builder.finish(*this);
  }

  // Bytes of the nodes no other map reaches (reference count 1 on the whole
  // path from the root): what dropping this map would free. Costs the
  // number of such nodes.
  std::size_t unshared_bytes() const { return unshared_bytes(root_); }

  // Calls fn(key, mine, theirs) for every key whose entries differ or that
  // only one tree holds (the missing side is null), in key order; subtrees
  // both trees share are skipped whole. Stops when fn returns false.
  template <class Fn>
  bool for_each_difference(const Tree& o, Fn&& fn) const {
    if (root_ == o.root_) return true;
    auto a = begin();
    auto b = o.begin();
    for (;;) {
      const bool a_end = a.at_end(), b_end = b.at_end();
      if (a_end && b_end) return true;
      if (!a_end && !b_end) {
        if (skip_shared(a, b)) continue;
        const K& ka = KeyOf{}(*a);
        const K& kb = KeyOf{}(*b);
        if (less_(ka, kb)) {
          if (!fn(ka, &*a, static_cast<const Entry*>(nullptr))) return false;
          ++a;
        } else if (less_(kb, ka)) {
          if (!fn(kb, static_cast<const Entry*>(nullptr), &*b)) return false;
          ++b;
        } else {
          if (!(*a == *b) && !fn(ka, &*a, &*b)) return false;
          ++a;
          ++b;
        }
      } else if (!a_end) {
        if (!fn(KeyOf{}(*a), &*a, static_cast<const Entry*>(nullptr))) return false;
        ++a;
      } else {
        if (!fn(KeyOf{}(*b), static_cast<const Entry*>(nullptr), &*b)) return false;
        ++b;
      }
    }
  }

  PersistentTreeStats stats() const {
    PersistentTreeStats s;
    s.height = height_;
    count_nodes(root_, s);
    s.node_bytes = s.leaves * sizeof(Leaf) + s.inner_nodes * sizeof(Inner);
    return s;
  }

  // --- equality -------------------------------------------------------------

  // Entry-wise equality; subtrees that both trees share are skipped whole.
  bool equal(const Tree& o) const {
    if (size_ != o.size_) return false;
    if (root_ == o.root_) return true;
    auto a = begin();
    auto b = o.begin();
    while (!a.at_end()) {
      if (skip_shared(a, b)) continue;
      if (!(*a == *b)) return false;
      ++a;
      ++b;
    }
    return true;
  }

 private:
  struct Split {
    NodeHeader* right;
    K sep;
  };

  template <class Q>
  std::size_t leaf_lower(const Leaf* leaf, const Q& k) const {
    const Entry* e = leaf->entries.data();
    return static_cast<std::size_t>(
        std::partition_point(e, e + leaf->count,
                             [&](const Entry& x) { return less_(KeyOf{}(x), k); }) -
        e);
  }
  template <class Q>
  std::size_t leaf_upper(const Leaf* leaf, const Q& k) const {
    const Entry* e = leaf->entries.data();
    return static_cast<std::size_t>(
        std::partition_point(e, e + leaf->count,
                             [&](const Entry& x) { return !less_(k, KeyOf{}(x)); }) -
        e);
  }
  // The child that holds k: the number of separators <= k.
  template <class Q>
  std::size_t child_index(const Inner* inner, const Q& k) const {
    const K* s = inner->seps.data();
    return static_cast<std::size_t>(
        std::partition_point(s, s + inner->count - 1, [&](const K& x) { return !less_(k, x); }) -
        s);
  }

  template <class Q>
  const_iterator bound(const Q& k, bool upper) const {
    const_iterator it;
    if (!root_) return it;
    it.depth_ = height_;
    const NodeHeader* n = root_;
    for (std::size_t l = 0; l < height_; ++l) {
      if (n->leaf) {
        auto* leaf = static_cast<const Leaf*>(n);
        auto i = upper ? leaf_upper(leaf, k) : leaf_lower(leaf, k);
        it.path_[l] = {n, static_cast<std::uint32_t>(i)};
      } else {
        auto* inner = static_cast<const Inner*>(n);
        auto i = child_index(inner, k);
        it.path_[l] = {n, static_cast<std::uint32_t>(i)};
        n = inner->kids[i];
      }
    }
    // Past the end of this leaf: the answer is the next leaf's first entry.
    auto& last = it.path_[height_ - 1];
    if (last.index == last.node->count && last.index > 0) {
      --last.index;
      ++it;
    }
    return it;
  }

  static std::size_t unshared_bytes(const NodeHeader* n) {
    if (!n || n->refs.load(std::memory_order_acquire) != 1) return 0;
    if (n->leaf) return sizeof(Leaf);
    auto* inner = static_cast<const Inner*>(n);
    std::size_t bytes = sizeof(Inner);
    for (std::size_t i = 0; i < inner->count; ++i) bytes += unshared_bytes(inner->kids[i]);
    return bytes;
  }

  static void count_nodes(const NodeHeader* n, PersistentTreeStats& s) {
    if (!n) return;
    if (n->leaf) {
      ++s.leaves;
      return;
    }
    ++s.inner_nodes;
    auto* inner = static_cast<const Inner*>(n);
    for (std::size_t i = 0; i < inner->count; ++i) count_nodes(inner->kids[i], s);
  }

  static void release(NodeHeader* n) {
    if (!n) return;
    if (n->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (n->leaf) {
      auto* leaf = static_cast<Leaf*>(n);
      leaf->entries.destroy(leaf->count);
      delete leaf;
    } else {
      auto* inner = static_cast<Inner*>(n);
      for (std::size_t i = 0; i < inner->count; ++i) release(inner->kids[i]);
      inner->seps.destroy(inner->count - 1);
      delete inner;
    }
  }

  // Makes *slot a node this tree alone holds, copying it when shared.
  static void own(NodeHeader*& slot) {
    if (slot->refs.load(std::memory_order_acquire) == 1) return;
    NodeHeader* copy;
    if (slot->leaf) {
      auto* from = static_cast<Leaf*>(slot);
      auto* leaf = new Leaf;
      for (std::size_t i = 0; i < from->count; ++i) leaf->entries.emplace_back(i, from->entries[i]);
      leaf->count = from->count;
      copy = leaf;
    } else {
      auto* from = static_cast<Inner*>(slot);
      auto* inner = new Inner;
      for (std::size_t i = 0; i < from->count; ++i) {
        inner->kids[i] = from->kids[i];
        retain(inner->kids[i]);
      }
      for (std::size_t i = 0; i + 1 < from->count; ++i) inner->seps.emplace_back(i, from->seps[i]);
      inner->count = from->count;
      copy = inner;
    }
    release(slot);
    slot = copy;
  }

  // `rightmost`: node is on the path to the last entry of the tree.
  template <class E>
  std::optional<Split> insert_rec(NodeHeader* node, E&& entry, bool rightmost) {
    const K& k = KeyOf{}(entry);
    if (node->leaf) {
      auto* leaf = static_cast<Leaf*>(node);
      std::size_t pos = leaf_lower(leaf, k);
      if (leaf->count < LeafCap) {
        leaf->entries.emplace_at(leaf->count, pos, std::forward<E>(entry));
        ++leaf->count;
        return std::nullopt;
      }
      if (rightmost && pos == LeafCap) {
        // Appending past the last key (rows read or filled in order): the
        // full leaf stays full and the new key starts the next one, where a
        // half split would leave every leaf half empty.
        auto* right = new Leaf;
        right->entries.emplace_back(0, std::forward<E>(entry));
        right->count = 1;
        return Split{right, KeyOf{}(right->entries[0])};
      }
      auto* right = new Leaf;
      std::size_t half = LeafCap / 2;
      for (std::size_t i = half; i < LeafCap; ++i)
        right->entries.emplace_back(i - half, std::move(leaf->entries[i]));
      leaf->entries.destroy_tail(half, LeafCap);
      right->count = static_cast<std::uint16_t>(LeafCap - half);
      leaf->count = static_cast<std::uint16_t>(half);
      if (pos <= half) {
        leaf->entries.emplace_at(leaf->count, pos, std::forward<E>(entry));
        ++leaf->count;
      } else {
        right->entries.emplace_at(right->count, pos - half, std::forward<E>(entry));
        ++right->count;
      }
      return Split{right, KeyOf{}(right->entries[0])};
    }
    auto* inner = static_cast<Inner*>(node);
    std::size_t i = child_index(inner, k);
    bool last = rightmost && i + 1 == inner->count;
    own(inner->kids[i]);
    auto split = insert_rec(inner->kids[i], std::forward<E>(entry), last);
    if (!split) return std::nullopt;
    if (inner->count < InnerCap) {
      add_child(inner, i + 1, split->right, std::move(split->sep));
      return std::nullopt;
    }
    // Full: split first, then add the new child to the half it belongs to.
    // When appending at the end, the right half takes only the last child
    // (and then the new one), so the left stays nearly full; an inner node
    // keeps at least two children.
    std::size_t h = last ? InnerCap - 1 : InnerCap / 2;
    auto* right = new Inner;
    for (std::size_t j = h; j < InnerCap; ++j) right->kids[j - h] = inner->kids[j];
    for (std::size_t j = h; j + 1 < InnerCap; ++j)
      right->seps.emplace_back(j - h, std::move(inner->seps[j]));
    K up = std::move(inner->seps[h - 1]);
    inner->seps.destroy_tail(h - 1, InnerCap - 1);
    right->count = static_cast<std::uint16_t>(InnerCap - h);
    inner->count = static_cast<std::uint16_t>(h);
    if (i < h)
      add_child(inner, i + 1, split->right, std::move(split->sep));
    else
      add_child(right, i + 1 - h, split->right, std::move(split->sep));
    return Split{right, std::move(up)};
  }

  // Puts kid at child position pos, with its separator before it.
  static void add_child(Inner* inner, std::size_t pos, NodeHeader* kid, K sep) {
    std::size_t n = inner->count;
    for (std::size_t j = n; j > pos; --j) inner->kids[j] = inner->kids[j - 1];
    inner->kids[pos] = kid;
    inner->seps.emplace_at(n - 1, pos - 1, std::move(sep));
    inner->count = static_cast<std::uint16_t>(n + 1);
  }

  template <class Q>
  void erase_rec(NodeHeader* node, const Q& k) {
    if (node->leaf) {
      auto* leaf = static_cast<Leaf*>(node);
      leaf->entries.erase_at(leaf->count, leaf_lower(leaf, k));
      --leaf->count;
      return;
    }
    auto* inner = static_cast<Inner*>(node);
    std::size_t i = child_index(inner, k);
    own(inner->kids[i]);
    erase_rec(inner->kids[i], k);
    NodeHeader* kid = inner->kids[i];
    if (kid->count < (kid->leaf ? kLeafMin : kInnerMin)) rebalance(inner, i);
  }

  // Child i of parent is under-full: merge it with a neighbour or even out
  // the two.
  void rebalance(Inner* parent, std::size_t i) {
    std::size_t a = i > 0 ? i - 1 : i;
    std::size_t b = a + 1;
    own(parent->kids[a]);
    own(parent->kids[b]);
    if (parent->kids[a]->leaf) {
      auto* left = static_cast<Leaf*>(parent->kids[a]);
      auto* right = static_cast<Leaf*>(parent->kids[b]);
      std::vector<Entry> all;
      all.reserve(left->count + right->count);
      for (std::size_t j = 0; j < left->count; ++j) all.push_back(std::move(left->entries[j]));
      for (std::size_t j = 0; j < right->count; ++j) all.push_back(std::move(right->entries[j]));
      left->entries.destroy(left->count);
      right->entries.destroy(right->count);
      if (all.size() <= LeafCap) {
        for (std::size_t j = 0; j < all.size(); ++j) left->entries.emplace_back(j, std::move(all[j]));
        left->count = static_cast<std::uint16_t>(all.size());
        right->count = 0;
        remove_child(parent, b);
        return;
      }
      std::size_t t = all.size() / 2;
      for (std::size_t j = 0; j < t; ++j) left->entries.emplace_back(j, std::move(all[j]));
      for (std::size_t j = t; j < all.size(); ++j)
        right->entries.emplace_back(j - t, std::move(all[j]));
      left->count = static_cast<std::uint16_t>(t);
      right->count = static_cast<std::uint16_t>(all.size() - t);
      parent->seps[a] = KeyOf{}(right->entries[0]);
      return;
    }
    auto* left = static_cast<Inner*>(parent->kids[a]);
    auto* right = static_cast<Inner*>(parent->kids[b]);
    std::vector<NodeHeader*> kids;
    std::vector<K> seps;
    for (std::size_t j = 0; j < left->count; ++j) kids.push_back(left->kids[j]);
    for (std::size_t j = 0; j < right->count; ++j) kids.push_back(right->kids[j]);
    for (std::size_t j = 0; j + 1 < left->count; ++j) seps.push_back(std::move(left->seps[j]));
    seps.push_back(std::move(parent->seps[a]));
    for (std::size_t j = 0; j + 1 < right->count; ++j) seps.push_back(std::move(right->seps[j]));
    left->seps.destroy(left->count - 1);
    right->seps.destroy(right->count - 1);
    if (kids.size() <= InnerCap) {
      for (std::size_t j = 0; j < kids.size(); ++j) left->kids[j] = kids[j];
      for (std::size_t j = 0; j < seps.size(); ++j) left->seps.emplace_back(j, std::move(seps[j]));
      left->count = static_cast<std::uint16_t>(kids.size());
      right->count = 1;  // nothing to release: its children moved to left
      right->kids[0] = nullptr;
      remove_child(parent, b);
      return;
    }
    std::size_t t = kids.size() / 2;
    for (std::size_t j = 0; j < t; ++j) left->kids[j] = kids[j];
    for (std::size_t j = 0; j + 1 < t; ++j) left->seps.emplace_back(j, std::move(seps[j]));
    parent->seps[a] = std::move(seps[t - 1]);
    for (std::size_t j = t; j < kids.size(); ++j) right->kids[j - t] = kids[j];
    for (std::size_t j = t; j < seps.size(); ++j) right->seps.emplace_back(j - t, std::move(seps[j]));
    left->count = static_cast<std::uint16_t>(t);
    right->count = static_cast<std::uint16_t>(kids.size() - t);
  }

  // Drops child pos (>= 1) and the separator before it; the child has been
  // emptied by the caller.
  void remove_child(Inner* parent, std::size_t pos) {
    NodeHeader* gone = parent->kids[pos];
    std::size_t n = parent->count;
    for (std::size_t j = pos; j + 1 < n; ++j) parent->kids[j] = parent->kids[j + 1];
    parent->seps.erase_at(n - 1, pos - 1);
    parent->count = static_cast<std::uint16_t>(n - 1);
    free_emptied(gone);
  }

  static void free_emptied(NodeHeader* n) {
    // An owned node whose contents moved elsewhere: free the shell only.
    if (n->leaf) {
      delete static_cast<Leaf*>(n);
    } else {
      delete static_cast<Inner*>(n);
    }
  }

  void shrink_root() {
    if (root_->leaf) {
      if (root_->count == 0) clear();
      return;
    }
    if (root_->count == 1) {
      auto* inner = static_cast<Inner*>(root_);
      NodeHeader* kid = inner->kids[0];
      inner->count = 0;  // the sole child moves up; no separators are left
      delete inner;
      root_ = kid;
      --height_;
    }
  }

  // When both positions start the same shared subtree, skips it in both.
  static bool skip_shared(const_iterator& a, const_iterator& b) {
    if (a.path_[a.depth_ - 1].index != 0 || b.path_[b.depth_ - 1].index != 0) return false;
    std::size_t best_a = kMaxDepth, best_b = 0;
    // Walk up from the leaves while both positions stay at the start of the
    // node at that height.
    for (std::size_t h = 0; h < a.depth_ && h < b.depth_; ++h) {
      std::size_t la = a.depth_ - 1 - h, lb = b.depth_ - 1 - h;
      if (!a.at_start_below(la) || !b.at_start_below(lb)) break;
      if (a.path_[la].node == b.path_[lb].node) {
        best_a = la;
        best_b = lb;
      }
    }
    if (best_a == kMaxDepth) return false;
    a.skip_subtree(best_a);
    b.skip_subtree(best_b);
    return true;
  }

  NodeHeader* root_ = nullptr;
  std::size_t size_ = 0;
  std::size_t height_ = 0;  // levels; 1 = the root is a leaf
  [[no_unique_address]] Compare less_{};
};

struct FirstOf {
  template <class P>
  const auto& operator()(const P& p) const {
    return p.first;
  }
};
struct Self {
  template <class T>
  const T& operator()(const T& t) const {
    return t;
  }
};

// About 512 bytes of entries per leaf: cheap to copy on change, wide enough
// to keep the tree shallow.
template <class Entry>
inline constexpr std::size_t default_leaf_cap =
    std::clamp<std::size_t>(512 / sizeof(Entry), 8, 64);

}  // namespace persistent_detail

// ---------------------------------------------------------------------------
// [SECTION] PersistentMap
// ---------------------------------------------------------------------------

template <class K, class V, class Compare = std::less<K>,
          std::size_t LeafCap = persistent_detail::default_leaf_cap<std::pair<K, V>>,
          std::size_t InnerCap = 32>
class PersistentMap {
  using Tree = persistent_detail::Tree<K, std::pair<K, V>, persistent_detail::FirstOf, Compare,
                                       LeafCap, InnerCap>;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using const_iterator = typename Tree::const_iterator;
  using iterator = const_iterator;

  PersistentMap() = default;
  explicit PersistentMap(Compare c) : tree_(std::move(c)) {}
  PersistentMap(std::initializer_list<value_type> items) {
    for (const auto& item : items) insert_or_assign(item.first, item.second);
  }

  // Builds from entries sorted by key ascending in O(n); of equal keys the
  // last is kept.
  template <class It>
  static PersistentMap from_sorted(It first, It last) {
    PersistentMap m;
    m.tree_.build_sorted(first, last);
    return m;
  }
  template <class Range>
  static PersistentMap from_sorted(const Range& r) {
    return from_sorted(std::begin(r), std::end(r));
  }

  // Builds a map from entries given one at a time in ascending key order (of
  // equal keys the last is kept), in O(1) each: no search, no second copy.
  class Builder {
   public:
    bool empty() const { return builder_.empty(); }
    const K& last_key() const { return builder_.last_key(); }
    template <class VV>
    void append(const K& k, VV&& v) {
      builder_.append(value_type(k, std::forward<VV>(v)));
    }
    // Adds a builder's entries, whose keys all come after these; it is
    // empty after.
    void append_all(Builder&& later) { builder_.append_all(std::move(later.builder_)); }
    // The map of the entries given; the builder is empty after.
    PersistentMap finish() {
      PersistentMap m;
      builder_.finish(m.tree_);
      return m;
    }

   private:
    typename Tree::Builder builder_;
  };

  std::size_t size() const { return tree_.size(); }
  bool empty() const { return tree_.empty(); }
  void clear() { tree_.clear(); }

  const_iterator begin() const { return tree_.begin(); }
  const_iterator end() const { return tree_.end(); }
  // Ordered iteration from a key: the first entry with key >= k (> k).
  const_iterator lower_bound(const K& k) const { return tree_.lower_bound(k); }
  const_iterator upper_bound(const K& k) const { return tree_.upper_bound(k); }
  const_iterator find(const K& k) const {
    auto it = tree_.lower_bound(k);
    if (it == end() || tree_.key_comp()(k, it->first)) return end();
    return it;
  }

  // The value of k, or null when absent.
  const V* get(const K& k) const {
    const auto* e = tree_.find_entry(k);
    return e ? &e->second : nullptr;
  }
  bool contains(const K& k) const { return tree_.find_entry(k) != nullptr; }

  // Adds k when absent; returns whether it was added (a present value stays).
  template <class VV>
  bool insert(const K& k, VV&& v) {
    return tree_.put(value_type(k, std::forward<VV>(v)), false);
  }
  // Adds or replaces; returns true when k was new.
  template <class VV>
  bool insert_or_assign(const K& k, VV&& v) {
    return tree_.put(value_type(k, std::forward<VV>(v)), true);
  }
  // Calls fn(V&) on the value of k, copying only nodes still shared with
  // other maps. Returns false (and calls nothing) when k is absent.
  template <class Fn>
  bool update(const K& k, Fn&& fn) {
    auto* e = tree_.owned_entry(k);
    if (!e) return false;
    std::forward<Fn>(fn)(e->second);
    return true;
  }
  bool erase(const K& k) { return tree_.erase(k); }
  // Erases every key in [lo, hi); returns how many.
  std::size_t erase_range(const K& lo, const K& hi) { return tree_.erase_range(lo, hi); }

  // A changed copy; this map stays as it is.
  template <class VV>
  [[nodiscard]] PersistentMap with(const K& k, VV&& v) const {
    PersistentMap m(*this);
    m.insert_or_assign(k, std::forward<VV>(v));
    return m;
  }

  // True when both maps are the same tree, without looking at entries.
  bool same_tree(const PersistentMap& o) const { return tree_.shares_root_with(o.tree_); }
  PersistentTreeStats stats() const { return tree_.stats(); }
  // Bytes of the nodes only this map holds: what it costs beside the maps
  // it shares nodes with.
  std::size_t unshared_bytes() const { return tree_.unshared_bytes(); }
  // Calls fn(key, mine, theirs) with the entries (null where absent) of
  // every key whose entry differs between this map and `other`, in key
  // order, skipping subtrees the two share: after an edit of a copy this
  // costs what the edit changed. fn returns false to stop; returns whether
  // it ran to the end.
  template <class Fn>
  bool for_each_difference(const PersistentMap& other, Fn&& fn) const {
    return tree_.for_each_difference(other.tree_, std::forward<Fn>(fn));
  }

  friend bool operator==(const PersistentMap& a, const PersistentMap& b) {
    return a.tree_.equal(b.tree_);
  }

 private:
  Tree tree_;
};

// ---------------------------------------------------------------------------
// [SECTION] PersistentSet
// ---------------------------------------------------------------------------

template <class K, class Compare = std::less<K>,
          std::size_t LeafCap = persistent_detail::default_leaf_cap<K>, std::size_t InnerCap = 32>
class PersistentSet {
  using Tree = persistent_detail::Tree<K, K, persistent_detail::Self, Compare, LeafCap, InnerCap>;

 public:
  using key_type = K;
  using value_type = K;
  using const_iterator = typename Tree::const_iterator;
  using iterator = const_iterator;

  PersistentSet() = default;
  explicit PersistentSet(Compare c) : tree_(std::move(c)) {}
  PersistentSet(std::initializer_list<K> items) {
    for (const auto& k : items) insert(k);
  }

  template <class It>
  static PersistentSet from_sorted(It first, It last) {
    PersistentSet s;
    s.tree_.build_sorted(first, last);
    return s;
  }
  template <class Range>
  static PersistentSet from_sorted(const Range& r) {
    return from_sorted(std::begin(r), std::end(r));
  }

  std::size_t size() const { return tree_.size(); }
  bool empty() const { return tree_.empty(); }
  void clear() { tree_.clear(); }

  const_iterator begin() const { return tree_.begin(); }
  const_iterator end() const { return tree_.end(); }
  const_iterator lower_bound(const K& k) const { return tree_.lower_bound(k); }
  const_iterator upper_bound(const K& k) const { return tree_.upper_bound(k); }
  const_iterator find(const K& k) const {
    auto it = tree_.lower_bound(k);
    if (it == end() || tree_.key_comp()(k, *it)) return end();
    return it;
  }
  bool contains(const K& k) const { return tree_.find_entry(k) != nullptr; }

  // Returns whether k was added.
  bool insert(const K& k) { return tree_.put(K(k), false); }
  bool erase(const K& k) { return tree_.erase(k); }
  std::size_t erase_range(const K& lo, const K& hi) { return tree_.erase_range(lo, hi); }

  [[nodiscard]] PersistentSet with(const K& k) const {
    PersistentSet s(*this);
    s.insert(k);
    return s;
  }

  bool same_tree(const PersistentSet& o) const { return tree_.shares_root_with(o.tree_); }
  PersistentTreeStats stats() const { return tree_.stats(); }
  std::size_t unshared_bytes() const { return tree_.unshared_bytes(); }

  friend bool operator==(const PersistentSet& a, const PersistentSet& b) {
    return a.tree_.equal(b.tree_);
  }

 private:
  Tree tree_;
};

}  // namespace platform
