/*
 * Draws the About box in a native window of its own. about_window sets up the viewport and its
 * fixed size, then has about_body lay out the content from top to bottom by moving the ImGui
 * cursor. The caller owns the two flags: about_body flips `licences` on a click, and about_window
 * reads it afterwards to send the new height, so the body has to run first. `open` is cleared by
 * Escape or a close request and takes effect on the next call.
 */
#include "vantrel/ui/about_window.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "shared/gui/panels.hpp"
#include "vantrel/ui/maker.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace {

// What the program is built from, with the licence each is published under.
constexpr std::string_view kLicences =
    "Enthaltene Open-Source-Software:\n"
    "Dear ImGui (MIT), SDL2 (zlib), FreeType (FreeType-Lizenz), HarfBuzz (MIT), Fontconfig (MIT), ICU (Unicode-Lizenz)\n"
    "cairo (LGPL-2.1 oder MPL-1.1), libzip (BSD-3-Clause), zlib (zlib), Expat (MIT)\n"
    "libpng (libpng-Lizenz), libjpeg-turbo (IJG und BSD-3-Clause), giflib (MIT), libwebp (BSD-3-Clause), "
    "libtiff (libtiff-Lizenz), nlohmann/json (MIT), spdlog und fmt (MIT), curl (curl-Lizenz)\n"
    "\n"
    "Schriften:\n"
    "Inter, Source Sans 3 und Source Serif 4 (SIL Open Font License 1.1; Rasmus Andersson, Adobe)\n"
    "JetBrains Mono, Liberation und Carlito (SIL Open Font License 1.1; JetBrains, Red Hat, tyPoland Łukasz Dziedzic)\n"
    "DejaVu Sans (Bitstream-Vera-Lizenz; DejaVu-Team)\n";

// A text centred on the window's width at the cursor.
void centred(gui::Frame& frame, float left, float width, std::string_view text, const gui::TextFormat& f) {
  // Measured first, because the start position depends on the finished width. A text 101 wide in
  // 340 starts at 119.5, rounded to 120; one wider than the window sticks out equally on both
  // sides.
  auto g = lay_out(frame.context(), text, f);
  const float y = ImGui::GetCursorScreenPos().y;
  ImGui::SetCursorScreenPos(ImVec2(left + std::round((width - g->size.x) / 2), y));
  text_item(frame, text, f);
  // Only x goes back to the left edge; y stays where the text left it, so the next item follows
  // below.
  ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
}

}  // namespace

std::string version_line() {
  return std::string(tr("Version")) + " " + std::string(kVersion) + " (" + std::string(kVersionDate) + ")";
}

std::string licence_text() {
  return "Vantrel\n" + copyright_line() + ". Alle Rechte vorbehalten.\n\n" + std::string(kLicences);
}

