/*
 * Converts a custom geometry element into model paths. read_pptx_cust_geom settles the size of
 * each path element, fills a fresh guide table through eval_guide_formula, then turns the drawing
 * commands into segments. Formulas and points both take their numbers from geom_operand_value, so
 * the table must be filled before the first point is read. Unknown operands count as 0 and
 * commands with too few points are skipped; no error is reported.
 */
#include "lumivo/pptx/read/cust_geom.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {
namespace {

constexpr double kDegToRad = 0.017453292519943295;
// Guide angles are in 60000ths of a degree.
double angle_rad(double v) { return v / 60000.0 * kDegToRad; }

// The pieces are views into s and last no longer than its text. A byte that does not decode has
// length 0 and is taken as one byte of a piece, which keeps both loops moving.
std::vector<std::string_view> split_ws(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    auto sc = platform::next_scalar(s, i);
    size_t len = sc.length ? sc.length : 1;
    if (sc.length && platform::is_white_space(sc.value)) {
      i += len;
      continue;
    }
    size_t start = i;
    while (i < s.size()) {
      auto c = platform::next_scalar(s, i);
      if (c.length && platform::is_white_space(c.value)) break;
      i += c.length ? c.length : 1;
    }
    out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Gives a number only when the whole text is one, so "3cd4" is left for the name lookup. The
// character check also turns away "inf" and "nan", which from_chars would accept; a value too
// large for a double gives none.
std::optional<double> plain_number(std::string_view t) {
  if (t.empty()) return std::nullopt;
  std::string_view s = t;
  if (s[0] == '+') s.remove_prefix(1);
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return d;
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

std::optional<double> builtin_guide_value(std::string_view n, double w, double h) {
  const double ss = std::min(w, h), ls = std::max(w, h);
  if (n == "w" || n == "r") return w;
  if (n == "h" || n == "b") return h;
  if (n == "l" || n == "t") return 0.0;
  if (n == "hc") return w / 2;
  if (n == "vc") return h / 2;
  if (n == "ss") return ss;
  if (n == "ls") return ls;
  // Parts of a full turn in angle units: cd4 is 5400000 / 60000 = 90 degrees, 3cd4 is 270.
  if (n == "cd2") return 10800000.0;
  if (n == "cd4") return 5400000.0;
  if (n == "cd8") return 2700000.0;
  if (n == "3cd4") return 16200000.0;
  if (n == "3cd8") return 8100000.0;
  if (n == "5cd8") return 13500000.0;
  if (n == "7cd8") return 18900000.0;
  // wdN, hdN, ssdN: the size divided by N.
  auto divided = [&](std::string_view prefix, double base) -> std::optional<double> {
    if (!n.starts_with(prefix)) return std::nullopt;
    std::string_view d = n.substr(prefix.size());
    // With h = 600, "hd6" gives 100. A divisor outside this list, as in "hd7", gives none.
    static constexpr std::string_view allowed[] = {"2", "3", "4", "5", "6", "8", "10", "12", "16", "32"};
    for (std::string_view a : allowed)
      if (d == a) return base / plain_number(a).value_or(1);
    return std::nullopt;
  };
  if (auto v = divided("wd", w)) return v;
  if (auto v = divided("hd", h)) return v;
  if (auto v = divided("ssd", ss)) return v;
  return std::nullopt;
}

// The order of the lookups decides which meaning wins: a guide named "w" hides the built-in width.
double geom_operand_value(std::string_view text, const GuideTable& guides, double w, double h) {
  if (auto n = plain_number(text)) return *n;
  if (auto it = guides.find(std::string(text)); it != guides.end()) return it->second;
  if (auto b = builtin_guide_value(text, w, h)) return *b;
  return 0;
}

double eval_guide_formula(std::string_view fmla, const GuideTable& guides, double w, double h) {
  auto parts = split_ws(fmla);
  if (parts.empty()) return 0;
  std::string_view op = parts[0];
  // Missing operands read as 0. As a divisor, a missing or zero third operand counts as 1.
  bool has_y = parts.size() > 2, has_z = parts.size() > 3;
  double x = parts.size() > 1 ? geom_operand_value(parts[1], guides, w, h) : 0;
  double y = has_y ? geom_operand_value(parts[2], guides, w, h) : 0;
  double z = has_z ? geom_operand_value(parts[3], guides, w, h) : 0;
  double r = 0;
  if (op == "*/") r = x * y / (has_z && z != 0 ? z : 1);
  else if (op == "+-") r = x + y - z;
  else if (op == "+/") r = (x + y) / (has_z && z != 0 ? z : 1);
  else if (op == "?:") r = x > 0 ? y : z;
  else if (op == "val") r = x;
  else if (op == "abs") r = std::abs(x);
  else if (op == "min") r = std::isnan(y) ? x : std::min(x, y);
  else if (op == "max") r = std::isnan(y) ? x : std::max(x, y);
  else if (op == "pin") r = std::clamp(y, std::min(x, z), std::max(x, z));
  else if (op == "sqrt") r = x >= 0 ? std::sqrt(x) : 0;
  else if (op == "mod") r = std::sqrt(x * x + y * y + z * z);
  else if (op == "sin") r = x * std::sin(angle_rad(y));
  else if (op == "cos") r = x * std::cos(angle_rad(y));
  else if (op == "tan") r = x * std::tan(angle_rad(y));
  else if (op == "at2") r = std::atan2(y, x) / kDegToRad * 60000.0;
  else if (op == "cat2") r = x * std::cos(std::atan2(z, y));
  else if (op == "sat2") r = x * std::sin(std::atan2(z, y));
  return finite_or_zero(r);
}

std::vector<lumivo_model::Path> read_pptx_cust_geom(XmlElement geom, double frame_w, double frame_h) {
  using namespace lumivo_model;
  std::vector<Path> out;
  XmlElement list = child(geom, "pathLst");
  if (!list) return out;
  XmlElement av = child(geom, "avLst");
  XmlElement gd = child(geom, "gdLst");
  for (XmlElement path : children(list)) {
    if (path.name() != "path") continue;
    auto size = [&](std::string_view a, double frame) {
      auto v = attribute(path, a);
      std::optional<double> n = v ? plain_number(platform::trim_white_space(*v)) : std::nullopt;
      // A size that is absent, unreadable or not above 0 falls back on the frame's. The lower
      // bound of 1 keeps fx and fy from dividing by zero when the frame is flat.
      double s = (n && std::isfinite(*n) && *n > 0) ? *n : frame;
      return std::max(s, 1.0);
    };
    const double w = size("w", frame_w), h = size("h", frame_h);
    GuideTable guides;
    // The shape's adjust values come first, so that the guides can use them.
    for (XmlElement list_el : {av, gd})
      for (XmlElement g : children(list_el)) {
        if (g.name() != "gd") continue;
        auto name = attribute(g, "name");
        auto fmla = attribute(g, "fmla");
        if (!name || !fmla) continue;
        guides[std::string(*name)] = eval_guide_formula(*fmla, guides, w, h);
      }

    Path p;
    // The current point, in path units rather than fractions. Quadratic curves and arcs start from
    // it, so a drawing command must leave its end point here.
    double cx = 0, cy = 0;
    auto fx = [&](double v) { return static_cast<float>(v / w); };
    auto fy = [&](double v) { return static_cast<float>(v / h); };
    for (XmlElement cmd : children(path)) {
      std::vector<std::pair<double, double>> pts;
      for (XmlElement pt : children(cmd)) {
        if (pt.name() != "pt") continue;
        pts.emplace_back(geom_operand_value(attribute(pt, "x").value_or("0"), guides, w, h),
                         geom_operand_value(attribute(pt, "y").value_or("0"), guides, w, h));
      }
      std::string_view n = cmd.name();
      if (n == "moveTo" && !pts.empty()) {
        p.segs.push_back({Seg::Move{fx(pts[0].first), fy(pts[0].second)}});
        cx = pts[0].first, cy = pts[0].second;
      } else if (n == "lnTo" && !pts.empty()) {
        p.segs.push_back({Seg::Line{fx(pts[0].first), fy(pts[0].second)}});
        cx = pts[0].first, cy = pts[0].second;
      } else if (n == "cubicBezTo" && pts.size() >= 3) {
        p.segs.push_back({Seg::Cubic{fx(pts[0].first), fy(pts[0].second), fx(pts[1].first), fy(pts[1].second),
                                     fx(pts[2].first), fy(pts[2].second)}});
        cx = pts[2].first, cy = pts[2].second;
      } else if (n == "quadBezTo" && pts.size() >= 2) {
        auto [qx, qy] = pts[0];
        auto [ex, ey] = pts[1];
        // The same curve as a cubic: each control point lies two thirds of the way from an end
        // point to the quadratic one. Along x, start 0, control 30 and end 60 give 20 and 40.
        double c1x = cx + 2.0 / 3.0 * (qx - cx), c1y = cy + 2.0 / 3.0 * (qy - cy);
        double c2x = ex + 2.0 / 3.0 * (qx - ex), c2y = ey + 2.0 / 3.0 * (qy - ey);
        p.segs.push_back({Seg::Cubic{fx(c1x), fy(c1y), fx(c2x), fy(c2y), fx(ex), fy(ey)}});
        cx = ex, cy = ey;
      } else if (n == "arcTo") {
        auto val = [&](std::string_view a) { return geom_operand_value(attribute(cmd, a).value_or("0"), guides, w, h); };
        double wr = val("wR"), hr = val("hR");
        double st = angle_rad(val("stAng")), sw = angle_rad(val("swAng"));
        // The centre is found by stepping back from the current point, which lies on the ellipse
        // at the start angle. With cx = 100, wR = 50 and start angle 0, ox is 50.
        double ox = cx - wr * std::cos(st), oy = cy - hr * std::sin(st);
        int pieces = 1;
        if (std::isfinite(sw)) {
          // Up to the limit, a piece covers at most a quarter turn: a sweep of 200 degrees gives
          // ceil(2.22) = 3. Clamping comes before the cast because converting a double too large
          // for int is undefined.
          double count = std::ceil(std::abs(sw) / (M_PI / 2));
          pieces = static_cast<int>(std::clamp(count, 1.0, double(kMaxArcPieces)));
        }
        double d = sw / pieces;
        for (int i = 0; i < pieces; ++i) {
          double a0 = st + i * d, a1 = st + (i + 1) * d;
          // Handle length as a share of the radius, about 0.552 for a quarter turn. A negative
          // sweep makes it negative, which turns the handles round.
          double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
          double p0x = ox + wr * std::cos(a0), p0y = oy + hr * std::sin(a0);
          double p3x = ox + wr * std::cos(a1), p3y = oy + hr * std::sin(a1);
          double c1x = p0x - k * wr * std::sin(a0), c1y = p0y + k * hr * std::cos(a0);
          double c2x = p3x + k * wr * std::sin(a1), c2y = p3y - k * hr * std::cos(a1);
          p.segs.push_back({Seg::Cubic{fx(c1x), fy(c1y), fx(c2x), fy(c2y), fx(p3x), fy(p3y)}});
          cx = p3x, cy = p3y;
        }
      } else if (n == "close") {
        p.segs.push_back({Seg::Close{}});
      }
    }
    p.fill = attribute(path, "fill") != std::optional<std::string_view>("none");
    auto stroke = attribute(path, "stroke");
    p.stroke = !(stroke == std::optional<std::string_view>("false") || stroke == std::optional<std::string_view>("0"));
    if (!p.segs.empty()) out.push_back(std::move(p));
  }
  return out;
}

}  // namespace lumivo_pptx
