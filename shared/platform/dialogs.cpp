/*
 * Shows file choosers and message boxes by running zenity or kdialog as a child process and
 * translating its exit code and output into a result. Each call looks up the helper, builds an
 * argument list in that helper's dialect, runs it and waits for the answer. A cancelled dialog is
 * an ordinary result, while a helper that is absent or cannot be started is an error. The program
 * title and the parent window are the state shared between calls; a mutex guards the first and the
 * second is atomic, so both may be set from other threads.
 */
#include "shared/platform/dialogs.hpp"

#include <atomic>
#include <cstdint>

#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "shared/platform/log.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/wording.hpp"

namespace platform::dialogs {
namespace {

auto logger() {
  static auto l = log::get("platform::dialogs");
  return l;
}

std::mutex title_mutex;
std::string program_title_text;

// A dialog's own title, else the program's.
std::string title_of(const std::string& own) {
  if (!own.empty()) return own;
  std::lock_guard lock(title_mutex);
  return program_title_text;
}

// Decides both how the arguments are spelled and, for message boxes, how the exit code is read.
enum class Style { Zenity, Kdialog };

// The X window the dialogs belong to (0: none); set by the GUI frame when
// one of its windows takes the focus.
std::atomic<std::uint64_t> parent_window{0};

// A dialog of the window stays above it and keeps its input until answered,
// instead of opening beside it (where a click on the window hid it and the
// next message added another box).
void add_parent(std::vector<std::string>& argv, Style style) {
  // Loaded once, so the test for 0 and the number passed on agree even if the focus changes
  // meanwhile.
  const std::uint64_t parent = parent_window.load();
  if (parent == 0) return;
  if (style == Style::Zenity) {
    argv.push_back("--modal");
    argv.push_back("--attach=" + std::to_string(parent));
  } else {
    argv.push_back("--attach");
    argv.push_back(std::to_string(parent));
  }
}

struct Program {
  std::string path;
  Style style = Style::Zenity;
};

bool on_path(const std::string& name) {
  const char* env = std::getenv("PATH");
  // Without PATH the two usual system folders are searched. Empty entries, as in "/bin::/usr/bin",
  // are skipped, so the current folder is not searched through them.
  std::string_view rest = env ? env : "/usr/bin:/bin";
  while (!rest.empty()) {
    auto colon = rest.find(':');
    auto dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (dir.empty()) continue;
    auto candidate = std::string(dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::optional<Program> find_program() {
  // An override that is set and not empty wins over the search and is not checked for existence
  // here. Only the file name decides the style: "/opt/kdialog-test" is driven as kdialog, and a
  // name without "kdialog" in it as zenity.
  if (const char* chosen = std::getenv("QUENLOFT_DIALOGS"); chosen && *chosen) {
    std::string path = chosen;
    auto name = std::filesystem::path(path).filename().string();
    return Program{path, name.find("kdialog") != std::string::npos ? Style::Kdialog : Style::Zenity};
  }
  if (on_path("zenity")) return Program{"zenity", Style::Zenity};
  if (on_path("kdialog")) return Program{"kdialog", Style::Kdialog};
  return std::nullopt;
}

// The search runs anew for each dialog, so a helper installed while the program runs is found the
// next time.
Result<Program> program() {
  if (auto p = find_program()) return *p;
  logger()->warn("dialogs: neither zenity nor kdialog is installed");
  return fail(ErrorKind::NotFound,
              std::string(worded("No dialog program is installed. Please install zenity and try again.")));
}

// The helper reads its arguments (titles, filter names) in the character set
// of its locale, and ours are UTF-8. A locale that is not installed leaves it
// with ASCII, where it refuses them; it then gets a UTF-8 locale that exists.
std::vector<std::pair<std::string, std::string>> locale_env() {
  bool utf8 = false;
  // The empty name makes newlocale read the locale from the environment, which the helper
  // inherits. A null result means that locale is not installed and leaves utf8 false.
  if (locale_t own = newlocale(LC_ALL_MASK, "", locale_t(0))) {
    const char* set = nl_langinfo_l(CODESET, own);
    utf8 = set && (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "utf8") == 0);
    freelocale(own);
  }
  if (utf8) return {};
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (locale_t l = newlocale(LC_ALL_MASK, name, locale_t(0))) {
      freelocale(l);
      // LC_ALL overrides LANG and the other LC_ variables, so this one entry is enough. When no
      // candidate exists the list stays empty and the environment is left as it is.
      return {{"LC_ALL", name}};
    }
  }
  return {};
}

Result<RunResult> run(const std::vector<std::string>& argv) {
  RunOptions options;  // the user may take as long as they like
  options.max_output = 1u << 20;
  options.extra_env = locale_env();
  auto result = run_program(argv, options);
  if (!result) logger()->warn("dialogs: {} could not be started", argv.front());
  return result;
}

// A chosen path is one line on standard output; a trailing newline is not
// part of it.
std::string first_line(const std::string& out) {
  auto end = out.find('\n');
  return end == std::string::npos ? out : out.substr(0, end);
}

// Skips empty lines, so "/a\n/b\n" gives two paths and the trailing newline adds no third. Spaces
// inside a path are kept.
std::vector<std::filesystem::path> lines(const std::string& out) {
  std::vector<std::filesystem::path> paths;
  std::string_view rest = out;
  while (!rest.empty()) {
    auto nl = rest.find('\n');
    auto line = rest.substr(0, nl);
    if (!line.empty()) paths.emplace_back(std::string(line));
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
  }
  return paths;
}

// The extensions png and jpg give "*.png *.jpg"; a filter without extensions matches every file.
std::string patterns(const FileFilter& filter) {
  std::string out;
  for (const auto& ext : filter.extensions) {
    if (!out.empty()) out += ' ';
    out += "*." + ext;
  }
  return out.empty() ? "*" : out;
}

// The folder "/home/a" with the name "x.pdf" gives "/home/a/x.pdf". Without a name it gives
// "/home/a/": the closing slash makes the dialog open inside the folder instead of selecting it in
// its parent. With neither, the result is empty.
std::string start_path(const FileDialog& d, bool with_name) {
  std::string path;
  if (d.start_folder) path = d.start_folder->string();
  if (with_name && !d.suggested_name.empty()) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += d.suggested_name;
  } else if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  return path;
}

enum class Mode { Open, OpenMany, Save, Folder };

std::vector<std::string> file_argv(const Program& p, const FileDialog& d, Mode mode) {
  std::vector<std::string> argv{p.path};
  const std::string title = title_of(d.title);
  if (p.style == Style::Zenity) {
    argv.push_back("--file-selection");
    if (mode == Mode::OpenMany) {
      argv.push_back("--multiple");
      // One path per line, as lines() expects; zenity's default separator "|" may itself occur in
      // a file name.
      argv.push_back("--separator=\n");
    }
    if (mode == Mode::Save) {
      argv.push_back("--save");
      argv.push_back("--confirm-overwrite");
    }
    if (mode == Mode::Folder) argv.push_back("--directory");
    add_parent(argv, p.style);
    if (!title.empty()) argv.push_back("--title=" + title);
    auto start = start_path(d, mode == Mode::Save);
    if (!start.empty()) argv.push_back("--filename=" + start);
    if (mode != Mode::Folder)
      for (const auto& f : d.filters) argv.push_back("--file-filter=" + f.name + " | " + patterns(f));
    return argv;
  }
  switch (mode) {
    case Mode::Open: argv.push_back("--getopenfilename"); break;
    case Mode::OpenMany:
      argv.push_back("--getopenfilename");
      argv.push_back("--multiple");
      argv.push_back("--separate-output");
      break;
    case Mode::Save: argv.push_back("--getsavefilename"); break;
    case Mode::Folder: argv.push_back("--getexistingdirectory"); break;
  }
  auto start = start_path(d, mode == Mode::Save);
  // kdialog takes the start path and the filter by position, so a "." must hold the first place
  // when no start is known, or the filter would be read as the path.
  argv.push_back(start.empty() ? "." : start);
  if (mode != Mode::Folder && !d.filters.empty()) {
    std::string filter;
    for (const auto& f : d.filters) {
      if (!filter.empty()) filter += '\n';
      // The order is the reverse of zenity's: "*.png *.jpg|Images" here, "Images | *.png *.jpg"
      // there. kdialog takes all filters in one argument, separated by newlines.
      filter += patterns(f) + "|" + f.name;
    }
    argv.push_back(filter);
  }
  if (!title.empty()) {
    argv.push_back("--title");
    argv.push_back(title);
  }
  add_parent(argv, p.style);
  return argv;
}

// Both programs answer 0 with the choice on standard output, 1 when the user
// cancelled; anything else is a failure of the program itself.
Result<std::optional<std::string>> choose(const FileDialog& d, Mode mode) {
  auto p = program();
  if (!p) return std::unexpected(p.error());
  auto r = run(file_argv(*p, d, mode));
  if (!r) return std::unexpected(r.error());
  if (r->exit_code == 0) return std::optional<std::string>(r->out);
  if (r->exit_code == 1) return std::optional<std::string>();
  if (r->signal != 0) {
    // Ended from outside (or its window closed with the session): no choice.
    logger()->info("dialogs: the file dialog was ended by signal {}; taken as cancelled", r->signal);
    return std::optional<std::string>();
  }
  logger()->warn("dialogs: the file dialog ended with code {}", r->exit_code);
  return fail(ErrorKind::Io, std::string(worded("The file dialog could not be shown.")));
}

// A helper that reports success but prints nothing counts as cancelled too, so callers don't
// receive an empty path.
std::optional<std::filesystem::path> single(const std::optional<std::string>& out) {
  if (!out) return std::nullopt;
  auto line = first_line(*out);
  if (line.empty()) return std::nullopt;
  return std::filesystem::path(line);
}

}  // namespace

void set_parent_window(std::uint64_t x11_window) { parent_window.store(x11_window); }

void forget_parent_window(std::uint64_t x11_window) {
  std::uint64_t expected = x11_window;
  // Clears the parent only if it is still this window. When window 5 closes after window 7 took
  // the focus, the stored 7 stays.
  parent_window.compare_exchange_strong(expected, 0);
}

void set_program_title(std::string title) {
  std::lock_guard lock(title_mutex);
  program_title_text = std::move(title);
}

Result<std::optional<std::filesystem::path>> open_file(const FileDialog& dialog) {
  auto out = choose(dialog, Mode::Open);
  if (!out) return std::unexpected(out.error());
  return single(*out);
}

Result<std::vector<std::filesystem::path>> open_files(const FileDialog& dialog) {
  auto out = choose(dialog, Mode::OpenMany);
  if (!out) return std::unexpected(out.error());
  return *out ? lines(**out) : std::vector<std::filesystem::path>{};
}

Result<std::optional<std::filesystem::path>> save_file(const FileDialog& dialog) {
  auto out = choose(dialog, Mode::Save);
  if (!out) return std::unexpected(out.error());
  return single(*out);
}

Result<std::optional<std::filesystem::path>> pick_folder(const FileDialog& dialog) {
  auto out = choose(dialog, Mode::Folder);
  if (!out) return std::unexpected(out.error());
  return single(*out);
}

Result<std::size_t> message_box(const MessageBox& box) {
  auto p = program();
  if (!p) return std::unexpected(p.error());
  std::vector<std::string> buttons = box.buttons;
  if (buttons.empty()) buttons.push_back("OK");
  if (buttons.size() > 3) buttons.resize(3);
  // The list holds one to three labels by now, so size() - 1 cannot wrap below zero. An index past
  // the end is brought back to the last button: 5 with two buttons becomes 1.
  const std::size_t cancel = std::min(box.cancel_index.value_or(buttons.size() - 1), buttons.size() - 1);

  const std::string title = title_of(box.title);
  std::vector<std::string> argv{p->path};
  if (p->style == Style::Zenity) {
    // One button: an information, warning or error box. More: a question
    // whose OK is the first button, Cancel the last and an extra button
    // between them.
    if (buttons.size() == 1) {
      argv.push_back(box.kind == MessageKind::Error     ? "--error"
                     : box.kind == MessageKind::Warning ? "--warning"
                                                        : "--info");
      argv.push_back("--ok-label=" + buttons[0]);
    } else {
      argv.push_back("--question");
      if (box.kind == MessageKind::Warning || box.kind == MessageKind::Error)
        argv.push_back("--icon-name=dialog-warning");
      argv.push_back("--ok-label=" + buttons[0]);
      argv.push_back("--cancel-label=" + buttons.back());
      if (buttons.size() == 3) argv.push_back("--extra-button=" + buttons[1]);
    }
    // zenity would otherwise parse the text as Pango markup, where a plain "<" or "&" has a
    // special meaning.
    argv.push_back("--no-markup");
    add_parent(argv, p->style);
    if (!title.empty()) argv.push_back("--title=" + title);
    argv.push_back("--text=" + box.text);
  } else {
    if (buttons.size() == 1) {
      argv.push_back(box.kind == MessageKind::Error ? "--error" : box.kind == MessageKind::Warning ? "--sorry" : "--msgbox");
      argv.push_back(box.text);
    } else if (buttons.size() == 2) {
      argv.push_back("--yesno");
      argv.push_back(box.text);
      argv.insert(argv.end(), {"--yes-label", buttons[0], "--no-label", buttons[1]});
    } else {
      argv.push_back("--yesnocancel");
      argv.push_back(box.text);
      // The labels are laid out so that kdialog's exit codes 0, 1 and 2 are the button indexes
      // themselves.
      argv.insert(argv.end(), {"--yes-label", buttons[0], "--no-label", buttons[1], "--cancel-label", buttons[2]});
    }
    if (!title.empty()) argv.insert(argv.end(), {"--title", title});
    add_parent(argv, p->style);
  }

  auto r = run(argv);
  if (!r) return std::unexpected(r.error());
  if (r->exit_code == 0) return std::size_t{0};
  // Tested before the codes below, so an ended helper is not mistaken for a pressed button.
  if (r->signal != 0) {
    logger()->info("dialogs: the message box was ended by signal {}; taken as cancelled", r->signal);
    return cancel;
  }
  if (p->style == Style::Zenity) {
    // The extra button prints its label and ends with 1, like Cancel.
    if (buttons.size() == 3 && first_line(r->out) == buttons[1]) return std::size_t{1};
    // A lone button has nothing to cancel, so closing its box answers 0 like pressing it.
    if (r->exit_code == 1 || r->exit_code == 5) return buttons.size() == 1 ? std::size_t{0} : cancel;
  } else {
    if (r->exit_code == 1) return buttons.size() >= 2 ? std::size_t{1} : std::size_t{0};
    // With fewer than three buttons no label stands for code 2, so it gives the cancel index.
    if (r->exit_code == 2) return buttons.size() == 3 ? std::size_t{2} : cancel;
  }
  logger()->warn("dialogs: the message box ended with code {}", r->exit_code);
  // An unexpected code is logged and answered as a cancel, not as an error, so the caller still
  // gets a valid index.
  return cancel;
}

}  // namespace platform::dialogs
