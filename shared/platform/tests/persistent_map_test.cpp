/*
 * Tests the persistent map and set by making the same changes to them and to a standard container,
 * then comparing contents. Copies taken along the way are paired with copies of the reference, so
 * a change that leaked through a shared node would show up in an older copy. Small node capacities
 * such as 4 and 5 make splits and merges frequent even with few keys. Other tests look at the tree
 * itself through stats(), at bulk building, at differences between copies and at copies edited on
 * several threads. Random sequences use fixed seeds, so a failing run can be repeated.
 */
#include "shared/platform/persistent_map.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::PersistentMap;
using platform::PersistentSet;

// Walks both containers in step, so the sizes are compared first. The way forward compares keys
// and values, the way back only keys, to exercise decrementing from end(). A failed ASSERT leaves
// only this function; the calling test goes on.
template <class M, class K, class V>
void expect_same(const M& m, const std::map<K, V>& ref) {
  ASSERT_EQ(m.size(), ref.size());
  auto it = m.begin();
  for (const auto& [k, v] : ref) {
    ASSERT_FALSE(it == m.end());
    ASSERT_EQ(it->first, k);
    ASSERT_EQ(it->second, v);
    ++it;
  }
  ASSERT_TRUE(it == m.end());
  // Backwards as well.
  auto rit = m.end();
  for (auto r = ref.rbegin(); r != ref.rend(); ++r) {
    --rit;
    ASSERT_EQ(rit->first, r->first);
  }
  ASSERT_TRUE(rit == m.begin());
}

// Runs a long random sequence against std::map, keeping snapshots that must
// never change afterwards. With `appending`, most inserts go past the last
// key, as when rows are added in order.
template <class M>
void random_agreement(unsigned seed, int steps, int key_space, bool appending = false) {
  std::mt19937 rng(seed);
  M m;
  std::map<int, std::string> ref;
  std::vector<std::pair<M, std::map<int, std::string>>> snapshots;
  auto key = [&] { return static_cast<int>(rng() % key_space); };
  for (int step = 0; step < steps; ++step) {
    // Out of 100 draws, 40 assign, 10 insert, 25 erase one key, 5 erase a range, 5 update in
    // place, 10 look up and 5 take a snapshot.
    int op = static_cast<int>(rng() % 100);
    int k = key();
    std::string v = std::to_string(rng() % 1000);
    // About three in four inserts then take the key after the last, such as 42 after 41. These
    // keys may grow beyond key_space, where the random keys never reach.
    if (appending && op < 50 && rng() % 4 != 0) k = ref.empty() ? 0 : ref.rbegin()->first + 1;
    if (op < 40) {
      bool added = m.insert_or_assign(k, v);
      // This has to be checked before the reference changes, as the assignment below would make
      // the key present in either case.
      ASSERT_EQ(added, ref.find(k) == ref.end());
      ref[k] = v;
    } else if (op < 50) {
      bool added = m.insert(k, v);
      ASSERT_EQ(added, ref.emplace(k, v).second);
    } else if (op < 75) {
      ASSERT_EQ(m.erase(k), ref.erase(k) == 1);
    } else if (op < 80) {
      // Mostly short ranges (erased one by one), sometimes long ones
      // (the map is rebuilt from what stays).
      int span = rng() % 8 == 0 ? key_space / 2 : 40;
      // The range is half open, so hi equal to k is an empty range and must erase nothing.
      int hi = k + static_cast<int>(rng() % span);
      std::size_t expected = 0;
      for (auto it = ref.lower_bound(k); it != ref.end() && it->first < hi;) {
        it = ref.erase(it);
        ++expected;
      }
      ASSERT_EQ(m.erase_range(k, hi), expected);
    } else if (op < 85) {
      // The callback edits the stored string directly. A snapshot that shares the node must still
      // hold the text without the added mark, which the final comparison finds out.
      bool present = m.update(k, [&](std::string& s) { s += "!"; });
      auto it = ref.find(k);
      ASSERT_EQ(present, it != ref.end());
      if (it != ref.end()) it->second += "!";
    } else if (op < 95) {
      auto a = m.lower_bound(k);
      auto b = ref.lower_bound(k);
      // Follows both iterators for up to five entries, so that steps across leaf borders are
      // compared too. If the reference runs out, the map must be at its end as well.
      for (int i = 0; i < 5 && b != ref.end(); ++i, ++a, ++b) {
        ASSERT_FALSE(a == m.end());
        ASSERT_EQ(a->first, b->first);
        ASSERT_EQ(a->second, b->second);
      }
      if (b == ref.end()) {
        ASSERT_TRUE(a == m.end());
      }
      auto u = m.upper_bound(k);
      auto ur = ref.upper_bound(k);
      ASSERT_EQ(u == m.end(), ur == ref.end());
      if (ur != ref.end()) {
        ASSERT_EQ(u->first, ur->first);
      }
      const std::string* got = m.get(k);
      auto f = ref.find(k);
      ASSERT_EQ(got != nullptr, f != ref.end());
      if (got) {
        ASSERT_EQ(*got, f->second);
      }
    } else {
      snapshots.emplace_back(m, ref);
    }
    ASSERT_EQ(m.size(), ref.size());
  }
  expect_same(m, ref);
  // Snapshots are compared only after the last step, giving each later change the chance to damage
  // them.
  for (const auto& [snap, snap_ref] : snapshots) expect_same(snap, snap_ref);
}

