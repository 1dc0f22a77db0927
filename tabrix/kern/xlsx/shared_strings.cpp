/*
 * Streams the shared-string XML through one event handler and stores a text per si element in
 * document order, as cells name items by position. Runs are joined in a buffer cleared at each si
 * start; at its end the buffer is decoded, cut if too long and stored.
 */
#include "tabrix/kern/xlsx/shared_strings.hpp"

namespace tabrix_kern::xlsx {

namespace {

class Reader final : public XmlEventHandler {
 public:
  SharedStrings result;

  Read<void> handle_event(const XmlEvent& e) override {
    switch (e.kind) {
      case XmlEvent::Kind::Start:
        if (e.name == "si") current_.clear();
        else if (e.name == "t") inside_text_ = phonetic_depth_ == 0;
        else if (e.name == "rPr") result.rich_text = true;
        else if (e.name == "rPh") {
          // Phonetic guides are a cell's inner formatting too: they go.
          ++phonetic_depth_;
          result.rich_text = true;
        }
        break;
      case XmlEvent::Kind::Text:
        if (inside_text_) current_.append(e.text);
        break;
      case XmlEvent::Kind::End:
        if (e.name == "t") {
          inside_text_ = false;
        } else if (e.name == "rPh") {
          if (phonetic_depth_ > 0) --phonetic_depth_;
        } else if (e.name == "si") {
          const std::string* text = &current_;
          // Decoding comes before the cut, so the limit counts real characters and not their
          // escapes; a text without "_x" skips the extra copy.
          if (current_.find("_x") != std::string::npos) {
            decoded_.clear();
            append_x_decoded(decoded_, current_);
            text = &decoded_;
          }
          if (auto cut = cut_to_utf16_units(*text, kMaxCellTextUnits)) {
            // Sized before the text is added, so the last flag falls on this item: with 4 texts
            // stored, cut grows to 5.
            result.cut.resize(result.texts.size() + 1);
            result.cut.back() = true;
            result.texts.emplace_back(*cut);
          } else {
            result.texts.emplace_back(*text);
          }
        }
        break;
    }
    return {};
  }

 private:
  std::string current_;
  std::string decoded_;
  bool inside_text_ = false;
  std::uint32_t phonetic_depth_ = 0;
};

}  // namespace

Read<SharedStrings> read_shared_strings(std::string_view bytes) {
  Reader reader;
  if (auto r = run_event_loop(bytes, reader); !r) return std::unexpected(std::move(r.error()));
  return std::move(reader.result);
}

}  // namespace tabrix_kern::xlsx
