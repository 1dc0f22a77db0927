/*
 * Runs the Custom Watermark dialog and turns its state into a picture or text choice.
 * WatermarkDialog::create fills the state from the document, and watermark_window draws and edits
 * it once per frame. Select Picture only sets picture_request; the picture's bytes come in through
 * watermark_preview, which create also uses for the stored picture. On OK, watermark_outcome
 * builds the choice, scaling the picture from its natural size.
 */
#include "vantrel/ui/watermark_dialog.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/ui/choice_lists.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace vd = vantrel_doc;

namespace {

constexpr float kPointsPerPixel = 0.75f;
constexpr int kPreviewMaxSide = 400;  // pixels of the preview texture

// Box-averaged downsizing to fit within `side` × `side`.
platform::picture::Image downsized(const platform::picture::Image& in, int side) {
  // The longer side decides: 2000 × 1000 with side 400 gives 0.2 and a result of 400 × 200. The
  // factor is capped at 1, so small pictures come back unchanged instead of enlarged.
  const double f = std::min(1.0, double(side) / double(std::max(in.width, in.height)));
  if (f >= 1.0) return in;
  platform::picture::Image out;
  // At least one pixel each way: 4000 × 3 at factor 0.1 would otherwise have a height of 0.
  out.width = std::max<std::uint32_t>(1, std::uint32_t(in.width * f));
  out.height = std::max<std::uint32_t>(1, std::uint32_t(in.height * f));
  out.rgba.resize(std::size_t(out.width) * out.height * 4);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    // Source rows y0 up to but not including y1 feed this output row; at factor 0.2, row 1
    // averages rows 5 to 9. The box holds at least one row, and likewise one column below, so the
    // division by `n` never meets zero.
    const std::uint32_t y0 = std::uint32_t(y / f), y1 = std::max(y0 + 1, std::min(in.height, std::uint32_t((y + 1) / f)));
    for (std::uint32_t x = 0; x < out.width; ++x) {
      const std::uint32_t x0 = std::uint32_t(x / f), x1 = std::max(x0 + 1, std::min(in.width, std::uint32_t((x + 1) / f)));
      std::uint64_t sum[4] = {};
      for (std::uint32_t yy = y0; yy < y1; ++yy)
        for (std::uint32_t xx = x0; xx < x1; ++xx)
          for (int c = 0; c < 4; ++c) sum[c] += in.rgba[(std::size_t(yy) * in.width + xx) * 4 + c];
      const std::uint64_t n = std::uint64_t(y1 - y0) * (x1 - x0);
      for (int c = 0; c < 4; ++c) out.rgba[(std::size_t(y) * out.width + x) * 4 + c] = std::uint8_t(sum[c] / n);
    }
  }
  return out;
}

}  // namespace

WatermarkDialog WatermarkDialog::create(gui::Context& ctx, const vd::Document& doc, std::uint8_t start_mode) {
  WatermarkDialog d;
  d.text = doc.watermark_text.value_or("");
  d.mode = start_mode;
  // A stored picture overrides start_mode. If its preview fails, the dialog still opens in picture
  // mode, but without a picture, so OK stays disabled until one is loaded or text is chosen.
  if (doc.watermark_picture && doc.watermark_picture->picture) {
    const auto& stored = *doc.watermark_picture;
    d.mode = 1;
    d.washout = stored.washout;
    if (watermark_preview(d, ctx, tr("Current picture"), stored.picture->data) && d.picture->picture->width > 0) {
      // The document keeps only the scaled size, so the factor is recovered by division: 600
      // points stored over 400 natural is 1.5. The first listed value within 0.01 is taken; with
      // none, `scale` stays empty and reads as Auto.
      const float q = stored.picture->width / d.picture->picture->width;
      for (std::size_t row = 1; auto s = watermark_scale_value(row); ++row)
        if (std::fabs(q - *s) < 0.01f) {
          d.scale = s;
          break;
        }
    }
  }
  return d;
}

// Every check and conversion comes before the first write to `d`, which is what leaves the dialog
// untouched on failure. On success the mode switches to picture.
bool watermark_preview(WatermarkDialog& d, gui::Context& ctx, std::string_view name, std::vector<std::uint8_t> bytes) {
  auto size = platform::picture::read_size(bytes);
  if (!size || size->width == 0 || size->height == 0) return false;
  // Refused by its header before a byte of pixels is decoded.
  if (std::uint64_t(size->width) * size->height > kPreviewPixelLimit) return false;
  auto image = platform::picture::decode(bytes, {kPreviewPixelLimit});
  if (!image) return false;
  const platform::picture::Image small = downsized(*image, kPreviewMaxSide);
  auto texture = ctx.load_texture("watermark-preview", small.rgba, int(small.width), int(small.height));
  if (!texture) return false;
  // The full bytes are kept for the document, and only the texture is downsized. The size comes
  // from the header, not from the preview: 800 × 600 pixels become 600 × 450 points.
  auto picture = vd::Picture::from_bytes(std::move(bytes), float(size->width) * kPointsPerPixel,
                                         float(size->height) * kPointsPerPixel);
  if (!picture) return false;
  d.picture = WatermarkDialog::Loaded{std::move(picture), *texture, std::string(name)};
  d.mode = 1;
  return true;
}

// The smaller ratio wins so that both sides fit: a 600 × 450 picture in a 450 × 700 text area gets
// min(0.75, 1.56) = 0.75. A picture smaller than the area gets a factor above 1. Both sizes must
// be non-zero.
float auto_watermark_factor(const vd::Document& doc, float width, float height) {
  const float w = doc.page_width - doc.margin_left - doc.margin_right;
  const float h = doc.page_height - doc.margin_top - doc.margin_bottom;
  return std::min(w / width, h / height);
}