TEST(PersistentMap, AgreesWithStdMapSmallNodes) {
  random_agreement<PersistentMap<int, std::string, std::less<int>, 4, 4>>(1, 40000, 3000);
}

TEST(PersistentMap, AgreesWithStdMapOddSmallNodes) {
  // A capacity of 5 cannot be halved evenly. With 500 possible keys over 30000 steps, the same
  // places are filled and emptied again and again.
  random_agreement<PersistentMap<int, std::string, std::less<int>, 5, 5>>(2, 30000, 500);
}

TEST(PersistentMap, AgreesWithStdMapDefaultNodes) {
  random_agreement<PersistentMap<int, std::string>>(3, 20000, 20000);
}

TEST(PersistentMap, AgreesWithStdMapWhenMostlyAppending) {
  random_agreement<PersistentMap<int, std::string, std::less<int>, 4, 4>>(4, 6000, 3000, true);
  random_agreement<PersistentMap<int, std::string, std::less<int>, 5, 5>>(5, 4000, 500, true);
}

TEST(PersistentMap, CopyIsIndependentBothWays) {
  PersistentMap<int, int> a;
  for (int i = 0; i < 1000; ++i) a.insert_or_assign(i, i);
  auto b = a;
  // Both maps still hold the same tree here, so the two changes below start from shared nodes.
  EXPECT_TRUE(a.same_tree(b));
  b.insert_or_assign(500, -1);
  a.erase(10);
  EXPECT_EQ(*a.get(500), 500);
  EXPECT_EQ(*b.get(500), -1);
  EXPECT_EQ(a.get(10), nullptr);
  EXPECT_EQ(*b.get(10), 10);
  // with() returns a changed copy and leaves b alone. c goes from 1000 to 1001 entries and, after
  // the erase, back to 1000.
  auto c = b.with(2000, 7);
  c.erase(0);
  EXPECT_EQ(b.size(), 1000u);
  EXPECT_EQ(c.size(), 1000u);
  EXPECT_FALSE(c.contains(0));
  EXPECT_TRUE(b.contains(0));
}

// A bulk build reads its input once: single-pass ranges of unknown length
// (such as a sort producing rows on the fly) build the same tree.
TEST(PersistentMap, FromSortedReadsSinglePassInput) {
  for (int n : {0, 1, 4, 5, 9, 100, 1001}) {
    std::ostringstream text;
    std::set<int> ref;
    for (int i = 0; i < n; ++i) {
      text << i * 3 << ' ' << i * 3 << ' ';  // every key twice
      ref.insert(i * 3);
    }
    std::istringstream in(text.str());
    auto built = PersistentSet<int, std::less<int>, 4, 4>::from_sorted(std::istream_iterator<int>(in),
                                                                       std::istream_iterator<int>());
    ASSERT_EQ(built.size(), ref.size()) << n;
    EXPECT_TRUE(std::equal(built.begin(), built.end(), ref.begin(), ref.end())) << n;
    // Erases the entries with even i, rounding up: for n = 5 these are 0, 2 and 4, which leaves n
    // / 2 = 2.
    for (int i = 0; i < n; i += 2) built.erase(i * 3);
    EXPECT_EQ(built.size(), std::size_t(n / 2)) << n;
  }
}

