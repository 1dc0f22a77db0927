/*
 * Checks that repeated lookups of one target share a single logger, which without sinks rejects
 * even error messages.
 */
#include "shared/platform/log.hpp"

#include <gtest/gtest.h>

TEST(Log, SameTargetSameLoggerAndSilentWithoutSink) {
  auto a = platform::log::get("talvo_konto::http");
  auto b = platform::log::get("talvo_konto::http");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->name(), "talvo_konto::http");
  EXPECT_TRUE(a->sinks().empty());
  EXPECT_FALSE(a->should_log(spdlog::level::err));
}
