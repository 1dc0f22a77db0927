// Shape tree operations, deck queries, the media store, and the colour, theme
// font and picture adjustment resolution.
//
// [SECTION] shape look-up and geometry
// [SECTION] slide and deck queries
// [SECTION] media store
// [SECTION] colours, theme fonts, picture adjustments

#include "lumivo/model/deck.hpp"

#include <algorithm>
#include <cmath>

#include "shared/platform/picture.hpp"

namespace lumivo_model {

// ============================================================================
// [SECTION] shape look-up and geometry
// ============================================================================

const std::vector<Shape>* Shape::children() const {
  // Null means "not a group". An empty group gives a pointer to an empty vector, so callers such
  // as group_depth and cap_level can use this as their test for a group.
  const auto* g = std::get_if<Kind::Group>(&kind.v);
  return g ? &g->children : nullptr;
}

std::vector<Shape>* Shape::children() {
  auto* g = std::get_if<Kind::Group>(&kind.v);
  return g ? &g->children : nullptr;
}

// The pointer leads into the vectors themselves, so adding or removing shapes at that level or
// above it can leave it dangling.
Shape* shape_by_id_mut(std::vector<Shape>& shapes, uint64_t id) {
  for (Shape& s : shapes) {
    if (s.id == id) return &s;
    if (auto* kids = s.children()) {
      if (Shape* hit = shape_by_id_mut(*kids, id)) return hit;
    }
  }
  return nullptr;
}

// Unlike shape_by_id_mut, the walk goes on after a hit. The null test on `found` keeps the first
// match, so both look-ups agree when an id occurs twice.
void find_shape_visit(const Shape& shape, uint64_t id, const Shape*& found) {
  if (found == nullptr && shape.id == id) found = &shape;
  if (const auto* kids = shape.children()) {
    for (const Shape& c : *kids) find_shape_visit(c, id, found);
  }
}

const Shape* find_shape(const std::vector<Shape>& shapes, uint64_t id) {
  const Shape* found = nullptr;
  for (const Shape& s : shapes) find_shape_visit(s, id, found);
  return found;
}

// Members hold slide coordinates, not offsets from their group, so every descendant has to move by
// the same amount or it would stay behind.
void Shape::translate_visit(Shape& shape, float dx, float dy) {
  shape.frame.x += dx;
  shape.frame.y += dy;
  if (auto* kids = shape.children()) {
    for (Shape& c : *kids) translate_visit(c, dx, dy);
  }
}


namespace {

// Maps frames from the `old` rectangle to `now`. With old x 100, w 200 and now x 50, w 100, sx is
// 0.5, and a child at x 200, w 40 lands at x 100, w 20. Nested members use the same two
// rectangles, since their frames are in slide coordinates too.
void scale_children(std::vector<Shape>& kids, const Rect& old, const Rect& now, float sx, float sy) {
  for (Shape& c : kids) {
    c.frame.x = (c.frame.x - old.x) * sx + now.x;
    c.frame.y = (c.frame.y - old.y) * sy + now.y;
    c.frame.w *= sx;
    c.frame.h *= sy;
    if (auto* sub = c.children()) scale_children(*sub, old, now, sx, sy);
  }
}

}  // namespace

void Shape::set_frame(Rect now) {
  // The old frame is copied first because the members are scaled relative to it after `frame` has
  // been overwritten.
  const Rect old = frame;
  // A side of zero length has no ratio to scale by. Factor 1 avoids the division, the side keeps
  // its length, and members only shift along that axis.
  const float sx = old.w > 0 ? now.w / old.w : 1.0f;
  const float sy = old.h > 0 ? now.h / old.h : 1.0f;
  frame = Rect{now.x, now.y, old.w * sx, old.h * sy};
  if (auto* kids = children()) {
    scale_children(*kids, old, now, sx, sy);
  } else if (auto* t = std::get_if<Table>(&kind.v)) {
    // A table's size also lives in its column widths and row heights, so they are scaled along
    // with the frame; the cells' text is left as it is.
    for (float& c : t->cols) c *= sx;
    for (Row& r : t->rows) r.height *= sy;
  }
}

// Returns copies of the direct members as the group shows them, with its mirroring and turn worked
// into each one's position, flips and rotation. The group itself is not changed. Mirroring comes
// before turning, and swapping the two would place members elsewhere.
std::vector<Shape> Shape::group_children_transformed() const {
  const auto* kids = children();
  if (kids == nullptr) return {};
  if (rot == 0 && !flip_h && !flip_v) return *kids;
  // Mirroring and turning both go about the centre of the group's frame.
  const float gx = frame.x + frame.w * 0.5f;
  const float gy = frame.y + frame.h * 0.5f;
  const float a = rot * 0.017453292f;
  const float ca = std::cos(a);
  const float sa = std::sin(a);
  std::vector<Shape> out;
  out.reserve(kids->size());
  for (const Shape& child : *kids) {
    Shape copy = child;
    const float x0 = child.frame.x + child.frame.w * 0.5f;
    const float y0 = child.frame.y + child.frame.h * 0.5f;
    float cx = x0;
    float cy = y0;
    float r = child.rot;
    if (flip_h) {
      cx = 2 * gx - cx;
      copy.flip_h = !copy.flip_h;
      // A mirror reverses the sense of a turn, so the child's angle changes sign. With both flips
      // set it changes twice and ends as it was.
      r = -r;
    }
    if (flip_v) {
      cy = 2 * gy - cy;
      copy.flip_v = !copy.flip_v;
      r = -r;
    }
    // With y pointing down, a positive angle turns clockwise: for a group centred at 100, 100 and
    // turned by 90, a child centre at 150, 100 moves to 100, 150.
    const float xr = gx + (cx - gx) * ca - (cy - gy) * sa;
    const float yr = gy + (cy - gy) * ca + (cx - gx) * sa;
    // A nested group's children move with it; its own turn is applied when it
    // is drawn in turn.
    translate_visit(copy, xr - x0, yr - y0);
    // fmod keeps the sign of its input, hence the correction below. A child turned by 30, mirrored
    // once in a group turned by 10, gives -20 and is stored as 340.
    float nr = std::fmod(r + rot, 360.0f);
    if (nr < 0) nr += 360.0f;
    // The negated comparison is also true for NaN, so an angle that is not a number becomes 0.
    if (!(nr < 360.0f)) nr = 0;  // fmod of tiny negatives can round up to 360
    copy.rot = nr;
    out.push_back(std::move(copy));
  }
  return out;
}

// An empty group already counts as one level; a group holding a group of plain shapes counts as
// two.
size_t group_depth(const Shape& shape) {
  const auto* kids = shape.children();
  if (kids == nullptr) return 0;
  size_t deepest = 0;
  for (const Shape& c : *kids) deepest = std::max(deepest, group_depth(c));
  return deepest + 1;
}

namespace {

// `level`: groups around the shapes of `shapes`. A group on the last level
// that may hold shapes gives way to its members, at every depth below.
bool cap_level(std::vector<Shape>& shapes, size_t level) {
  bool changed = false;
  std::vector<Shape> out;
  out.reserve(shapes.size());
  for (Shape& s : shapes) {
    if (s.children() == nullptr) {
      out.push_back(std::move(s));
    } else if (level + 1 <= kMaxGroupDepth) {
      // A group in this list is level + 1 deep. With the limit at 35, one found at level 34 stays,
      // while a group among its members, at level 35, gives way.
      changed |= cap_level(*s.children(), level + 1);
      out.push_back(std::move(s));
    } else {
      std::vector<Shape> lifted = s.group_children_transformed();
      // The lifted members now stand at this same level, so a group among them is dissolved in
      // turn. The result can be ignored because `changed` is set below anyway.
      cap_level(lifted, level);
      for (Shape& m : lifted) out.push_back(std::move(m));
      changed = true;
    }
  }
  // The old elements have been moved from, so the list is replaced whole. Lifted members stand
  // where their group stood, which keeps the order of shapes.
  shapes = std::move(out);
  return changed;
}

}  // namespace

bool cap_group_depth(std::vector<Shape>& shapes) { return cap_level(shapes, 0); }

namespace {

// Adds up capacities rather than sizes, since reserved memory is held as well. Strings inside run
// styles and paragraph properties are left out, so this is an estimate.
size_t text_bytes(const TextBody& body) {
  size_t n = sizeof body + body.paras.capacity() * sizeof(Para);
  for (const auto& p : body.paras) {
    n += p.runs.capacity() * sizeof(Run);
    for (const auto& r : p.runs) n += r.text.str().capacity();
  }
  return n;
}

}  // namespace

// Pictures and other media add nothing here beyond the shape record: a shape holds only their
// names, and the buffers belong to the deck's media map.
size_t approximate_bytes(const Shape& shape) {
  size_t n = sizeof shape + shape.name.capacity() + shape.alt.capacity();
  if (shape.text) n += text_bytes(*shape.text);
  if (const auto* table = std::get_if<Table>(&shape.kind.v))
    for (const auto& row : table->rows)
      for (const auto& cell : row.cells) n += text_bytes(cell.text);
  if (const auto* children = shape.children())
    for (const auto& c : *children) n += approximate_bytes(c);
  return n;
}

size_t approximate_bytes(const Slide& slide) {
  size_t n = sizeof slide + slide.notes.capacity();
  for (const auto& shape : slide.shapes) n += approximate_bytes(shape);
  return n;
}

bool Shape::is_line_like() const {
  // Only preset geometry can qualify; a free path gives false even if it is a single open line.
  const auto* g = geom();
  if (g == nullptr) return false;
  static constexpr std::string_view kLines[] = {"line", "arc", "straightConnector1",
                                                "bentConnector2", "bentConnector3", "curvedConnector3"};
  return std::find(std::begin(kLines), std::end(kLines), g->preset) != std::end(kLines);
}

// ============================================================================
// [SECTION] slide and deck queries
// ============================================================================

std::string Slide::title_text() const {
  // The first title placeholder that has a text body decides, even if that body is empty. Only
  // top-level shapes are looked at, not members of groups.
  for (const Shape& s : shapes) {
    if (!s.placeholder || !s.text) continue;
    if (s.placeholder->kind != PhKind::Title && s.placeholder->kind != PhKind::CenterTitle) continue;
    std::string t = s.text->plain_text();
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
      // Soft breaks become spaces here, whereas the editor's text walk turns them into line feeds.
      if (t[i] == '\v') {
        out.push_back(' ');
      } else if (t.compare(i, 3, "\xE2\x80\xA8") == 0) {  // U+2028
        out.push_back(' ');
        i += 2;
      } else {
        out.push_back(t[i]);
      }
    }
    return out;
  }
  return {};
}