TEST(PersistentMap, FromSortedBuildsBalancedTreeAndKeepsLastOfEqualKeys) {
  for (int n : {0, 1, 3, 4, 5, 17, 64, 65, 1000, 4099}) {
    std::vector<std::pair<int, int>> items;
    std::map<int, int> ref;
    for (int i = 0; i < n; ++i) {
      items.emplace_back(i * 2, i);
      ref[i * 2] = i;
    }
    if (n > 0) {
      // Repeats the last key with another value. For n = 3 the input ends in (4, 2), (4, -5), and
      // the map must hold three entries with 4 mapped to -5.
      items.emplace_back(items.back().first, -5);
      ref[items.back().first] = -5;
    }
    auto m = PersistentMap<int, int, std::less<int>, 4, 4>::from_sorted(items);
    expect_same(m, ref);
    // A built tree must accept further changes like any other.
    for (int i = 0; i < n; i += 3) {
      m.erase(i * 2);
      ref.erase(i * 2);
      m.insert_or_assign(i * 2 + 1, i);
      ref[i * 2 + 1] = i;
    }
    expect_same(m, ref);
  }
}

// Builders of consecutive parts joined in order give the map of all their
// entries, every leaf at least half full, whatever the parts' sizes.
TEST(PersistentMap, BuildersOfConsecutivePartsJoinIntoOneMap) {
  using M = PersistentMap<int, int, std::less<int>, 4, 4>;
  const std::vector<std::vector<int>> part_sizes = {
      {0, 5}, {5, 0}, {1, 1}, {1, 7}, {3, 1, 2}, {9, 1, 1, 9}, {2, 2, 2, 2, 2}, {17, 0, 3, 64}, {1000, 1, 4099}};
  for (const auto& sizes : part_sizes) {
    std::vector<M::Builder> parts(sizes.size());
    std::map<int, int> ref;
    int key = 0;
    // The key runs on from one part to the next, so the parts hold ascending, separate ranges.
    // Joining them in order depends on this.
    for (std::size_t p = 0; p < sizes.size(); ++p)
      for (int i = 0; i < sizes[p]; ++i, key += 2) {
        parts[p].append(key, key * 3);
        ref[key] = key * 3;
      }
    for (std::size_t p = 1; p < parts.size(); ++p) parts[0].append_all(std::move(parts[p]));
    M m = parts[0].finish();
    expect_same(m, ref);
    // Half of a leaf of 4 is 2 entries, so the 20 entries of parts 9, 1, 1 and 9 may take at most
    // 11 leaves.
    EXPECT_LE(m.stats().leaves, ref.size() / 2 + 1);  // none less than half full
    // The joined tree takes further changes like any other.
    for (int k = 0; k < key; k += 3) {
      // Stepping by 3 over even keys mixes the cases: k = 0 erases a key and adds 1, while k = 3
      // finds nothing to erase and may overwrite 4.
      m.erase(k);
      ref.erase(k);
      m.insert_or_assign(k + 1, k);
      ref[k + 1] = k;
    }
    expect_same(m, ref);
  }
}

// Ascending inserts (a file read row by row, a column filled down) must
// leave every leaf but the last full; so must a bulk build from sorted input.
template <std::size_t LeafCap, std::size_t InnerCap>
void expect_full_leaves_after_ascending_inserts() {
  using M = PersistentMap<int, int, std::less<int>, LeafCap, InnerCap>;
  for (int n : {1, 3, 4, 5, 17, 64, 65, 1000, 4099}) {
    M appended;
    std::map<int, int> ref;
    std::vector<std::pair<M, std::map<int, int>>> snapshots;
    for (int i = 0; i < n; ++i) {
      appended.insert_or_assign(i * 2, i);
      ref[i * 2] = i;
      if (i % 97 == 0) snapshots.emplace_back(appended, ref);
    }
    // Division rounded up: 17 entries with a capacity of 4 need (17 + 3) / 4 = 5 leaves, four full
    // ones and one with a single entry.
    const std::size_t full_leaves = (static_cast<std::size_t>(n) + LeafCap - 1) / LeafCap;
    EXPECT_EQ(appended.stats().leaves, full_leaves) << "cap " << LeafCap << " n " << n;
    auto built = M::from_sorted(std::vector<std::pair<int, int>>(ref.begin(), ref.end()));
    EXPECT_EQ(built.stats().leaves, full_leaves) << "cap " << LeafCap << " n " << n;
    // The nearly full tree is no deeper than a balanced one of the same size.
    EXPECT_LE(appended.stats().height, built.stats().height + 1) << n;
    expect_same(appended, ref);
    // The trees were built in different ways, so equality must rest on the entries and not on
    // shared nodes.
    EXPECT_TRUE(appended == built);
    for (const auto& [snap, snap_ref] : snapshots) expect_same(snap, snap_ref);
  }
}

