#pragma once
// The painter's host as tests and tools use it: fonts from the model's font
// catalogue (registered with the toolkit on first use), German texts, a
// comma as decimal separator.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "lumivo/canvas/host.hpp"
#include "lumivo/model/fonts.hpp"

namespace lumivo_canvas::testing {

class TestHost : public CanvasHost {
 public:
  explicit TestHost(std::shared_ptr<const lumivo_model::FontCatalog> catalog) : catalog_(std::move(catalog)) {}
  FontChoice family_for(gui::Context& ctx, std::string_view font, bool bold, bool italic) override;
  std::uint8_t language() const override { return language_; }
  std::string translate(std::uint8_t language, std::string_view german) const override;
  std::string format_decimal(std::uint8_t language, double value, int decimals) const override;

  std::uint8_t language_ = kLanguageGerman;
  int family_requests = 0;  // how often family_for was asked

 private:
  std::shared_ptr<const lumivo_model::FontCatalog> catalog_;
  std::map<std::string, FontChoice, std::less<>> chosen_;
};

// A catalogue of DejaVu Sans alone, so that every font measures the same in
// every test; empty when DejaVu Sans is not installed.
std::shared_ptr<const lumivo_model::FontCatalog> dejavu_catalog();
// The installed fonts, loaded once per process.
std::shared_ptr<const lumivo_model::FontCatalog> system_catalog();

}  // namespace lumivo_canvas::testing
