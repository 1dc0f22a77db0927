#include "vantrel/doc/run_text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "shared/platform/unicode.hpp"

namespace vantrel_doc {
namespace {

// The count and every place looked up agree with counting the text anew,
// whatever was looked up before and however the text changed since:
// letters of one to four bytes, and bytes that form no character.
TEST(RunText, CountAndPlacesFollowEveryChange) {
  const std::vector<std::string> pieces = {"a", "Wort ", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                           "\xC3", "\x80", "\xE2\x82", "\n\t"};
  std::mt19937 random(7);
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::size_t(random() % n); };
  // Runs of some kilobytes, whose keys near the start take room before
  // the text, and short ones.
  std::string base;
  while (base.size() < 6000) base += pieces[pick(pieces.size())];
  RunText t = base;
  std::string plain = base;
  for (int step = 0; step < 6000; ++step) {
    const std::string& piece = pieces[pick(pieces.size())];
    switch (pick(7)) {
      case 0:
        t += piece;
        plain += piece;
        break;
      case 1: {
        const std::size_t at = pick(plain.size() + 1), n = pick(std::min<std::size_t>(plain.size() - at, 6) + 1);
        if (step % 5 == 0) {
          // Bytes of the text itself, given back to it elsewhere.
          const std::size_t from = pick(plain.size() + 1);
          const std::string copy = plain.substr(from, 7);
          t.replace(at, n, t.str().substr(from, 7));
          plain.replace(at, n, copy);
        } else {
          t.replace(at, n, piece);
          plain.replace(at, n, piece);
        }
        break;
      }
      case 2: {
        const std::size_t at = pick(plain.size() + 1);
        t.truncate(plain.size() - std::min<std::size_t>(plain.size() - at, 5));
        plain.resize(plain.size() - std::min<std::size_t>(plain.size() - at, 5));
        break;
      }
      case 3: {
        // A copy made with the change, as a shared paragraph's key makes it.
        const std::size_t at = pick(std::min<std::size_t>(plain.size(), 64) + 1);
        t = t.replaced(at, 1, piece);
        plain.replace(at, 1, piece);
        break;
      }
      default: {
        // Places near one another, as a caret moves, and anywhere.
        const std::size_t chars = platform::char_count(plain);
        for (int k = 0; k < 3; ++k) {
          const std::size_t index = pick(chars + 2);
          ASSERT_EQ(t.byte_of_char(index), platform::byte_offset_of_char(plain, index)) << step;
        }
        break;
      }
    }
    ASSERT_EQ(t.str(), plain);
    ASSERT_EQ(t.chars(), platform::char_count(plain)) << step;
    if (plain.size() > 9000 || (step % 1000 == 999)) {
      t = step % 2000 == 999 ? RunText() : RunText(base);
      plain = step % 2000 == 999 ? std::string() : base;
    }
  }
  // Copies and moves keep the count and the place.
  t = std::string("ab\xC3\xA4" "cd");
  EXPECT_EQ(t.byte_of_char(3), 4u);
  RunText copy = t, moved = std::move(t);
  EXPECT_EQ(copy.chars(), 5u);
  EXPECT_EQ(moved.byte_of_char(2), 2u);
  EXPECT_EQ(t.chars(), 0u);
  EXPECT_TRUE(t.empty());
}

// Readers of a shared run on several threads each look up places of their
// own: every answer is right (the sanitizer build also sees no race).
TEST(RunText, ReadersOnSeveralThreadsEachFindTheirPlace) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i % 3 ? "ab " : "\xC3\xA4\xE2\x82\xAC ";
  const RunText t(text);
  std::vector<std::thread> readers;
  std::vector<int> wrong(4, 0);
  for (int r = 0; r < 4; ++r)
    readers.emplace_back([&, r] {
      std::mt19937 random(r);
      for (int k = 0; k < 2000; ++k) {
        const std::size_t index = random() % (t.chars() + 1);
        wrong[r] += t.byte_of_char(index) != platform::byte_offset_of_char(text, index);
      }
    });
  for (auto& th : readers) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace vantrel_doc
