/*
 * Checks the store that keeps values by id and type, the making of ids from text and numbers, and
 * the recorder that finds widgets by role and name.
 */
#include "shared/gui/store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/gui/accessibility.hpp"

namespace gui {
namespace {

TEST(IdStore, KeepsValuesPerIdAndType) {
  IdStore s;
  Id a = Id::from_text("a");
  s.insert<int>(a, 5);
  s.insert<std::string>(a, "five");
  ASSERT_NE(s.get<int>(a), nullptr);
  EXPECT_EQ(*s.get<int>(a), 5);
  EXPECT_EQ(*s.get<std::string>(a), "five");
  EXPECT_EQ(s.get<double>(a), nullptr);
  EXPECT_EQ(s.get<int>(Id::from_text("b")), nullptr);
  // The vector doesn't exist yet, so an empty one is made and stored. The call returns a reference
  // to it, which is why the push shows in the next lookup.
  s.get_or_default<std::vector<int>>(a).push_back(3);
  EXPECT_EQ(s.get<std::vector<int>>(a)->size(), 1u);
  EXPECT_TRUE(s.remove<int>(a));
  EXPECT_EQ(s.get<int>(a), nullptr);
  EXPECT_EQ(*s.get<std::string>(a), "five");
  s.clear();
  EXPECT_EQ(s.size(), 0u);
}

TEST(IdStore, GetOrInsertDoesNotReplace) {
  IdStore s;
  Id a = Id::from_text("x");
  // Writes 7 through the returned reference. The second call finds that value and must not put the
  // 1 from its function in its place.
  s.get_or_insert_with<int>(a, [] { return 1; }) = 7;
  EXPECT_EQ(s.get_or_insert_with<int>(a, [] { return 1; }), 7);
}

TEST(Id, MadeFromTextAndNumberIsStableAndDistinct) {
  Id base = Id::from_text("talvo-fenster");
  EXPECT_EQ(base.with(1), Id::from_text("talvo-fenster").with(1));
  EXPECT_NE(base.with(1), base.with(2));
  EXPECT_NE(base.with(1).value, 0u);
}

TEST(AccessRecorder, FindsByRoleAndName) {
  AccessRecorder r;
  r.record(Role::Button, "OK");
  r.record(Role::Button, "Cancel", false);
  auto n = r.find(Role::Button, "Cancel");
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->enabled);
  EXPECT_FALSE(r.find(Role::Label, "OK"));
  EXPECT_EQ(role_name(Role::TextInput), "text input");
}

}  // namespace
}  // namespace gui
