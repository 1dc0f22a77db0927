/*
 * Checks how the names shown and proposed for a document follow from its path, its cloud link and
 * its state, and how designs and file stems are looked up. Each case sets the fields of an
 * EditState directly, and no file is touched.
 */
#include "lumivo/edit/names.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

EditState fresh() {
  EditState s;
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  return s;
}

TEST(LumivoDocumentNames, TitleAndCopyName) {
  test::FakeHost host;
  struct Row {
    std::optional<std::string> path;
    std::optional<std::string> cloud;
    std::string title;
  };
  // A leading dot does not begin an extension, so .hidden stays whole.
  const Row rows[] = {
      {"/d/Quartal.2024.lumivo", {}, "Quartal.2024"},  // only the last extension goes
      {"/d/.hidden", {}, ".hidden"},
      {"/d/Bericht", {}, "Bericht"},
      {"/d/Local.lumivo", "Plan.pptx", "Plan"},  // the cloud name wins
      {{}, {}, "Ohne Titel"},
  };
  for (const auto& r : rows) {
    EditState s = fresh();
    if (r.path) s.doc.file_path = *r.path;
    if (r.cloud) s.doc.cloud_link = CloudLink{"id", *r.cloud};
    EXPECT_EQ(document_title(s, host), r.title);
  }

  // The steps build on each other. The suffix appears with lost content, with an owner but no edit
  // right, and with outcome 2 while an owner is set; clearing the owner removes it although the
  // outcome stays 2.
  EditState s = fresh();
  s.doc.file_path = "/d/Quartal.pptx";
  EXPECT_EQ(copy_name(s, host), "Quartal");
  s.doc.lost_content = {"smartart"};
  EXPECT_EQ(copy_name(s, host), "Quartal (Kopie)");
  s.doc.lost_content.clear();
  s.doc.cloud_owner = "Ana";
  EXPECT_EQ(copy_name(s, host), "Quartal (Kopie)") << "a shared file without edit right";
  s.doc.shared_can_edit = true;
  EXPECT_EQ(copy_name(s, host), "Quartal");
  s.doc.cloud_save_outcome = 2;
  EXPECT_EQ(copy_name(s, host), "Quartal (Kopie)") << "a gone shared file";
  s.doc.cloud_owner.reset();
  EXPECT_EQ(copy_name(s, host), "Quartal") << "the user's own file is gone";
}


// The comparison is case-sensitive, and an unknown or empty name falls back to index 0.
TEST(LumivoDesignByName, ExactNamesOnly) {
  EXPECT_EQ(design_by_name("Klar"), 1u);
  EXPECT_EQ(design_by_name("klar"), 0u);
  EXPECT_EQ(design_by_name("Nacht"), 3u);
  EXPECT_EQ(design_by_name("Bernstein"), 7u);
  EXPECT_EQ(design_by_name(""), 0u);
}


TEST(LumivoFileStem, Components) {
  EXPECT_EQ(file_stem("C:\\Daten\\Plan.pptx"), "Plan") << "a backslash separates too";
  // A path without a usable last component, such as one ending in two dots, gives no stem instead
  // of an empty one.
  EXPECT_FALSE(file_stem(""));
  EXPECT_FALSE(file_stem("/"));
  EXPECT_FALSE(file_stem("/a/.."));
  EXPECT_EQ(file_stem("/a/b\xFF.lumivo"), "b\uFFFD") << "invalid UTF-8 is replaced";
}

}  // namespace
}  // namespace lumivo_edit
