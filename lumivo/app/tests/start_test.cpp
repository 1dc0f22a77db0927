/*
 * Follows the program's start from the argument list to open windows. parse_start_arguments splits
 * the arguments into files and a design, App::from_args turns such arguments into commands waiting
 * in pending, and the window host runs the frames that carry them out. The from_args tests
 * therefore look at the queue before a frame has run, while the host test drives several frames
 * and then looks at documents and titles.
 */
#include "lumivo/app/start.hpp"

#include <gtest/gtest.h>

#include "lumivo/app/app.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/headless.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/tests/help_text.hpp"
#include "shared/talvo-fenster/window_state.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

// "--help" prints the switches and ends, without a display; it is no file.
TEST(LumivoCommandLine, HelpPrintsTheSwitchesWithoutADisplay) {
  platform::testing::check_help(LUMIVO_PROGRAM, {"--neu DESIGN", "FILE", "--help"});
}

TEST(LumivoCommandLine, Rule) {
  struct Row {
    std::vector<std::string> args;
    StartRequest expected;
    const char* why;
  };
  // --neu takes whatever argument follows it, even another --neu. In "--neu X --neu" the first
  // sets X and the last finds nothing after it, which clears the design again. Only the prefix
  // with its underscore is skipped, so a bare "-psn" stays a file.
  const Row rows[] = {
      {{}, {{}, std::nullopt}, "nothing"},
      {{"--neu", "Klar"}, {{}, "Klar"}, "a design"},
      {{"A.pptx", "--neu", "Nacht", "B.lumivo"}, {{"A.pptx", "B.lumivo"}, "Nacht"}, "files around a design"},
      {{"--neu"}, {{}, std::nullopt}, "--neu last: no design"},
      {{"--neu", "--neu"}, {{}, "--neu"}, "the second --neu is the design"},
      {{"--neu", "X", "--neu", "Y"}, {{}, "Y"}, "a later design wins"},
      {{"--neu", "X", "--neu"}, {{}, std::nullopt}, "a trailing --neu drops the design"},
      {{"-psn_0_12345", "-psn"}, {{"-psn"}, std::nullopt}, "-psn_ arguments are skipped"},
      {{""}, {{""}, std::nullopt}, "an empty argument is a file"},
  };
  for (const auto& r : rows) EXPECT_EQ(parse_start_arguments(r.args), r.expected) << r.why;
}

TEST(LumivoWindowOptions, TitleSizesIconAndDecorations) {
  auto icon = decode_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);
  // Four bytes to a pixel without padding between rows: 256 * 256 * 4 = 262144.
  EXPECT_EQ(icon->rgba.size(), 256u * 256 * 4);
  // True asks for the program's own title bar, so the system's decorations are off.
  auto own = window_options(true);
  EXPECT_EQ(own.title, "Lumivo");
  EXPECT_EQ(own.app_id, "com.lumivo.talvo");
  EXPECT_EQ(own.inner_size, (gui::Vec2{1360, 860}));
  EXPECT_EQ(own.min_inner_size, (gui::Vec2{900, 560}));
  EXPECT_FALSE(own.decorations);
  EXPECT_TRUE(window_options(false).decorations);
}

// Points APPDATA at a fresh folder for each test, so that no settings of the user or of an earlier
// test are read or overwritten.
class LumivoFromArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    talvo_fenster::detail::reset_window_state();
    dir = std::move(*platform::make_temp_folder("lumivo-args-"));
    const char* old = std::getenv("APPDATA");
    had_appdata = old != nullptr;
    if (old) saved = old;
    ::setenv("APPDATA", dir.path().c_str(), 1);
    gui::Options o;
    o.headless = true;
    ctx = std::move(*gui::Context::create(o));
  }
  void TearDown() override {
    if (had_appdata)
      ::setenv("APPDATA", saved.c_str(), 1);
    else
      ::unsetenv("APPDATA");
  }
  platform::TempFolder dir;
  // Kept apart from saved, which is empty both for an unset variable and for one set to nothing;
  // TearDown unsets it only in the first case.
  bool had_appdata = false;
  std::string saved;
  // Declared last and so destroyed first, while dir still exists.
  std::unique_ptr<gui::Context> ctx;
};

