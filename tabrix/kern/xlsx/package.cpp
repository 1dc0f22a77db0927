/*
 * Finds parts of the ZIP by name, gives their bytes whole or as XML events, and follows the
 * relationships between them. Both ways of reading go through find_part, which may fill the
 * package's folded index, so even a lookup needs a mutable Package. read_relationships turns
 * internal targets into part names that can be handed back to read_zip_part. Streaming inflates on
 * a second thread and parses on the caller's.
 */
#include "tabrix/kern/xlsx/package.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "shared/platform/log.hpp"
#include "tabrix/kern/xlsx/messages.hpp"

namespace tabrix_kern::xlsx {

Read<Package> Package::open(std::span<const std::uint8_t> bytes, std::uint64_t max_total_bytes) {
  platform::zip::Limits limits;
  limits.max_entry_bytes = kMaxPartBytes;
  limits.max_total_bytes = max_total_bytes;
  auto reader = platform::zip::Reader::open_memory(bytes, limits);
  if (!reader) {
    platform::log::get("tabrix_kern::xlsx")->debug("xlsx: package refused: {}", reader.error().message);
    return std::unexpected(damaged_message());
  }
  return Package{std::move(*reader)};
}

namespace {
// Bytes of multi-byte UTF-8 characters lie outside A to Z and stay as they are, and no locale is
// asked.
std::string fold_ascii(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
}  // namespace

std::optional<std::size_t> Package::find_part(std::string_view name) {
  if (auto exact = zip.find(name)) return exact;
  if (!folded_built) {
    auto all = zip.entries();
    folded.reserve(all.size());
    // try_emplace keeps the index already there, so of two names that differ in case alone the
    // earlier entry answers.
    for (std::size_t i = 0; i < all.size(); ++i) folded.try_emplace(fold_ascii(all[i].name), i);
    folded_built = true;
  }
  auto it = folded.find(fold_ascii(name));
  if (it == folded.end()) return std::nullopt;
  return it->second;
}

Read<std::optional<PartBytes>> read_zip_part(Package& package, std::string_view name, std::uint64_t cap) {
  auto index = package.find_part(name);
  if (!index) return std::optional<PartBytes>();
  auto bytes = package.zip.read(*index);
  if (!bytes) {
    if (bytes.error().kind == platform::ErrorKind::TooLarge) return std::unexpected(too_large_message());
    platform::log::get("tabrix_kern::xlsx")->debug("xlsx: part {} unreadable: {}", name, bytes.error().message);
    return std::unexpected(damaged_message());
  }
  // Compares the finished size with the caller's own bound; a part of exactly `cap` bytes passes.
  if (bytes->size() > cap) return std::unexpected(too_large_message());
  return std::optional<PartBytes>(std::move(*bytes));
}

// The inflater fills a queue, `loop` empties it through `next`, and an empty view marks the end of
// the part. A loop that succeeds must have read up to that empty view: this function then waits
// for the inflater, which itself waits while the queue is full.
Read<bool> stream_zip_part(Package& package, std::string_view name, XmlEventHandler& handler, PieceLoop loop) {
  auto index = package.find_part(name);
  if (!index) return false;
  // Pieces handed from the inflating thread to this one; some wait, so that
  // either thread may lose its processor for a while without stopping the other.
  constexpr std::size_t kWaitingPieces = 16;
  // The fields are touched under `m`. Both threads wait on the one condition variable, each for
  // something different, hence notify_all.
  struct Pipe {
    std::mutex m;
    std::condition_variable cv;
    std::deque<PartBytes> ready;
    std::vector<PartBytes> spare;
    bool done = false, stop = false;
    std::optional<platform::Error> error;
  } pipe;
  auto inflate = [&] {
    auto r = package.zip.read_pieces(*index, [&](std::span<const std::uint8_t> piece) {
      std::unique_lock lock(pipe.m);
      pipe.cv.wait(lock, [&] { return pipe.stop || pipe.ready.size() < kWaitingPieces; });
      if (pipe.stop) return false;
      PartBytes bytes;
      if (!pipe.spare.empty()) {
        bytes = std::move(pipe.spare.back());
        pipe.spare.pop_back();
      }
      // The queue holds its own copy; a used buffer brings its capacity along, which can save an
      // allocation.
      bytes.assign(piece.begin(), piece.end());
      pipe.ready.push_back(std::move(bytes));
      pipe.cv.notify_all();
      return true;
    });
    std::lock_guard lock(pipe.m);
    if (!r) pipe.error = r.error();
    // Set under the lock after the last push, so `done` with an empty queue means that nothing
    // more will come.
    pipe.done = true;
    pipe.cv.notify_all();
  };
  std::thread inflater;
  try {
    inflater = std::thread(inflate);
  } catch (const std::system_error&) {
    // No thread to be had: the whole part, then its events.
    auto bytes = read_zip_part(package, name);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    if (!*bytes) return false;
    bool given = false;
    // Stands in for `next`: the whole text once, then the empty view that ends the loop.
    auto whole = [&]() -> std::string_view {
      if (given) return {};
      given = true;
      return as_text(**bytes);
    };
    if (auto r = loop(whole, handler); !r) return std::unexpected(std::move(r.error()));
    return true;
  }
  // Stops and joins the inflater however this function is left.
  struct Join {
    Pipe& pipe;
    std::thread& thread;
    // `join` is declared after the pipe and the thread and so is destroyed before them; a
    // std::thread still joinable at its destruction ends the program. Without `stop` the join
    // could wait for an inflater that is itself waiting for room in the queue.
    ~Join() {
      {
        std::lock_guard lock(pipe.m);
        pipe.stop = true;
        pipe.cv.notify_all();
      }
      thread.join();
    }
  } join{pipe, inflater};
  PartBytes current;
  auto next = [&]() -> std::string_view {
    std::unique_lock lock(pipe.m);
    // The view given out last time points into `current`, so its buffer is recycled only now, when
    // the loop asks for the next piece.
    if (!current.empty()) pipe.spare.push_back(std::move(current));
    current.clear();
    pipe.cv.wait(lock, [&] { return pipe.done || !pipe.ready.empty(); });
    if (pipe.ready.empty()) return {};
    current = std::move(pipe.ready.front());
    pipe.ready.pop_front();
    pipe.cv.notify_all();
    return as_text(current);
  };
  auto parsed = loop(next, handler);
  {
    std::unique_lock lock(pipe.m);
    // After a good parse the inflater runs to its end, so that an error it meets there is still
    // reported; after a failed one it is told to stop.
    pipe.stop = !parsed.has_value();
    pipe.cv.notify_all();
    pipe.cv.wait(lock, [&] { return pipe.done; });
    // A part that could not be inflated counts before what its parse made of it.
    if (pipe.error) {
      if (pipe.error->kind == platform::ErrorKind::TooLarge) return std::unexpected(too_large_message());
      // After a failed parse, an inflating error other than TooLarge leaves the parse's own
      // message to be returned below.
      if (parsed) {
        platform::log::get("tabrix_kern::xlsx")->debug("xlsx: part {} unreadable: {}", name, pipe.error->message);
        return std::unexpected(damaged_message());
      }
    }
  }
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return true;
}

std::string_view part_folder(std::string_view part_name) {
  auto slash = part_name.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : part_name.substr(0, slash);
}

std::string rels_part_name(std::string_view part_name) {
  auto slash = part_name.rfind('/');
  std::string_view file = slash == std::string_view::npos ? part_name : part_name.substr(slash + 1);
  std::string_view folder = part_folder(part_name);
  std::string out;
  if (!folder.empty()) {
    out.append(folder);
    out.append("/_rels/");
  } else {
    out.append("_rels/");
  }
  out.append(file);
  out.append(".rels");
  return out;
}

// The folder "xl/worksheets" with the target "../drawings/drawing1.xml" loses its last segment to
// ".." and gives "xl/drawings/drawing1.xml". A target that begins with "/" ignores the folder, and
// ".." at the root has no effect. The result has no leading slash.
std::string resolve_target(std::string_view folder, std::string_view target) {
  std::vector<std::string_view> segments;
  auto split = [](std::string_view text, auto&& fn) {
    std::size_t at = 0;
    while (true) {
      auto slash = text.find('/', at);
      fn(text.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
      if (slash == std::string_view::npos) break;
      at = slash + 1;
    }
  };
  if (target.empty() || target.front() != '/') {
    split(folder, [&](std::string_view s) {
      if (!s.empty()) segments.push_back(s);
    });
  }
  split(target, [&](std::string_view s) {
    if (s.empty() || s == ".") return;
    if (s == "..") {
      if (!segments.empty()) segments.pop_back();
      return;
    }
    segments.push_back(s);
  });
  std::string out;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i) out.push_back('/');
    out.append(segments[i]);
  }
  return out;
}

Read<std::vector<Relationship>> read_relationships(Package& package, std::string_view part_name) {
  auto bytes = read_zip_part(package, rels_part_name(part_name), kTreePartBytes);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  std::vector<Relationship> rels;
  if (!*bytes) return rels;
  auto root = parse_xml(as_text(**bytes));
  if (!root) return std::unexpected(std::move(root.error()));
  std::string_view folder = part_folder(part_name);
  for (const auto& child : root->children) {
    if (child.name != "Relationship") continue;
    Relationship rel;
    rel.id = std::string(child.attr("Id").value_or(""));
    rel.rel_type = std::string(child.attr("Type").value_or(""));
    std::string_view target = child.attr("Target").value_or("");
    // An external target stays as written: resolve_target drops empty segments and would take a
    // slash out of the "//" in a web address.
    if (child.attr("TargetMode") == std::optional<std::string_view>("External"))
      rel.target = std::string(target);
    else
      rel.target = resolve_target(folder, target);
    rels.push_back(std::move(rel));
  }
  return rels;
}

// A suffix is enough because the same type has a different leading URI in the transitional and
// strict forms of the format. The pointer goes into `rels` and lasts while the vector is left
// unchanged.
const Relationship* rel_by_type_suffix(const std::vector<Relationship>& rels, std::string_view suffix) {
  for (const auto& r : rels)
    if (r.rel_type.ends_with(suffix)) return &r;
  return nullptr;
}

// No relationship and a relationship to a part that is not there give the same empty optional.
Read<std::optional<PartBytes>> read_related_part(const std::vector<Relationship>& rels, Package& package,
                                                 std::string_view suffix, std::uint64_t cap) {
  const Relationship* rel = rel_by_type_suffix(rels, suffix);
  if (!rel) return std::optional<PartBytes>();
  return read_zip_part(package, rel->target, cap);
}

const Relationship* rel_with_id(const std::vector<Relationship>& rels, std::string_view id) {
  for (const auto& r : rels)
    if (r.id == id) return &r;
  return nullptr;
}

const Relationship* rel_by_id(const std::vector<Relationship>& rels, const XmlElement& element) {
  auto id = element.attr("id");
  if (!id) return nullptr;
  return rel_with_id(rels, *id);
}

}  // namespace tabrix_kern::xlsx
