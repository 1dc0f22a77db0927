/*
 * Reads a cloud file request from the start arguments and ties an account session to a window. The
 * request and the link are built separately; nothing here stores one in the other. A link without
 * a session stays usable and counts as signed out.
 */
#include "tabrix/app/cloud_link.hpp"

#include <charconv>

namespace tabrix_app {
namespace {

std::optional<std::uint64_t> parse_version_number(std::string_view text) {
  // from_chars accepts no plus sign, so one is dropped here: "+7" gives 7, while "++7" fails the
  // digit check below.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;  // overflow
  return value;
}

}  // namespace

std::optional<CloudOpenRequest> parse_talvo_form(const std::vector<std::string>& args) {
  if (args.size() < 4 || args[0] != "--talvo" || args[1].empty()) return std::nullopt;
  auto version = parse_version_number(args[2]);
  if (!version) return std::nullopt;
  CloudOpenRequest request;
  request.file_id = args[1];
  request.version = *version;
  request.file_name = args[3];
  // With exactly five arguments the access mode is ignored: owner stays empty and may_edit false.
  if (args.size() >= 6) {
    request.may_edit = args[4] == "bearbeiten";
    request.owner = args[5];
  }
  return request;
}

std::string_view session_language_code(std::uint8_t ui_byte) {
  switch (ui_byte) {
    case 1: return "en";
    case 2: return "tr";
    case 3: return "pl";
    default: return "de";
  }
}

CloudLink start_cloud_worker(std::shared_ptr<talvo_konto::Session> session, gui::Context& ctx) {
  CloudLink link;
  if (session) {
    session->set_language(session_language_code(ui_language_byte()));
    // The callback may run on any thread: it only wakes the window.
    session->set_change_callback([waker = ctx.waker()] { waker.request_repaint(); });
  }
  // Moved last, because the calls above still use the session.
  link.session = std::move(session);
  return link;
}

bool cloud_signed_in(const CloudLink& link) {
  return link.session && link.session->state().kind == talvo_konto::SignInState::Kind::SignedIn;
}

}  // namespace tabrix_app
