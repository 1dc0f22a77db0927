/*
 * Plays the application side of the Host interface, so workers run against it as they would
 * against the real program. A test sets the public fields before it calls a worker: the language
 * switch, the server address, the token and the command list. Translations come from a fixed
 * table, while requests travel over real HTTP to the address in `base`. With no address set, a
 * request fails before any network use, which is how a test plays a user who is signed out.
 */
#pragma once
// A host for the tests: a few German interface texts, a short command table
// and requests straight to a test server with a fixed token.

#include <map>
#include <string>
#include <vector>

#include "vantrel/cloud/host.hpp"

namespace vantrel_cloud::testing {

class FakeHost : public Host {
 public:
  bool german = false;
  std::string base;  // "http://127.0.0.1:PORT"
  std::string token = "tok-1";
  std::vector<std::string> commands = {"file.open",   "file.share", "edit.undo",   "edit.paste",   "toc.insert",
                                       "page.landscape", "view.zoom_in", "insert.page_break", "fmt.bold",
                                       "design.border"};

  std::string tr(std::string_view english) const override {
    // The transparent comparator lets find() take the string_view directly, without a temporary
    // std::string.
    static const std::map<std::string, std::string, std::less<>> de = {
        {"Normal", "Standard"},           {"Title", "Titel"},          {"Subtitle", "Untertitel"},
        {"Heading 1", "Überschrift 1"},   {"Heading 2", "Überschrift 2"}, {"Heading 3", "Überschrift 3"},
        {"Quote", "Zitat"},               {"Code", "Code"},            {"Copy (file)", "Kopie"},
        {"No connection to Talvo.", "Keine Verbindung zu Talvo."}};
    // The key "Copy (file)" differs from its English text, so English needs this one exception;
    // other keys are returned unchanged.
    if (!german) return english == "Copy (file)" ? "Copy" : std::string(english);
    auto it = de.find(english);
    // A text missing from the table comes back in English.
    return it == de.end() ? std::string(english) : it->second;
  }
  std::vector<std::string> command_ids() const override { return commands; }
  std::expected<talvo_konto::HttpResponse, std::string> authorized_request(
      std::string_view method, std::string_view path, const talvo_konto::HttpHeaders& headers,
      const std::optional<std::string>& body, std::uint64_t max_answer_bytes) override {
    if (base.empty()) return std::unexpected("Your Talvo sign-in has ended. Please sign in again.");
    talvo_konto::HttpHeaders h{{"Authorization", "Bearer " + token}};
    h.insert(h.end(), headers.begin(), headers.end());
    return talvo_konto::http_request(method, base + std::string(path), h, body, "Vantrel/1.0.0 (Linux)", 20,
                                     max_answer_bytes);
  }
  std::string cloud_error_text(const talvo_konto::HttpResponse& response) const override {
    // A string under "error" wins, then the status, then the connection text for status 0. A 403
    // with {"error":"Gesperrt"} reads "Gesperrt"; a 500 with an empty body reads "Talvo: 500".
    if (auto json = talvo_konto::parse_json_body(response); json && json->is_object()) {
      auto it = json->find("error");
      if (it != json->end() && it->is_string()) return it->get<std::string>();
    }
    if (response.status != 0) return "Talvo: " + std::to_string(response.status);
    return tr("No connection to Talvo.");
  }
};

}  // namespace vantrel_cloud::testing
