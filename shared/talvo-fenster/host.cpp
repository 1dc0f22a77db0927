#include "shared/talvo-fenster/host.hpp"

#include <unordered_map>

namespace talvo_fenster {

namespace {

// The host runs on the UI thread only, so the table is per thread and needs
// no lock.
std::unordered_map<ViewportId, std::unique_ptr<WindowEntryBase>>& table() {
  thread_local std::unordered_map<ViewportId, std::unique_ptr<WindowEntryBase>> t;
  return t;
}

}  // namespace

std::unique_ptr<WindowEntryBase> window_table_take(ViewportId id) {
  auto& t = table();
  auto it = t.find(id);
  if (it == t.end()) return nullptr;
  auto entry = std::move(it->second);
  t.erase(it);
  return entry;
}

void window_table_put(ViewportId id, std::unique_ptr<WindowEntryBase> entry) {
  // The displaced entry is dropped after the table is back in order, since
  // dropping it runs application code.
  std::unique_ptr<WindowEntryBase> displaced = std::exchange(table()[id], std::move(entry));
}

void window_table_remove(ViewportId id) {
  std::unique_ptr<WindowEntryBase> entry = window_table_take(id);
}

void FileOpenQueue::push(std::string path) {
  std::lock_guard lock(mutex_);
  paths_.push_back(std::move(path));
}

std::vector<std::string> FileOpenQueue::take_all() {
  std::vector<std::string> out;
  std::lock_guard lock(mutex_);
  out.swap(paths_);
  return out;
}

FrameHook drain_file_open_queue(FileOpenQueue& queue) {
  return [&queue] {
    std::vector<HostEvent> events;
    for (auto& path : queue.take_all()) events.push_back(HostEvent::open_file(std::move(path)));
    return events;
  };
}

}  // namespace talvo_fenster