TEST_F(LumivoFromArgs, OpensFilesFirstThenTheDesign) {
  auto app = App::from_args(*ctx, {"A.pptx", "--neu", "Nacht", "B.lumivo"});
  ASSERT_EQ(app->pending.size(), 3u);
  EXPECT_TRUE(app->pending[0].same_as(Command::path(code::kOpenPath, "A.pptx")));
  EXPECT_TRUE(app->pending[1].same_as(Command::path(code::kOpenPath, "B.lumivo")));
  EXPECT_TRUE(app->pending[2].same_as(Command::text(code::kNewInDesign, "Nacht")));
  EXPECT_FALSE(app->start_design) << "files given: no design chooser";
  EXPECT_EQ(app->data_dir, dir.path() / "Lumivo");
}

TEST_F(LumivoFromArgs, NoFilesShowTheChooserAndADesignCreatesInIt) {
  auto plain = App::from_args(*ctx, {});
  EXPECT_TRUE(plain->pending.empty());
  // start_design is optional: 0 is the chooser open on the first design, empty is no chooser. With
  // "--neu Klar" it is still 0, since the command that creates the deck is only queued.
  EXPECT_EQ(plain->start_design, 0u);
  auto klar = App::from_args(*ctx, {"--neu", "Klar"});
  EXPECT_EQ(klar->start_design, 0u);
  ASSERT_EQ(klar->pending.size(), 1u);
  EXPECT_TRUE(klar->pending[0].same_as(Command::text(code::kNewInDesign, "Klar")));
}

}  // namespace
}  // namespace lumivo_app

namespace lumivo_app {
namespace {

// If App stops fitting the host, the build ends here instead of inside create_app's template.
static_assert(talvo_fenster::WindowApp<App>);

// The program on the window host: a file for the root, a second file that
// the root hands to a new window, and a path from the open-file queue.
TEST_F(LumivoFromArgs, UnderTheWindowHost) {
  auto folder = platform::make_temp_folder("lumivo-host-");
  const auto write_deck = [&](const std::string& name, std::string_view design) {
    auto bytes = lumivo_model::save_native(lumivo_model::new_deck(design, "", ""));
    const auto p = folder->path() / name;
    // An ASSERT would not compile in a lambda that returns a value. The view gets its length
    // explicitly, so zero bytes in the deck do not cut it short.
    EXPECT_TRUE(platform::replace_file(p, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    return p;
  };
  const auto a = write_deck("a.lumivo", "Klar"), b = write_deck("b.lumivo", "Wald");
  gui::ViewportBuilder builder = window_options(false);
  auto host = talvo_fenster::create_app<App>(*ctx, {a.string()}, builder, pending_open_files());
  // Opening is a queued command and the title follows the document, so one pass may not be enough.
  // Each pass asks for its own repaint, as no input arrives to cause one.
  for (int i = 0; i < 4; ++i) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(*host, false);
  }
  App* root = host->root_app();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->doc.file_path, a);
  EXPECT_EQ(root->last_title, "a");

  root->pending.push_back(Command::path(code::kOpenPath, b));
  for (int i = 0; i < 6; ++i) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(*host, false);
  }
  // The root is not counted: two windows are open and the counter stands at 1.
  EXPECT_EQ(host->window_counter(), 1u) << "the second file opened a window of its own";
  EXPECT_EQ(root->doc.file_path, a);
  bool titled = false;
  // The new window's id is not known here, so every viewport's title is looked at.
  for (gui::ViewportId id : ctx->viewport_ids())
    if (auto info = ctx->viewport_info(id)) titled = titled || info->title == "b";
  EXPECT_TRUE(titled) << "the new window shows b";

  // The queue handed to create_app above, as used for files that arrive while the program runs.
  pending_open_files().push(b.string());
  for (int i = 0; i < 4; ++i) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(*host, false);
  }
  EXPECT_EQ(host->window_counter(), 1u) << "a file already open in a window is not opened again";
  // Ends the windows while ctx and the folder are still there; root dangles from here on.
  host.reset();
}

}  // namespace
}  // namespace lumivo_app
