#include "shared/platform/log.hpp"

#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

#include <spdlog/sinks/stdout_sinks.h>

namespace platform::log {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;
  spdlog::sink_ptr sink;  // null until a program installs one
  spdlog::level::level_enum level = spdlog::level::warn;
};

Registry& registry() {
  // Never destroyed: threads that outlive main's return may still log.
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

std::shared_ptr<spdlog::logger> get(std::string_view target) {
  auto& r = registry();
  std::lock_guard g(r.lock);
  auto it = r.loggers.find(std::string(target));
  if (it != r.loggers.end()) return it->second;
  auto logger = std::make_shared<spdlog::logger>(std::string(target));
  if (r.sink) logger->sinks().push_back(r.sink);
  logger->set_level(r.sink ? r.level : spdlog::level::off);
  r.loggers.emplace(std::string(target), logger);
  return logger;
}

void install_stderr_sink(const char* env_var) {
  auto& r = registry();
  std::lock_guard g(r.lock);
  if (r.sink) return;
  r.level = spdlog::level::warn;
  if (const char* v = env_var ? std::getenv(env_var) : nullptr; v && *v) {
    auto parsed = spdlog::level::from_str(v);
    // from_str answers "off" for names it does not know; keep the default then.
    if (parsed != spdlog::level::off || std::string(v) == "off") r.level = parsed;
  }
  r.sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  for (auto& [_, logger] : r.loggers) {
    logger->sinks().push_back(r.sink);
    logger->set_level(r.level);
  }
}

}  // namespace platform::log