void about_body(gui::Frame& frame, const ChromePalette& pal, const gui::TextureHandle* icon, bool& licences,
                const std::function<void(std::string_view)>& open_web) {
  frame.ui();
  gui::Context& ctx = frame.context();
  // With no vertical item spacing, each gap below is exactly the height of its Dummy. The sum has
  // to fit the fixed numbers of about_height.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  const float left = ImGui::GetCursorScreenPos().x;
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::Dummy(ImVec2(1, 46));
  if (icon && icon->valid()) {
    const gui::Vec2 s = icon->size();
    // The smaller factor fits the icon into 128 by 128 and keeps its proportions: 256 by 128 gives
    // 0.5 and is shown as 128 by 64. Smaller icons are enlarged.
    const float f = std::min(128.f / s.x, 128.f / s.y);
    ImGui::SetCursorScreenPos(ImVec2(left + std::round((width - s.x * f) / 2), ImGui::GetCursorScreenPos().y));
    ImGui::Image(icon->imgui_id(), ImVec2(s.x * f, s.y * f));
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
  }
  ImGui::Dummy(ImVec2(1, 14));
  centred(frame, left, width, "Vantrel", ui_format(22, pal.text(), true));
  ImGui::Dummy(ImVec2(1, 4));
  centred(frame, left, width, version_line(), ui_format(12, pal.secondary()));
  ImGui::Dummy(ImVec2(1, 18));
  const float y = ImGui::GetCursorScreenPos().y;
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(left + width / 2 - 90, y), ImVec2(left + width / 2 + 90, y + 1),
                                            pal.border().to_imgui());
  // The draw list does not move the cursor, so this covers the one unit of the line as well as the
  // gap of 16 below it.
  ImGui::Dummy(ImVec2(1, 1 + 16));
  centred(frame, left, width, tr("Word processing for Kelid Talvo"), ui_format(12.5f, pal.text()));
  ImGui::Dummy(ImVec2(1, 3));
  centred(frame, left, width, tr("Part of Quenloft"), ui_format(12, pal.secondary()));
  ImGui::Dummy(ImVec2(1, 16));
  centred(frame, left, width, copyright_line(), ui_format(11, pal.secondary()));
  centred(frame, left, width, tr(rights_key()), ui_format(11, pal.secondary()));
  ImGui::Dummy(ImVec2(1, 14));
  // The two buttons, 10 apart, centred as a pair.
  const std::string web = std::string(tr(web_link_key()));
  const float w1 = dialog_button_width(ctx, tr("Licences")), w2 = dialog_button_width(ctx, web);
  // Rounded to 1/32 of a unit. Buttons of 80 and 120.3 in a width of 340 leave 129.7, half of it
  // 64.85, which becomes 64.84375.
  const float indent = std::round((width - (w1 + 10 + w2)) / 2 * 32) / 32;
  const float by = ImGui::GetCursorScreenPos().y;
  ImGui::SetCursorScreenPos(ImVec2(left + indent, by));
  if (dialog_button(frame, pal, tr("Licences"), false).clicked) licences = !licences;
  ImGui::SetCursorScreenPos(ImVec2(left + indent + w1 + 10, by));
  if (dialog_button(frame, pal, web, false).clicked && open_web) open_web("https://" + std::string(maker_domain()));
  ImGui::SetCursorScreenPos(ImVec2(left, by + kDialogButtonHeight));
  // Read after the button, so a click shows or hides the notice in the same frame.
  if (licences) {
    ImGui::Dummy(ImVec2(1, 12));
    ImGui::SetCursorScreenPos(ImVec2(left + 16, ImGui::GetCursorScreenPos().y));
    // The height is fixed, so longer text scrolls inside the child. The text is given 16 less than
    // the child's width, and EndChild is due whatever BeginChild returns.
    ImGui::BeginChild("##licences", ImVec2(width - 32, 120), false);
    text_item(frame, licence_text(), ui_format(10.5f, pal.secondary()), width - 48);
    ImGui::EndChild();
  }
  ImGui::PopStyleVar();
}

void about_window(gui::Frame& frame, bool& open, const gui::TextureHandle* icon, bool& licences,
                  const std::function<void(std::string_view)>& open_web, bool dark, bool white) {
  if (!open) return;
  gui::Context& ctx = frame.context();
  const ChromePalette pal = chrome_palette(dark, white);
  gui::ViewportBuilder b;
  b.title = std::string(tr("About Vantrel"));
  b.inner_size = gui::Vec2{340, about_height(licences)};
  b.resizable = false;
  // The parent viewport is part of the id, so boxes opened from different windows stay separate.
  const gui::Id id = gui::Id::from_text("about").with(frame.viewport_id().value);
  ctx.show_viewport_immediate(id, b, [&](gui::Frame& f) {
    if (f.info().close_requested || f.input().key_pressed(gui::Key::Escape)) open = false;
    f.send(gui::cmd::Title{std::string(tr("About Vantrel"))});
    f.ui();
    apply_chrome_style(pal);
    gui::CentralPanel().fill(pal.panel()).inner_margin({}).show(f, [&](const gui::Rect&) {
      about_body(f, pal, icon, licences, open_web);
    });
    // Toggling the licences resizes the open window at once.
    f.send(gui::cmd::InnerSize{{340, about_height(licences)}});
  });
}

}  // namespace vantrel_ui