TEST(PersistentMap, AscendingInsertsFillLeaves) {
  expect_full_leaves_after_ascending_inserts<4, 4>();
  expect_full_leaves_after_ascending_inserts<5, 5>();
  expect_full_leaves_after_ascending_inserts<64, 32>();
}

// Erasing from the small last leaf or its full neighbours merges and evens
// them out correctly, from either end and at random.
TEST(PersistentMap, ErasesAfterAscendingInsertsAgreeWithStdMap) {
  using M = PersistentMap<int, int, std::less<int>, 4, 4>;
  for (int order = 0; order < 3; ++order) {
    M m;
    std::map<int, int> ref;
    for (int i = 0; i < 2001; ++i) {
      m.insert_or_assign(i, -i);
      ref[i] = -i;
    }
    std::vector<int> keys(ref.size());
    // Order 0 erases from the back, 1 from the front, and 2 shuffles the ascending keys.
    for (int i = 0; i < 2001; ++i) keys[i] = order == 0 ? 2000 - i : i;
    if (order == 2) std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    for (std::size_t j = 0; j < keys.size(); ++j) {
      // Holding a copy during the erase keeps the old nodes shared, so the erase may not alter
      // them in place.
      auto before = m;
      ASSERT_TRUE(m.erase(keys[j]));
      ref.erase(keys[j]);
      if (j % 50 == 0) {
        expect_same(m, ref);
        ASSERT_EQ(before.size(), m.size() + 1);
        // Appending again after erasing keeps working.
        ASSERT_EQ(m.insert(100000 + static_cast<int>(j), 1), true);
        ref[100000 + static_cast<int>(j)] = 1;
      }
    }
    expect_same(m, ref);
  }
}

TEST(PersistentMap, EqualityComparesEntriesAndSkipsSharedNodes) {
  PersistentMap<int, int, std::less<int>, 4, 4> a, b;
  for (int i = 0; i < 500; ++i) {
    a.insert_or_assign(i, i);
    b.insert_or_assign(499 - i, 499 - i);  // same content, other shape
  }
  EXPECT_TRUE(a == b);
  auto c = a;
  EXPECT_TRUE(a == c);
  c.insert_or_assign(250, 0);
  EXPECT_FALSE(a == c);  // one leaf differs; the rest is shared
  c.insert_or_assign(250, 250);
  // Writing the old value back makes the maps equal again, even if the path to that leaf is no
  // longer shared.
  EXPECT_TRUE(a == c);
  c.insert_or_assign(499, 1);
  EXPECT_FALSE(a == c);
  c.erase(499);
  EXPECT_FALSE(a == c);
}

// The differences of an edited copy, against a plain comparison of every
// key; shared subtrees are skipped, so few entries are looked at.
TEST(PersistentMap, DifferencesOfACopyAreFoundAndSharedPartsSkipped) {
  std::mt19937 rng(5);
  PersistentMap<int, int, std::less<int>, 4, 4> base;
  for (int i = 0; i < 2000; i += 2) base.insert_or_assign(i, i);
  for (int round = 0; round < 40; ++round) {
    auto copy = base;
    std::map<int, int> want;  // key -> 1 changed, 2 added, 3 removed
    for (int k = 0; k < 1 + round % 7; ++k) {
      const int key = int(rng() % 2100);
      switch (rng() % 3) {
        case 0:
          if (copy.get(key)) {
            // The extra -1 makes the value differ for key 0 too, where -key alone would change
            // nothing.
            copy.insert_or_assign(key, -key - 1);
          }
          break;
        // An even key below 2000 may already hold this very value. Such a write changes no entry
        // and must not be reported as a difference.
        case 1: copy.insert_or_assign(key, key); break;
        default: copy.erase(key); break;
      }
    }
    for (int key = 0; key < 2100; ++key) {
      const int* a = base.get(key);
      const int* b = copy.get(key);
      if ((a == nullptr) != (b == nullptr) || (a && *a != *b)) want[key] = 1;
    }
    std::map<int, int> got;
    std::size_t calls = 0;
    // The first pointer belongs to the copy and the second to base; a null one means that the key
    // is missing on that side. Returning true goes on to the next difference.
    EXPECT_TRUE(copy.for_each_difference(base, [&](int key, const auto* mine, const auto* theirs) {
      ++calls;
      EXPECT_EQ(mine != nullptr, copy.get(key) != nullptr);
      EXPECT_EQ(theirs != nullptr, base.get(key) != nullptr);
      got[key] = 1;
      return true;
    }));
    EXPECT_EQ(got, want) << "round " << round;
    // The map of reported keys would hide a key reported twice, so the calls are counted as well.
    EXPECT_EQ(calls, want.size());
  }
  // Stopping early.
  auto copy = base;
  copy.erase(0);
  copy.erase(10);
  int seen = 0;
  // The callback returns false on its first call, which must end the walk before the second erased
  // key and make the result false.
  EXPECT_FALSE(copy.for_each_difference(base, [&](int, const auto*, const auto*) { return ++seen < 1; }));
  EXPECT_EQ(seen, 1);
}

