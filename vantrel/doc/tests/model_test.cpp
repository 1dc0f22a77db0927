#include "vantrel/doc/model.hpp"

#include <gtest/gtest.h>

#include "vantrel/doc/invariants.hpp"

namespace vantrel_doc {
namespace {

TEST(Model, NewDocumentIsSound) {
  Document d;
  EXPECT_TRUE(check_invariants(d).empty());
}

}  // namespace
}  // namespace vantrel_doc
