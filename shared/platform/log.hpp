#pragma once
// The log facade: one spdlog logger per target, named after the library and
// module ("talvo_konto", "talvo_konto::http", "orbisk_engine::worker").
// Loggers have no sink until a program installs one, so by default every
// line is dropped.

#include <memory>
#include <string_view>

#include <spdlog/spdlog.h>

namespace platform::log {

// The logger of a target; created on first use, shared afterwards. Thread-safe.
std::shared_ptr<spdlog::logger> get(std::string_view target);

// Sends every target's lines to standard error from now on, filtered by the
// level named in the environment variable `env_var` ("trace", "debug",
// "info", "warn", "error", "off"; default warn). Also applies to loggers
// created later. Call it once at start-up, before other threads log: it adds
// the sink to loggers that may already be in use, and spdlog's sink lists are
// not guarded against a thread logging at the same moment.
void install_stderr_sink(const char* env_var);

}  // namespace platform::log