namespace {

// Turns an 8-bit sRGB channel into linear light, 0 to 1. The value 10 (about 0.0392) still takes
// the straight part of the curve, 11 the power part.
double channel_luminance(std::uint8_t c) {
  const double s = c / 255.0;
  return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double luminance(Rgba c) {
  return 0.2126 * channel_luminance(c.r) + 0.7152 * channel_luminance(c.g) + 0.0722 * channel_luminance(c.b);
}

}  // namespace

double contrast_ratio(Rgba a, Rgba b) {
  // Taking the larger luminance on top makes the order of the arguments irrelevant. White against
  // black gives 1.05 / 0.05 = 21, equal colours give 1.
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Slot readable_text_slot(const Theme& theme, const Fill& fill) {
  // White stands in for no fill, a picture and a gradient without stops; the stop count is checked
  // below because it becomes a divisor.
  Rgba behind{255, 255, 255, 255};
  if (const auto* s = std::get_if<Fill::Solid>(&fill.v)) {
    behind = s->color.resolve(theme);
  } else if (const auto* g = std::get_if<Gradient>(&fill.v); g && !g->stops.empty()) {
    // The sums need more room than a byte. Every stop weighs the same whatever its position, and
    // the division drops the remainder: 255 and 0 average to 127.
    unsigned r = 0, gr = 0, b = 0;
    for (const auto& [pos, color] : g->stops) {
      const Rgba c = color.resolve(theme);
      r += c.r, gr += c.g, b += c.b;
    }
    const auto n = unsigned(g->stops.size());
    behind = {std::uint8_t(r / n), std::uint8_t(gr / n), std::uint8_t(b / n), 255};
  }
  const Rgba dark = Color::theme(Slot::Dk1, 0, 255).resolve(theme);
  const Rgba light = Color::theme(Slot::Lt1, 0, 255).resolve(theme);
  // The comparison is strict, so a tie goes to Dk1.
  return contrast_ratio(light, behind) > contrast_ratio(dark, behind) ? Slot::Lt1 : Slot::Dk1;
}

Slot Deck::text_slot(const Slide& slide) const { return readable_text_slot(theme, effective_background(slide)); }

std::pair<float, float> gradient_centre(const Gradient& g) {
  if (!g.focus) return {0.5f, 0.5f};
  const auto centre = [](float a, float span) {
    const float c = a + span / 2;
    // clamp would let NaN through, so finiteness is tested first. Each axis falls back to 0.5 on
    // its own.
    return std::isfinite(c) ? std::clamp(c, -10.0f, 10.0f) : 0.5f;
  };
  return {centre(g.focus->x, g.focus->w), centre(g.focus->y, g.focus->h)};
}

std::optional<TileGrid> tile_grid(const FillPicture& pic, const MediaMap& media, float box_w, float box_h) {
  const auto found = media.find(pic.media);
  // A name without an entry and an entry without a buffer are treated alike: no grid.
  if (found == media.end() || !found->second) return std::nullopt;
  const std::span<const uint8_t> bytes(found->second->data(), found->second->size());
  const auto size = platform::picture::read_size(bytes);
  if (!size) return std::nullopt;
  const auto density = platform::picture::read_density(bytes).value_or(platform::picture::Density{96, 96});
  const TilePlace place = pic.place.value_or(TilePlace{});
  TileGrid g;
  // Pixels become points at 72 to the inch: 192 pixels at 96 per inch are 144 points, and a scale
  // of 0.5 makes that 72. A negative scale counts by its size alone.
  g.w = static_cast<float>(size->width * 72.0 / density.x * std::abs(place.sx));
  g.h = static_cast<float>(size->height * 72.0 / density.y * std::abs(place.sy));
  // Negated comparisons also reject NaN. Past this line both sizes are finite and above zero,
  // which fmod below needs of its divisor.
  if (!(g.w >= 0.01f) || !(g.h >= 0.01f) || !std::isfinite(g.w) || !std::isfinite(g.h)) return std::nullopt;
  // The alignment names a corner, an edge's middle or the centre of both.
  const std::string_view a = place.align;
  // Fractions of the free room: "b" gives 0.5 across and 1 down. A name that matches nothing
  // counts as the top-left corner.
  const float across = a == "tr" || a == "r" || a == "br" ? 1.0f : a == "t" || a == "ctr" || a == "b" ? 0.5f : 0.0f;
  const float down = a == "bl" || a == "b" || a == "br" ? 1.0f : a == "l" || a == "ctr" || a == "r" ? 0.5f : 0.0f;
  const auto first = [](double at, double tile) {
    // The tile nearest the box's corner from above or left, so that drawing
    // from there covers the box.
    double r = std::fmod(at, tile);
    // The result lies above -tile and at most at 0. For a box 100 wide, a tile of 30 and "ctr",
    // the tile belongs at 35; fmod gives 5, and the start becomes -25, from which tiles fall at 5
    // and 35.
    if (r > 0) r -= tile;
    return static_cast<float>(r);
  };
  const double x = (double(box_w) - g.w) * across + place.tx, y = (double(box_h) - g.h) * down + place.ty;
  // An infinite or NaN offset from the file would otherwise turn into a NaN corner.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  g.x = first(x, g.w);
  g.y = first(y, g.h);
  return g;
}

Fill Deck::effective_background(const Slide& slide) const {
  // A background that is set to no fill still counts as set and hides the layout's. Only an unset
  // one goes on to the layout, and a layout id that matches nothing ends at the theme's Lt1.
  if (slide.background) return *slide.background;
  for (const Layout& l : layouts) {
    if (l.id == slide.layout) return l.background;
  }
  return Fill::solid(Color::theme(Slot::Lt1, 0, 255));
}

namespace {

void push_fill_media(const Fill& f, std::vector<std::string>& out) {
  if (const auto* p = std::get_if<Fill::Picture>(&f.v)) out.push_back(p->media);
}

// Collects a shape's own fill, then what its kind refers to: cell fills, a clip with its poster, a
// picture, or a group's members in turn.
void shape_media(const Shape& s, std::vector<std::string>& out) {
  push_fill_media(s.fill, out);
  if (const auto* t = std::get_if<Table>(&s.kind.v)) {
    for (const Row& r : t->rows) {
      for (const Cell& c : r.cells) push_fill_media(c.fill, out);
    }
  } else if (const auto* m = std::get_if<Kind::Media>(&s.kind.v)) {
    out.push_back(m->media);
    if (m->poster) out.push_back(*m->poster);
  } else if (const auto* p = std::get_if<Kind::Picture>(&s.kind.v)) {
    out.push_back(p->media);
  } else if (const auto* kids = s.children()) {
    for (const Shape& c : *kids) shape_media(c, out);
  }
}

}  // namespace

std::vector<std::string> Deck::referenced_media() const {
  std::vector<std::string> out;
  for (const Layout& l : layouts) {
    push_fill_media(l.background, out);
    for (const Shape& s : l.shapes) shape_media(s, out);
  }
  for (const Slide& sl : slides) {
    if (sl.background) push_fill_media(*sl.background, out);
    for (const Shape& s : sl.shapes) shape_media(s, out);
  }
  // unique drops only neighbouring repeats, so sorting has to come first. The names are not
  // checked against the media map.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<SectionRange> Deck::section_ranges() const {
  std::vector<std::pair<size_t, size_t>> starts;  // (slide index, section index)
  // Sections name their first slide by id, so its present index is looked up here. A section whose
  // slide is no longer in the deck gets no range.
  for (size_t k = 0; k < sections.size(); ++k) {
    for (size_t i = 0; i < slides.size(); ++i) {
      if (slides[i].id == sections[k].first) {
        starts.emplace_back(i, k);
        break;
      }
    }
  }
  // Sorting pairs puts the lower section index first where two sections start at the same slide,
  // and that is the one unique keeps.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               starts.end());
  std::vector<SectionRange> out;
  for (size_t j = 0; j < starts.size(); ++j) {
    // Each range runs to the next start or the deck's end: with ten slides and starts at 0 and 4,
    // the ranges are 0 to 4 and 4 to 10, ends excluded. Slides before the first start belong to no
    // range.
    const size_t end = j + 1 < starts.size() ? starts[j + 1].first : slides.size();
    out.push_back({starts[j].second, starts[j].first, end});
  }
  return out;
}

namespace {

// Gives fresh ids in pre-order and records each old and new id, so that insert_slide_copy can
// redirect references.
void renumber(std::vector<Shape>& shapes, Deck& deck, std::vector<std::pair<uint64_t, uint64_t>>& map) {
  for (Shape& s : shapes) {
    const uint64_t fresh = deck.new_id();
    map.emplace_back(s.id, fresh);
    s.id = fresh;
    if (auto* kids = s.children()) renumber(*kids, deck, map);
  }
}

}  // namespace

size_t Deck::duplicate_slide(size_t index) {
  if (slides.empty()) return 0;
  index = std::min(index, slides.size() - 1);
  // The slide is passed by value, so it is a full copy before the insertion can move the vector's
  // elements.
  return insert_slide_copy(slides[index], index + 1);
}

size_t Deck::insert_slide_copy(Slide slide, size_t index) {
  // The slide takes its id before its shapes: with next_id at 20 it becomes 21 and the first shape
  // 22. Sections refer to slides by id, so the copy starts none.
  slide.id = new_id();
  std::vector<std::pair<uint64_t, uint64_t>> map;
  renumber(slide.shapes, *this, map);
  for (Anim& a : slide.anims) {
    for (const auto& [from, to] : map) {
      if (a.shape == from) {
        a.shape = to;
        // Stopping at the first match keeps an id from being mapped twice. With the pairs 5 to 8
        // and 8 to 9, an animation of shape 5 must end at 8, not 9. One that names no shape in the
        // map keeps its id.
        break;
      }
    }
  }
  index = std::min(index, slides.size());
  slides.insert(slides.begin() + static_cast<std::ptrdiff_t>(index), std::move(slide));
  return index;
}

bool Deck::operator==(const Deck& o) const {
  // Both maps iterate in name order, so walking them in step is enough once the sizes match.
  const auto same_media = [&] {
    if (media.size() != o.media.size()) return false;
    for (auto a = media.begin(), b = o.media.begin(); a != media.end(); ++a, ++b) {
      if (a->first != b->first) return false;
      // Copies of a deck share their buffers, so this usually saves comparing the bytes; it also
      // makes two null entries equal.
      if (a->second == b->second) continue;
      if (!a->second || !b->second || *a->second != *b->second) return false;
    }
    return true;
  };
  return width == o.width && height == o.height && theme == o.theme && layouts == o.layouts &&
         slides == o.slides && props == o.props && show == o.show && sections == o.sections &&
         next_id == o.next_id && same_media();
}

// ============================================================================
// [SECTION] media store
// ============================================================================

uint64_t fnv1a64(const uint8_t* data, size_t len) {
  // FNV-1a: the byte is mixed in before the multiplication. add_media builds names from this
  // value, so any change here would give the same bytes a different name.
  uint64_t h = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < len; ++i) {
    h ^= data[i];
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string Deck::add_media(std::vector<uint8_t> bytes, std::string_view extension) {
  static constexpr char kHex[] = "0123456789abcdef";
  const uint64_t h = fnv1a64(bytes.data(), bytes.size());
  std::string stem(16, '0');
  // The lowest four bits go to the last character, and leading zeros stay, so the stem is always
  // 16 digits long.
  for (int i = 0; i < 16; ++i) stem[15 - i] = kHex[(h >> (4 * i)) & 0xF];
  while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  std::string ext(extension);
  for (char& c : ext) {
    // Lower case makes "PNG" and "png" lead to the same name for the same bytes.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The name becomes a package entry name, and the file writer refuses
    // names with these; such a picture would be lost on saving.
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  }
  // Different bytes under a name already taken (a hash collision) must not be
  // lost: they go under the first free "<hash>-<n>.<ext>", n = 1, 2, ...
  // Equal bytes reuse whichever entry holds them.
  std::string name = stem + "." + ext;
  // The numbered name is built at the end of a round, so the plain name is tried first and "-1"
  // second. An entry with a null buffer counts as taken.
  for (uint64_t n = 1;; ++n) {
    auto it = media.find(name);
    if (it == media.end()) break;
    if (it->second && *it->second == bytes) return name;
    name = stem + "-" + std::to_string(n) + "." + ext;
  }
  // The bytes may be moved only now, since the loop above compares them with stored entries.
  media.emplace(name, std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
  return name;
}

// ============================================================================
// [SECTION] colours, theme fonts, picture adjustments
// ============================================================================

std::optional<uint32_t> parse_hex_u32(std::string_view t) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  // Sixty-four bits leave room for one digit too many, which the test after each step then
  // catches: "FFFFFFFF" passes, "100000000" does not. Leading zeros do no harm.
  uint64_t v = 0;
  for (char c : t) {
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    v = v * 16 + d;
    if (v > 0xFFFFFFFFULL) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

std::optional<Color> parse_hex_color(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() < 6) return std::nullopt;
  // The sixth byte must end a character: a continuation byte after it means
  // it was cut in the middle.
  if (text.size() > 6 && (static_cast<unsigned char>(text[6]) & 0xC0) == 0x80) return std::nullopt;
  auto v = parse_hex_u32(text.substr(0, 6));
  if (!v) return std::nullopt;
  // Each cast keeps the low byte after the shift: "#3B6E9C" gives 59, 110, 156.
  return Color::rgb(static_cast<uint8_t>(*v >> 16), static_cast<uint8_t>(*v >> 8), static_cast<uint8_t>(*v));
}

namespace {

uint8_t round_clamp(float v) {
  // Halves away from zero; NaN ends up at 0.
  const float r = std::round(v);
  // Both range tests come before the cast because converting a float outside the byte's range is
  // undefined.
  if (!(r > 0)) return 0;
  if (r >= 255) return 255;
  return static_cast<uint8_t>(r);
}

}  // namespace

Rgba Color::resolve(const lumivo_model::Theme& theme) const {
  if (const auto* c = std::get_if<Rgb>(&v)) return {c->r, c->g, c->b, c->a};
  const auto& t = std::get<Theme>(v);
  const size_t slot = static_cast<size_t>(t.slot);
  // A slot number beyond the table reads as black instead of running past the array.
  const auto rgb = slot < theme.colors.size() ? theme.colors[slot] : std::array<uint8_t, 3>{0, 0, 0};
  const float b = t.bright;
  uint8_t out[3];
  for (int i = 0; i < 3; ++i) {
    const float c = static_cast<float>(rgb[static_cast<size_t>(i)]);
    // A channel of 100 becomes 178 at brightness 0.5 (155 * 0.5 + 100 = 177.5) and 75 at -0.25.
    // Brightness outside -1..1 is held by round_clamp.
    out[i] = b >= 0 ? round_clamp((255.0f - c) * b + c) : round_clamp((1.0f + b) * c);
  }
  return {out[0], out[1], out[2], t.alpha};
}

std::string Theme::font_for(std::string_view font) const {
  if (font.empty()) return body_font;
  if (font == "+mj-lt" || font == "+mj-ea" || font == "+mj-cs") return heading_font;
  if (font == "+mn-lt" || font == "+mn-ea" || font == "+mn-cs") return body_font;
  // A token that is none of those above also comes back unchanged, as if it were a family name.
  return std::string(font);
}

void Adjust::apply_to_rgba(uint8_t* px, size_t len) const {
  if (is_neutral() || px == nullptr) return;
  // Saturation runs from 0 (grey) over 1 (unchanged) to 2; grayscale overrides it.
  const float s = grayscale ? 0.0f : std::clamp(saturation, -1.0f, 1.0f) + 1.0f;
  const float k = std::clamp(contrast, -1.0f, 1.0f) + 1.0f;
  const float d = std::clamp(brightness, -1.0f, 1.0f) * 255.0f;
  for (size_t i = 0; i + 4 <= len; i += 4) {
    // All three channels are read before any is written, as each result depends on the grey value
    // of the original pixel.
    const float r = px[i];
    const float g = px[i + 1];
    const float b = px[i + 2];
    // The term order fixes the float rounding; keep it.
    const float l = 0.114f * b + (0.587f * g + 0.299f * r);
    // Saturation spreads around the grey value, then contrast around 128, then brightness is
    // added. A grey of 100 with contrast 0.5 and brightness 0.2 gives -28 * 1.5 + 128 + 51 = 137.
    px[i] = round_clamp(((r - l) * s + l - 128.0f) * k + 128.0f + d);
    px[i + 1] = round_clamp(((g - l) * s + l - 128.0f) * k + 128.0f + d);
    px[i + 2] = round_clamp(((b - l) * s + l - 128.0f) * k + 128.0f + d);
  }
}

RunStyle RunStyle::inherit(const RunStyle& own, const RunStyle& base) {
  // The tests ask whether a field is set, not what it holds, so an own bold of false beats a base
  // of true. A field added to RunStyle needs a line here, or it comes out unset.
  RunStyle r;
  r.font = own.font ? own.font : base.font;
  r.size = own.size ? own.size : base.size;
  r.bold = own.bold ? own.bold : base.bold;
  r.italic = own.italic ? own.italic : base.italic;
  r.underline = own.underline ? own.underline : base.underline;
  r.strike = own.strike ? own.strike : base.strike;
  r.color = own.color ? own.color : base.color;
  r.highlight = own.highlight ? own.highlight : base.highlight;
  r.baseline = own.baseline ? own.baseline : base.baseline;
  r.spacing = own.spacing ? own.spacing : base.spacing;
  r.caps = own.caps ? own.caps : base.caps;
  r.link = own.link ? own.link : base.link;
  r.lang = own.lang ? own.lang : base.lang;
  r.alt_lang = own.alt_lang ? own.alt_lang : base.alt_lang;
  r.kern = own.kern ? own.kern : base.kern;
  r.font_ea = own.font_ea ? own.font_ea : base.font_ea;
  r.font_cs = own.font_cs ? own.font_cs : base.font_cs;
  r.effects = own.effects ? own.effects : base.effects;
  return r;
}

RunStyle RunStyle::body(float size, Color color) {
  RunStyle r;
  // The theme token, unlike a family name, lets the text follow the theme's body font through
  // Theme::font_for.
  r.font = "+mn-lt";
  r.size = size;
  r.color = color;
  return r;
}

}  // namespace lumivo_model
