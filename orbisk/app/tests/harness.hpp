/*
 * Lets a test script the mail backend and stand in for the frame, the account link and the draft
 * store, then read back what the code under test did with them. A test sets handlers on one Script
 * and wraps it in a ScriptedBackend; a call is first noted by name, then answered by its handler
 * or refused as not found. Forks hold the same Script, so the test sees their calls too.
 * FakeFrame, FakeLink and DraftFiles keep their records in public members that a test reads
 * directly. The small builders near the end fill in just a few fields and leave the rest at their
 * defaults.
 */
#pragma once
// What the controller's tests share: a backend whose answers a test
// scripts, a fake frame (clock, repaints, textures), a fake sign-in link,
// in-memory local draft files, private temporary folders and a runner for
// the python3 checks.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/tests/fake_backend.hpp"

namespace orbisk_app::testing {

using namespace orbisk_engine;

// Answers by the handlers a test sets; every other operation is "not found".
// Forks share the handlers and the call log.
struct Script {
  // Guards the call log alone. Handlers are read without it, so set them before a pool with its
  // own threads starts taking jobs.
  std::mutex lock;
  std::vector<std::string> calls;  // operation names in call order
  std::function<BackendResult<StartInfo>()> start;
  std::function<BackendResult<ThreadPage>(const std::string&, const std::string&, const ThreadQuery&)> list_threads;
  std::function<BackendResult<std::vector<Message>>(const std::string&, const std::string&)> thread_messages;
  std::function<BackendResult<MessageBody>(const std::string&)> message_body;
  std::function<BackendResult<Bytes>(const std::string&, const std::string&)> attachment;
  std::function<BackendResult<Bytes>(const std::string&)> original_message;
  std::function<BackendResult<Bytes>(const std::string&, const std::string&)> remote_image;
  std::function<BackendResult<std::uint32_t>(const MailAction&)> apply_action;
  std::function<BackendResult<void>(const Draft&)> save_draft;
  std::function<BackendResult<Draft>(const std::string&)> load_draft;
  std::function<BackendResult<void>(const Draft&, const std::string&)> send;
  std::function<BackendResult<void>(const std::string&, const std::vector<Rule>&)> save_rules;
  std::function<BackendResult<std::uint32_t>(const std::string&)> apply_rules;
  std::function<BackendResult<Folder>(const std::string&, const std::string&)> create_folder;
  std::function<BackendResult<Upload>(const std::string&, const Bytes&)> upload;
  // Without a script the calendar is empty rather than missing.
  std::function<BackendResult<std::vector<CalendarEvent>>(TimeMs, TimeMs)> list_events =
      [](TimeMs, TimeMs) { return BackendResult<std::vector<CalendarEvent>>(std::vector<CalendarEvent>{}); };

