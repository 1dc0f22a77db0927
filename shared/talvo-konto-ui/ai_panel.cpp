// The assistant's conversation: availability, rounds, the tool loop, stopping
// and failures. The drawing is in ai_panel_view.cpp.

#include "shared/talvo-konto-ui/ai_panel.hpp"

#include <algorithm>
#include <set>

#include "shared/platform/log.hpp"
#include "shared/talvo-konto-ui/worker.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto_ui {

namespace {

using Json = nlohmann::json;

// The panel is a state machine driven once per frame by poll, which starts worker threads and
// picks up their answers through channels, so no call here waits for the network. A question flows
// from ask to start_round, and its answer through receive_round to take_answer, which either ends
// the exchange with a text or leaves calls for the program. Their results return through
// continue_with_results, which starts the next round. `messages` is the conversation the model
// gets, `log` is what the user sees, and the two are filled separately.
auto ki_log() { return platform::log::get("talvo_konto_ui::ki"); }

// A session text in the language of the session's messages.
std::string localized(const talvo_konto::Session& session, std::string_view text) {
  return session_text(session.language(), text);
}

// Checks the types before reading, because get_ref throws on a value that is not a string. The
// mere presence of "tool_calls" counts, whatever it holds.
bool is_assistant_with_calls(const Json& m) {
  if (!m.is_object()) return false;
  auto role = m.find("role");
  return role != m.end() && role->is_string() && role->get_ref<const std::string&>() == "assistant" &&
         m.contains("tool_calls");
}

// The newest call with this id in the conversation.
const Json* find_call(const std::vector<Json>& messages, std::string_view id) {
  // Searched from the end, so that an id the model uses again in a later round finds its latest
  // call.
  for (auto m = messages.rbegin(); m != messages.rend(); ++m) {
    if (!m->is_object()) continue;
    auto calls = m->find("tool_calls");
    if (calls == m->end() || !calls->is_array()) continue;
    for (const Json& c : *calls) {
      if (!c.is_object()) continue;
      auto cid = c.find("id");
      if (cid != c.end() && cid->is_string() && cid->get_ref<const std::string&>() == id) return &c;
    }
  }
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------ records

std::shared_ptr<const AiBackend> session_ai_backend(std::weak_ptr<talvo_konto::Session> session) {
  // Both functions run on worker threads. They hold the session weakly and lock it only for the
  // length of one call, so a session that has ended gives an error text instead of being kept
  // alive by the panel.
  auto backend = std::make_shared<AiBackend>();
  backend->available = [session]() -> std::expected<bool, std::string> {
    auto s = session.lock();
    if (!s) return std::unexpected(std::string(talvo_konto::texts::kNoConnection));
    auto r = s->ai_available();
    if (!r) return std::unexpected(localized(*s, r.error().display_text()));
    return *r;
  };
  backend->request = [session](const Json& body) -> std::expected<Json, std::string> {
    auto s = session.lock();
    if (!s) return std::unexpected(std::string(talvo_konto::texts::kNoConnection));
    auto r = s->ai_request(body);
    if (!r) return std::unexpected(localized(*s, r.error().display_text()));
    // A body that is no JSON is no answer: "Done." would report a success.
    if (r->is_null()) return std::unexpected(localized(*s, talvo_konto::texts::kUnreadable));
    return std::move(*r);
  };
  return backend;
}

// A missing "args" is accepted and leaves args null, while a missing or non-text "id" or "name"
// rejects the element, since the result could not be matched or the tool not found.
std::optional<ToolCall> ToolCall::from_json(const Json& e) {
  if (!e.is_object()) return std::nullopt;
  auto id = e.find("id");
  auto name = e.find("name");
  if (id == e.end() || !id->is_string() || name == e.end() || !name->is_string()) return std::nullopt;
  ToolCall c;
  c.id = id->get<std::string>();
  c.name = name->get<std::string>();
  if (auto args = e.find("args"); args != e.end()) c.args = *args;
  return c;
}

Json ToolCall::to_json() const { return {{"id", id}, {"name", name}, {"args", args}}; }

Json round_body(std::string_view app, Language language, std::string_view kontext, const std::vector<Json>& messages,
                const std::vector<Json>& tools) {
  return {{"app", app},
          {"kontext", kontext},
          {"messages", Json(messages)},
          {"sprache", language_code(language)},
          {"tools", tools.empty() ? Json::array() : Json(tools)}};
}

std::string cut_tool_output(std::string_view text) {
  if (text.size() <= kMaxToolOutputBytes) return std::string(text);
  // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
  // back, so no character is split: a three-byte character starting at byte 23999 gives a cut at
  // 23999. The marker comes on top of the limit.
  std::size_t cut = kMaxToolOutputBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string out(text.substr(0, cut));
  out += kCutMarker;
  return out;
}

std::string step_detail(const Json& args) {
  if (!args.is_object()) return {};
  // The order of the keys is their priority. An empty text, one over 40 bytes or a value of
  // another type falls through to the next key: {"cell": "", "range": "A1:B2"} gives " A1:B2".
  for (std::string_view key : {"cell", "range", "slide", "text", "command", "id"}) {
    auto it = args.find(key);
    if (it == args.end()) continue;
    if (it->is_string()) {
      const auto& s = it->get_ref<const std::string&>();
      if (!s.empty() && s.size() <= 40) return " " + s;
    } else if (it->is_number()) {
      return " " + it->dump();
    }
  }
  return {};
}

std::string tool_definition_name(const Json& definition) {
  if (!definition.is_object()) return {};
  auto it = definition.find("name");
  return it != definition.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// ------------------------------------------------------------ the panel

AiPanel::AiPanel(std::string app_key, std::vector<Json> tool_definitions, std::shared_ptr<const AiBackend> ai_backend,
                 std::uint8_t language_byte, std::string unknown_tool)
    : tools(std::move(tool_definitions)),
      app(std::move(app_key)),
      unknown_tool_text(std::move(unknown_tool)),
      backend(std::move(ai_backend)),
      language(std::uint8_t(language_from_byte(language_byte))) {}

void AiPanel::set_backend(std::shared_ptr<const AiBackend> b) {
  backend = std::move(b);
  availability = kUnchecked;
}

void AiPanel::poll(gui::Context& ctx, bool signed_in_now) {
  const double now = ctx.input_time();
  // A change of sign-in makes the earlier answer worthless. Dropping the receiver as well keeps a
  // check begun before the change from setting the new state.
  if (signed_in_now != signed_in) {
    signed_in = signed_in_now;
    availability = kUnchecked;
    availability_receiver.reset();
    if (!signed_in_now) {
      // Signing out also forgets the conversation, so the next user of this window does not see
      // it.
      new_conversation();
      open = false;
    }
  }
  receive_availability(ctx, now);
  // A "yes" stands until the sign-in or the backend changes. A "no" received at clock 100 is asked
  // again once the clock is past 700.
  const bool due = availability == kUnchecked || (availability == kNotAvailable && now - last_check > kAvailabilityRecheck);
  if (signed_in && due && !availability_receiver && backend) start_check(ctx);
  if (availability != kAvailable) open = false;
  if (round_receiver) receive_round(ctx);
}

void AiPanel::receive_availability(gui::Context& ctx, double now) {
  if (!availability_receiver) return;
  auto r = availability_receiver->try_recv();
  if (!r) {
    // Empty means the check is still running. Any other error means no answer will come, which
    // counts as a "no" and starts the waiting time.
    if (r.error() == platform::RecvError::Empty) return;
    availability_receiver.reset();
    availability = kNotAvailable;
    last_check = now;
    return;
  }
  availability_receiver.reset();
  // Two layers: *r is the backend's result, which may be an error, and **r is its yes or no.
  if (*r) {
    availability = **r ? kAvailable : kNotAvailable;
  } else {
    ki_log()->info("talvo ki: {}", r->error());
    availability = kNotAvailable;
  }
  last_check = now;
  ctx.request_repaint();
}

void AiPanel::start_check(gui::Context& ctx) {
  auto [tx, rx] = platform::make_channel<std::expected<bool, std::string>>();
  auto started = start_worker(std::string(kAvailabilityThreadName), WindowWaker::of(ctx),
                              [b = backend, tx = std::move(tx)]() mutable { tx.send(b->available()); });
  // A thread that did not start is tried again in the next frame.
  if (!started) return;
  // Set only once the thread runs. Until then the state stays due, and the held receiver is what
  // keeps poll from starting a second check.
  availability_receiver = std::move(rx);
  availability = kChecking;
}

void AiPanel::receive_round(gui::Context& ctx) {
  auto r = round_receiver->try_recv();
  if (!r && r.error() == platform::RecvError::Empty) {
    ctx.request_repaint_after(kWorkingFrameInterval);
    return;
  }
  // Must come before take_answer, which may start the next round at once and store a new receiver
  // here. A reset afterwards would throw that round away.
  round_receiver.reset();
  std::expected<Json, std::string> outcome =
      r ? std::move(*r) : std::unexpected(std::string(ai_tr(lang(), "Talvo AI didn't answer.")));
  if (!outcome) {
    ki_log()->info("talvo ki: the round failed");
    // The question stays in `messages` after a failure, so the next one is sent with it as
    // context.
    stop();
    log.push_back(AiLogEntry::notice(std::move(outcome.error())));
  } else {
    take_answer(ctx, *outcome);
  }
  ctx.request_repaint();
}

void AiPanel::take_answer(gui::Context& ctx, const Json& answer) {
  std::string text;
  std::vector<ToolCall> calls;
  if (answer.is_object()) {
    if (auto t = answer.find("text"); t != answer.end() && t->is_string())
      text = std::string(talvo_konto::trim_unicode(t->get_ref<const std::string&>()));
    if (auto a = answer.find("aufrufe"); a != answer.end() && a->is_array())
      for (const Json& e : *a)
        if (auto c = ToolCall::from_json(e)) calls.push_back(std::move(*c));
  }
  // An answer without usable calls ends the question, even in the last permitted round. The shown
  // text, including a substituted "Done.", also becomes part of the conversation.
  if (calls.empty()) {
    std::string shown = text.empty() ? std::string(ai_tr(lang(), "Done.")) : text;
    messages.push_back({{"role", "assistant"}, {"content", shown}});
    log.push_back(AiLogEntry::answer(std::move(shown)));
    return;
  }
  // Round 30 may still answer with a text, but calls in its answer are dropped before anything is
  // added to `messages`, so no call is left there without a result.
  if (round_count >= kMaxRoundsPerQuestion) {
    ki_log()->info("talvo ki: stopped after {} rounds", round_count);
    stop();
    log.push_back(AiLogEntry::notice(std::string(ai_tr(lang(), "Talvo AI took too many steps for one question and was stopped."))));
    return;
  }
  // Only the tools offered in this round reach the program.
  std::set<std::string, std::less<>> offered;
  // Must match the condition in start_round. From round 13 on the set is empty, so every call is
  // refused.
  if (round_count <= kRoundsWithTools)
    for (const Json& d : tools) offered.insert(tool_definition_name(d));
  // A definition without a name yields "", which would otherwise let a call with an empty name
  // through.
  offered.erase("");
  if (!text.empty()) log.push_back(AiLogEntry::answer(text));
  Json list = Json::array();
  // The message lists refused calls too, as each gets a result later. It has to be built before
  // the loop below moves the calls away.
  for (const ToolCall& c : calls) list.push_back(c.to_json());
  messages.push_back({{"role", "assistant"}, {"content", text}, {"tool_calls", std::move(list)}});
  pending_calls.clear();
  refused_calls.clear();
  // The index is kept with a refusal so that the results can be put back in call order. For A, B,
  // C with B unknown, the program gets A and C, and B waits with place 1.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (offered.contains(calls[i].name)) {
      pending_calls.push_back(std::move(calls[i]));
    } else {
      // Answered as the program answers a name it has no tool for.
      std::string refusal = unknown_tool_text;
      if (auto at = refusal.find("{}"); at != std::string::npos) refusal.replace(at, 2, calls[i].name);
      refused_calls.push_back({i, ToolResult{calls[i].id, std::move(refusal), true}});
    }
  }
  if (!refused_calls.empty()) ki_log()->info("talvo ki: {} call(s) named no offered tool", refused_calls.size());
  // Nothing for the program: the refusals go back at once.
  if (pending_calls.empty()) continue_with_results(ctx, {}, last_kontext);
}

void AiPanel::continue_with_results(gui::Context& ctx, std::vector<ToolResult> results, std::string_view kontext) {
  // The places ascend, so each insertion lands where the call stood: results A, C and a refusal
  // with place 1 become A, B, C. With fewer results than calls, min keeps the position within the
  // list.
  for (auto& [place, result] : refused_calls)
    results.insert(results.begin() + std::ptrdiff_t(std::min(place, results.size())), std::move(result));
  refused_calls.clear();
  // `kontext` may be last_kontext itself (refusals go back by themselves):
  // the round takes the copy.
  const std::string line(kontext);
  last_kontext = line;
  for (const ToolResult& r : results) {
    // A result whose id matches no call gets no line in the log but is still sent to the model.
    if (const Json* call = find_call(messages, r.id)) {
      auto name = call->find("name");
      const std::string_view tool = name != call->end() && name->is_string()
                                        ? std::string_view(name->get_ref<const std::string&>())
                                        : std::string_view();
      std::string label(ai_step_label(lang(), tool));
      auto args = call->find("args");
      label += step_detail(args != call->end() ? *args : Json());
      // A refused call says so: its label alone reads like the step was done.
      if (r.failed) {
        std::string failed(ai_tr(lang(), "Didn't work: {}"));
        // Relies on every translation containing "{}": without it find returns npos and replace
        // throws.
        failed.replace(failed.find("{}"), 2, label);
        label = std::move(failed);
      }
      log.push_back(AiLogEntry::step(std::move(label), !r.failed));
    }
    // Cut first, then prefixed, so the failure mark survives however long the output is.
    std::string content = cut_tool_output(r.text);
    if (r.failed) content.insert(0, kFailedPrefix);
    messages.push_back({{"role", "tool"}, {"tool_call_id", r.id}, {"content", std::move(content)}});
  }
  // After the results of round 12 the request to sum up follows them, and round 13 goes out
  // without tools. It is repeated after each later round that still ends in calls.
  if (round_count >= kRoundsWithTools) messages.push_back({{"role", "user"}, {"content", kStepLimitMessage}});
  start_round(ctx, line);
}

void AiPanel::ask(gui::Context& ctx, std::string_view question, std::string_view kontext) {
  const std::string trimmed(talvo_konto::trim_unicode(question));
  // One exchange at a time: a question placed between calls and their results would break the
  // order of the conversation.
  if (trimmed.empty() || round_receiver || !pending_calls.empty()) return;
  log.push_back(AiLogEntry::question(trimmed));
  messages.push_back({{"role", "user"}, {"content", trimmed}});
  // Each question gets its own full allowance of rounds.
  round_count = 0;
  refused_calls.clear();
  // `kontext` may be last_kontext itself (refusals go back by themselves):
  // the round takes the copy.
  const std::string line(kontext);
  last_kontext = line;
  start_round(ctx, kontext);
}

void AiPanel::start_round(gui::Context& ctx, std::string_view kontext) {
  if (!backend) return;
  // Counted before the body is built, so the comparison below sees this round's own number: 12
  // still carries the tools, 13 does not.
  ++round_count;
  static const std::vector<Json> kNoTools;
  // The body is a copy that moves into the thread, so the panel may change `messages` while the
  // request runs.
  Json body = round_body(app, lang(), kontext, messages, round_count <= kRoundsWithTools ? tools : kNoTools);
  auto [tx, rx] = platform::make_channel<std::expected<Json, std::string>>();
  auto started = start_worker(std::string(kRoundThreadName), WindowWaker::of(ctx),
                              [b = backend, body = std::move(body), tx = std::move(tx)]() mutable {
                                tx.send(b->request(body));
                              });
  if (!started) {
    ki_log()->info("talvo ki: the round's thread did not start");
    log.push_back(AiLogEntry::notice(started.error().message));
    return;
  }
  round_receiver = std::move(rx);
}

void AiPanel::stop() {
  round_receiver.reset();
  pending_calls.clear();
  refused_calls.clear();
  // Calls still waiting for results sit in the last message. It is removed, because the next
  // request would otherwise contain calls that nothing answers. Once the results are appended, the
  // last message is another one and stays.
  if (!messages.empty() && is_assistant_with_calls(messages.back())) messages.pop_back();
}

void AiPanel::new_conversation() {
  // Stopping first drops the receiver, so a late answer cannot land in the emptied conversation.
  stop();
  messages.clear();
  log.clear();
  input.clear();
}

}  // namespace talvo_konto_ui
