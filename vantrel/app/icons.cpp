#include "vantrel/app/icons.hpp"

#include <imgui.h>

namespace vantrel_app {

namespace {

void arrow(ImDrawList* dl, gui::Rect r, ImU32 c, bool redo) {
  const gui::Vec2 m{r.center().x, r.center().y + 3};
  const float rad = r.width() * 0.32f;
  // The upper half of a circle, with the head on the end the arrow points from.
  dl->PathArcTo(ImVec2(m.x, m.y), rad, -3.14159f, 0.f, 16);
  dl->PathStroke(c, 0, 1.5f);
  const float tip_x = redo ? m.x + rad : m.x - rad;
  dl->AddTriangleFilled(ImVec2(tip_x - 4, m.y - 1), ImVec2(tip_x + 4, m.y - 1), ImVec2(tip_x, m.y + 5), c);
}

}  // namespace

void icon_save(ImDrawList* dl, gui::Rect r, gui::Color32 col) {
  const ImU32 c = col.to_imgui();
  const float s = r.width();
  ImVec2 a(r.min.x + s * 0.2f, r.min.y + s * 0.2f), b(r.max.x - s * 0.2f, r.max.y - s * 0.2f);
  dl->AddRect(a, b, c, 2, 0, 1.4f);
  dl->AddRect(ImVec2(a.x + s * 0.15f, a.y), ImVec2(b.x - s * 0.15f, a.y + s * 0.2f), c, 0, 0, 1.2f);
  dl->AddRect(ImVec2(a.x + s * 0.12f, b.y - s * 0.25f), ImVec2(b.x - s * 0.12f, b.y), c, 0, 0, 1.2f);
}

void icon_undo(ImDrawList* dl, gui::Rect r, gui::Color32 c) { arrow(dl, r, c.to_imgui(), false); }
void icon_redo(ImDrawList* dl, gui::Rect r, gui::Color32 c) { arrow(dl, r, c.to_imgui(), true); }

void icon_title(ImDrawList* dl, gui::Rect r, gui::Color32 col) {
  // Three linked dots.
  const ImU32 c = col.to_imgui();
  const float s = r.width();
  const ImVec2 a(r.min.x + s * 0.75f, r.min.y + s * 0.2f), b(r.min.x + s * 0.25f, r.min.y + s * 0.5f),
      d(r.min.x + s * 0.75f, r.min.y + s * 0.8f);
  dl->AddLine(a, b, c, 1.4f);
  dl->AddLine(b, d, c, 1.4f);
  for (ImVec2 p : {a, b, d}) dl->AddCircleFilled(p, s * 0.13f, c, 12);
}

void icon_magnifier(ImDrawList* dl, gui::Vec2 at, float s, gui::Color32 col) {
  const ImU32 c = col.to_imgui();
  dl->AddCircle(ImVec2(at.x + 0.42f * s, at.y + 0.42f * s), 0.26f * s, c, 16, 1.3f);
  dl->AddLine(ImVec2(at.x + 0.62f * s, at.y + 0.62f * s), ImVec2(at.x + 0.88f * s, at.y + 0.88f * s), c, 1.8f);
}

}  // namespace vantrel_app