TEST(PersistentMap, PairKeysIterateFromARow) {
  using Pos = std::pair<std::uint32_t, std::uint32_t>;
  PersistentMap<Pos, int> cells;
  for (std::uint32_t r = 0; r < 100; r += 2)
    for (std::uint32_t c = 0; c < 10; ++c) cells.insert_or_assign({r, c}, static_cast<int>(r * 10 + c));
  std::vector<int> row;
  // Row 7 has no cells, so the search lands on (8, 0), whose value is 8 * 10 + 0 = 80.
  for (auto it = cells.lower_bound({7, 0}); it != cells.end() && it->first.first == 8; ++it)
    row.push_back(it->second);
  EXPECT_EQ(row.size(), 10u);
  EXPECT_EQ(row.front(), 80);
  auto last = cells.end();
  --last;
  EXPECT_EQ(last->first, (Pos{98, 9}));
  // Rows 10, 12, 14, 16 and 18 go, with ten cells each; the upper bound (20, 0) itself stays.
  EXPECT_EQ(cells.erase_range({10, 0}, {20, 0}), 50u);
  EXPECT_EQ(cells.lower_bound({10, 0})->first, (Pos{20, 0}));
}

TEST(PersistentSet, AgreesWithStdSetAndSnapshotsStay) {
  std::mt19937 rng(9);
  PersistentSet<std::uint32_t, std::less<std::uint32_t>, 4, 4> s;
  std::set<std::uint32_t> ref;
  std::vector<std::pair<decltype(s), std::set<std::uint32_t>>> snaps;
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t k = rng() % 2000;
    switch (rng() % 4) {
      case 0:
      case 1:
        ASSERT_EQ(s.insert(k), ref.insert(k).second);
        break;
      case 2:
        ASSERT_EQ(s.erase(k), ref.erase(k) == 1);
        break;
      default:
        // Only about one step in 200 takes a snapshot, roughly a hundred over the run.
        if (rng() % 50 == 0) snaps.emplace_back(s, ref);
    }
  }
  auto check = [](const auto& set, const std::set<std::uint32_t>& want) {
    ASSERT_EQ(set.size(), want.size());
    EXPECT_TRUE(std::equal(set.begin(), set.end(), want.begin(), want.end()));
  };
  check(s, ref);
  for (const auto& [snap, want] : snaps) check(snap, want);
  auto built = decltype(s)::from_sorted(ref);
  // The bulk built set has another history than s, so only equal contents can make them equal.
  EXPECT_TRUE(built == s);
}

TEST(PersistentMap, CopiesChangeOnSeveralThreadsAtOnce) {
  PersistentMap<int, std::string> base;
  for (int i = 0; i < 5000; ++i) base.insert_or_assign(i, std::to_string(i));
  std::vector<std::thread> threads;
  // Sized before the threads start, so each one assigns its own element and the vector never
  // reallocates under them.
  std::vector<PersistentMap<int, std::string>> results(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // The copy is made inside the thread, so several threads copy and read base at once; none of
      // them modifies it.
      auto mine = base;
      for (int i = t; i < 5000; i += 4) mine.erase(i);
      for (int i = 0; i < 100; ++i) mine.insert_or_assign(10000 + i, "x");
      results[t] = mine;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(base.size(), 5000u);
  // Each thread erases every fourth key, 1250 of 5000, and adds 100 new ones beyond the old range.
  for (const auto& r : results) EXPECT_EQ(r.size(), 3750u + 100u);
  EXPECT_EQ(*base.get(4999), "4999");
}

}  // namespace
