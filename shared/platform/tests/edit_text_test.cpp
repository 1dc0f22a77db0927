#include "shared/platform/edit_text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace platform {
namespace {

// Random edits anywhere, with bytes of the text itself given back to it,
// leave what the same edits leave in a plain string: short texts and
// long ones, whose edits near the start use the room before them.
TEST(EditText, EditsEqualThoseOfAPlainString) {
  std::mt19937 random(11);
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::size_t(random() % n); };
  for (const std::size_t size : {std::size_t(40), std::size_t(20000)}) {
    SCOPED_TRACE(size);
    std::string plain;
    while (plain.size() < size) plain += "Wort " + std::to_string(plain.size());
    EditText t = plain;
    if (size > 1000) t.make_room();
    for (int step = 0; step < 3000; ++step) {
      // Mostly near the start or the end, as keys go.
      const std::size_t near = pick(3) == 0 ? pick(plain.size() + 1) : pick(std::min<std::size_t>(plain.size(), 50) + 1);
      const std::size_t at = step % 2 ? near : plain.size() - near;
      const std::size_t n = pick(std::min<std::size_t>(plain.size() - at, 4) + 1);
      switch (pick(5)) {
        case 0: {
          const std::size_t from = pick(plain.size() + 1);
          const std::string copy = plain.substr(from, 9);
          t.replace(at, n, t.str().substr(from, 9));
          plain.replace(at, n, copy);
          break;
        }
        case 1:
          t.replace(at, n, {});
          plain.erase(at, n);
          break;
        case 2:
          t += "ab";
          plain += "ab";
          break;
        case 3:
          t = t.replaced(at, n, "xyz");
          plain.replace(at, n, "xyz");
          break;
        default:
          t.replace(at, 0, "N");
          plain.insert(at, "N");
          break;
      }
      ASSERT_EQ(t.str(), plain) << step;
    }
    t.truncate(3);
    EXPECT_EQ(t, plain.substr(0, 3));
  }
}

// A key at the start of a long text moves the bytes before it, not those
// after; one at its end moves none before it.
TEST(EditText, AKeyMovesTheShorterSide) {
  EditText t = std::string(1 << 20, 'a');
  t.make_room();
  const char* last = &t.str().back();
  for (int k = 0; k < 100; ++k) t.replace(std::size_t(k), 0, "N");
  EXPECT_EQ(&t.str().back(), last);
  const char* first = t.data();
  t.replace(t.size() - 1, 0, "E");
  EXPECT_EQ(t.data(), first);
  EXPECT_EQ(t.str().substr(0, 100), std::string(100, 'N'));
  EXPECT_EQ(t.size(), (1u << 20) + 101);
  // A copy holds the text alone.
  const EditText copy = t;
  EXPECT_EQ(copy, t);
  EXPECT_LE(copy.capacity(), t.capacity());
}

}  // namespace
}  // namespace platform