  // Takes the lock because forks on several worker threads may log at the same moment.
  void note(std::string op) {
    std::lock_guard g(lock);
    calls.push_back(std::move(op));
  }
  // Counts exact names. Calls without a handler count as well, since they are logged before the
  // handler is looked up.
  std::size_t count(const std::string& op) {
    std::lock_guard g(lock);
    return std::size_t(std::count(calls.begin(), calls.end(), op));
  }
};

class ScriptedBackend : public orbisk_engine::testing::NullBackend {
 public:
  explicit ScriptedBackend(std::shared_ptr<Script> s) : s_(std::move(s)) {}
  // The fork shares the Script instead of copying it, so a handler replaced later also applies to
  // forks made earlier.
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<ScriptedBackend>(s_); }

// Forms the whole body of an override, as both ways out return. `call` is the argument list with
// its parentheses: ORBISK_SCRIPTED(message_body, (id)) notes "message_body", then returns
// s_->message_body(id) if that handler is set and nf() otherwise. The operation, its handler and
// its logged name must therefore be spelled alike.
#define ORBISK_SCRIPTED(op, call, ...)  \
  s_->note(#op);                        \
  if (s_->op) return s_->op call;       \
  return nf();

  BackendResult<StartInfo> start() override { ORBISK_SCRIPTED(start, ()) }
  BackendResult<ThreadPage> list_threads(const std::string& m, const std::string& f, const ThreadQuery& q) override {
    ORBISK_SCRIPTED(list_threads, (m, f, q))
  }
  // The third argument is dropped, so a handler sees two of the three and cannot check the last
  // one.
  BackendResult<std::vector<Message>> thread_messages(const std::string& m, const std::string& t,
                                                      const std::string&) override {
    ORBISK_SCRIPTED(thread_messages, (m, t))
  }
  BackendResult<MessageBody> message_body(const std::string& id) override { ORBISK_SCRIPTED(message_body, (id)) }
  BackendResult<Bytes> attachment(const std::string& m, const std::string& a) override {
    ORBISK_SCRIPTED(attachment, (m, a))
  }
  BackendResult<Bytes> original_message(const std::string& m) override { ORBISK_SCRIPTED(original_message, (m)) }
  BackendResult<Bytes> remote_image(const std::string& m, const std::string& u) override {
    ORBISK_SCRIPTED(remote_image, (m, u))
  }
  BackendResult<std::uint32_t> apply_action(const MailAction& a) override { ORBISK_SCRIPTED(apply_action, (a)) }
  BackendResult<void> save_draft(const Draft& d) override { ORBISK_SCRIPTED(save_draft, (d)) }
  BackendResult<Draft> load_draft(const std::string& id) override { ORBISK_SCRIPTED(load_draft, (id)) }
  BackendResult<void> send(const Draft& d, const std::string& c) override { ORBISK_SCRIPTED(send, (d, c)) }
  BackendResult<void> save_rules(const std::string& m, const std::vector<Rule>& r) override {
    ORBISK_SCRIPTED(save_rules, (m, r))
  }
  BackendResult<std::uint32_t> apply_rules(const std::string& m) override { ORBISK_SCRIPTED(apply_rules, (m)) }
  BackendResult<Folder> create_folder(const std::string& m, const std::string& n) override {
    ORBISK_SCRIPTED(create_folder, (m, n))
  }
  BackendResult<Upload> upload(const std::string& n, const Bytes& b) override { ORBISK_SCRIPTED(upload, (n, b)) }
  // Answers with an empty list by default; a test that wants the calendar to be missing sets the
  // handler to nullptr.
  BackendResult<std::vector<CalendarEvent>> list_events(TimeMs a, TimeMs b) override {
    ORBISK_SCRIPTED(list_events, (a, b))
  }
#undef ORBISK_SCRIPTED

 private:
  std::shared_ptr<Script> s_;
};

// The frame's side for the pump: a clock the test moves, repaints and
// textures noted.
struct FakeFrame final : FrameServices {
  double time = 0;
  std::vector<double> repaints;
  std::vector<std::string> textures;
  double input_time() const override { return time; }
  void repaint_after(double seconds) override { repaints.push_back(seconds); }
  // Succeeds with a default handle, whatever the picture holds; only the name is kept for the test
  // to check.
  std::optional<gui::TextureHandle> load_texture(const std::string& name, const DecodedPicture&) override {
    textures.push_back(name);
    return gui::TextureHandle();
  }
};

// A sign-in link whose state the test sets.
struct FakeLink final : AccountLink {
  // Starts signed out and changes only through sign_in and sign_out, or by direct assignment.
  AccountView current{AccountView::SignedOut{}};
  std::vector<AccountRequest> sent;
  AccountView view() const override { return current; }
  std::optional<std::string> message() const override { return std::nullopt; }
  // Records the request without acting on it: after a request the view stays as it was until the
  // test moves it on.
  void send(AccountRequest r) override { sent.push_back(std::move(r)); }
  void sign_in(std::string email) { current = {AccountView::SignedIn{"Name", std::move(email), ""}}; }
  void sign_out() { current = {AccountView::SignedOut{}}; }
};

// Local draft files kept in memory, by account, changed as the real ones
// are: drafts put in take the place of those with their ids, dropped ids go,
// the rest (another process's) stays.
struct DraftFiles {
  // An account without drafts has no entry here, just as the real store leaves no file for it.
  std::map<std::string, std::vector<Draft>> files;
  std::vector<std::string> writes;  // accounts written, in order
  // The hooks capture this object by pointer, so it must outlive them and stay at its address.
  void install(PlatformHooks& h) {
    h.update_local_drafts = [this](const std::string& a, const std::vector<Draft>& put,
                                   const std::vector<std::string>& drop) {
      // Logged before anything is compared, so an update that changes nothing still counts as a
      // write.
      writes.push_back(a);
      auto& file = files[a];
      // Takes out dropped ids and also the old versions of drafts about to be put in. With a1, b1
      // in the file and a1 put again, b1 is left and the append below gives b1, a1. An id in both
      // lists stays, because the append comes after the removal.
      std::erase_if(file, [&](const Draft& d) {
        return std::find(drop.begin(), drop.end(), d.id) != drop.end() ||
               std::any_of(put.begin(), put.end(), [&](const Draft& p) { return p.id == d.id; });
      });
      file.insert(file.end(), put.begin(), put.end());
      // Looking up files[a] above creates an entry even for an unknown account; this removes it
      // again when nothing is left. The reference `file` is dead from here on.
      if (file.empty()) files.erase(a);
    };
    h.load_local_drafts = [this](const std::string& a) {
      auto it = files.find(a);
      return it == files.end() ? std::vector<Draft>{} : it->second;
    };
  }
};

// A folder of this test's own, removed at the end.
struct TempDir {
  // The destructor removes this folder, so a copied TempDir would take it away from the one still
  // in use.
  std::filesystem::path path;
  TempDir() {
    // mkdtemp replaces the six X in place, which is why the template is a writable string of its
    // own.
    std::string tmpl = (std::filesystem::temp_directory_path() / "orbisk_app_test_XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing out of the
    // destructor; the result is ignored.
    std::filesystem::remove_all(path, ec);
  }
};

// A file that cannot be opened reads as an empty string, so check for existence separately where
// the difference matters.
inline std::string read_all(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces earlier content but creates no folders. The stream closes on return, so the bytes can
// be read back straight away.
inline void write_all(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

// Runs `script` with /usr/bin/python3, `input` on standard input; none when
// python3 or a module it imports is missing.
inline std::optional<std::string> run_python(const std::string& script, const std::string& input = "") {
  if (access("/usr/bin/python3", X_OK) != 0) return std::nullopt;
  // Lives until the function returns, which keeps the script and its input in place while python
  // runs.
  TempDir dir;
  write_all(dir.path / "check.py", script);
  write_all(dir.path / "in", input);
  // Input comes from a file because popen opens a pipe in one direction only, and that one carries
  // the output.
  const std::string cmd = "/usr/bin/python3 '" + (dir.path / "check.py").string() + "' < '" +
                          (dir.path / "in").string() + "' 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Waits for the process to end. A failed import ends python with a non-zero status and so gives
  // none, as does any other failure of the script.
  if (pclose(p) != 0) return std::nullopt;
  return out;
}

// Start data with one mailbox "p1" and its inbox.
inline StartInfo one_mailbox() {
  StartInfo s;
  Mailbox m;
  m.id = "p1";
  m.address = "anna@example.org";
  m.folders.push_back(Folder{"eingang", "Posteingang", 0, 0, FolderRole::Inbox});
  s.mailboxes.push_back(m);
  return s;
}

inline ThreadSummary summary(std::string id, std::string subject = "") {
  ThreadSummary t;
  t.id = std::move(id);
  t.subject = std::move(subject);
  return t;
}

inline Message message(std::string id, bool read, bool outgoing = false) {
  Message m;
  m.id = std::move(id);
  m.subject = "Betreff";
  m.read = read;
  m.outgoing = outgoing;
  return m;
}

inline SearchHit hit(std::string id) {
  SearchHit h;
  h.id = std::move(id);
  return h;
}

inline CalendarEvent event(std::string id) {
  CalendarEvent e;
  e.id = std::move(id);
  return e;
}

// Two drafts made with the same id compare equal, which tests use to check what was read back. The
// mailbox id matches the one in one_mailbox.
inline Draft draft(std::string id) {
  Draft d;
  d.id = std::move(id);
  d.mailbox_id = "p1";
  d.subject = "Hallo";
  return d;
}

}  // namespace orbisk_app::testing