std::string scale_label(std::optional<float> scale) {
  if (!scale) return std::string(tr("Auto"));
  // Rounded, not truncated, so a float just below its percentage does not show one less.
  return std::to_string(int(std::lround(*scale * 100))) + " %";
}

bool watermark_ready(const WatermarkDialog& d) {
  if (d.mode == 1) return d.picture.has_value();
  return !platform::trim_white_space(d.text).empty();
}

// Gives the empty choice when there is nothing to apply: no picture in picture mode, or text that
// is only white space.
WatermarkChoice watermark_outcome(const WatermarkDialog& d, const vd::Document& doc) {
  if (d.mode == 1) {
    if (!d.picture) return {};
    const vd::Picture& p = *d.picture->picture;
    const float f = d.scale ? *d.scale : auto_watermark_factor(doc, p.width, p.height);
    // The same bytes at a new size, with no pixels resampled: 600 × 450 at 1.5 becomes 900 × 675.
    auto scaled = vd::Picture::from_bytes(p.data, p.width * f, p.height * f);
    if (!scaled) return {};
    return WatermarkPictureChoice{std::move(scaled), std::uint8_t(d.washout ? 1 : 0)};
  }
  const std::string_view t = platform::trim_white_space(d.text);
  if (t.empty()) return {};
  return WatermarkTextChoice{std::string(t)};
}

WatermarkChoice watermark_window(gui::Frame& frame, const ChromePalette& pal, WatermarkDialog& d, const vd::Document& doc) {
  // 2 means still open, 1 OK and 0 Cancel.
  std::uint8_t result = 2;
  const bool ready = watermark_ready(d);
  const DialogEvents ev = modal_dialog(frame, pal, "watermark", tr("Custom Watermark"), 360, [&] {
    gap(12);
    if (radio_button(frame, tr("Picture watermark"), d.mode == 1)) d.mode = 1;
    gap(6);
    ImGui::PushID("wm-picture");
    ImGui::BeginDisabled(d.mode != 1);
    ImGui::Indent(24);
    if (dialog_button(frame, pal, tr("Select Picture…"), false, d.mode == 1).clicked) d.picture_request = true;
    if (d.picture) {
      ImGui::SameLine(0, 10);
      // What is left of the 360 width after the indent of 24, the button and the spacing of 10; a
      // button 120 wide leaves 206.
      const float room = 360 - 24 - dialog_button_width(frame.context(), tr("Select Picture…")) - 10;
      std::string name = d.picture->name;
      // Cut short with an ellipsis when it does not fit.
      while (!name.empty() && text_size(frame.context(), name + "…", ui_format(12, {})).x > room)
        name.resize(platform::char_boundary_at_or_before(name, name.size() - 1));
      if (name != d.picture->name) name += "…";
      const ImVec2 p = ImGui::GetCursorScreenPos();
      ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + 6));
      text_item(frame, name, ui_format(12, pal.secondary()));
      gap(6);
      const gui::Vec2 s = d.picture->preview.size();
      // Fits the preview into 200 × 90 with its proportions kept: a 400 × 200 texture gets
      // min(0.5, 0.45) and shows at 180 × 90.
      const float f = std::min(200.f / s.x, 90.f / s.y);
      ImGui::Image(d.picture->preview.imgui_id(), ImVec2(s.x * f, s.y * f));
    }
    gap(6);
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y + 3));
    text_item(frame, tr("Scale:"), ui_format(13, pal.text()));
    ImGui::SetCursorScreenPos(ImVec2(row.x + 60, row.y));
    if (auto i = choice_box(frame, "wm-scale", 110, scale_label(d.scale), watermark_scale_rows(d.scale)))
      d.scale = watermark_scale_value(*i);
    ImGui::SameLine(0, 12);
    check_box(frame, tr("Washout"), d.washout, d.mode == 1);
    ImGui::Unindent(24);
    ImGui::EndDisabled();
    ImGui::PopID();
    gap(8);
    if (radio_button(frame, tr("Text watermark"), d.mode == 0)) d.mode = 0;
    gap(6);
    ImGui::BeginDisabled(d.mode != 0);
    // Focus is requested only while the text is empty, so the field is ready for typing as soon as
    // text mode is on.
    if (d.mode == 0 && d.text.empty() && !gui::text_input_has_focus(frame.context(), "wm-text"))
      gui::focus_text_input(frame.context(), "wm-text");
    text_field(frame, pal, "wm-text", d.text, 360, {}, d.mode == 0);
    ImGui::EndDisabled();
    gap(14);
    const RowButton buttons[] = {{tr("OK"), true, ready}, {tr("Cancel")}};
    if (auto b = button_row_right_to_left(frame, pal, 360, buttons)) result = *b == 0 ? 1 : 0;
  });
  // Enter obeys the same `ready` as the OK button. Escape is tested last and so wins over Enter
  // and over a click.
  if (ev.enter && ready) result = 1;
  if (ev.escape) result = 0;
  // Cancel and a dialog still open both return the empty choice; the caller tells them apart by
  // `open`.
  if (result == 0) {
    d.open = false;
    d.picture.reset();
    return {};
  }
  if (result == 1) {
    d.open = false;
    return watermark_outcome(d, doc);
  }
  return {};
}

}  // namespace vantrel_ui
