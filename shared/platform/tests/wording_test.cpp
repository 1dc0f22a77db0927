/*
 * Checks that the sentences shown to users come entirely in the chosen message language, the
 * system's reason included. The language set by set_message_language stays in force after the
 * call, so tests switch it through Speaking, which puts English back when its scope ends. The
 * fixture prepares a folder in which saving can be made to fail; other failures come from device
 * files or from an errno value handed to save_failure_sentence. Each failure is then worded in
 * several languages and the sentences are compared.
 */
#include "shared/platform/wording.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace fs = std::filesystem;

namespace {

// The plain numbers set_message_language takes; a value beyond them, such as 7, is worded in
// German.
constexpr std::uint8_t kEnglish = 0, kGerman = 1, kTurkish = 2, kPolish = 3;

// The message language for one scope; English again afterwards.
struct Speaking {
  // Needs a named object: an unnamed temporary would put English back at the end of its own
  // statement. The destructor does not remember the previous language, so an inner scope leaves
  // English behind, not the outer one's choice.
  explicit Speaking(std::uint8_t l) { platform::set_message_language(l); }
  ~Speaking() { platform::set_message_language(kEnglish); }
};

// The words of a sentence, lower-cased, without the names it quotes.
std::set<std::string> words(const std::string& sentence, const std::vector<std::string>& names) {
  std::set<std::string> out;
  std::string word;
  auto flush = [&] {
    bool named = false;
    for (const auto& n : names) named = named || n == word;
    // Words under three bytes are dropped, since such short ones can coincide between languages.
    // The word is lower-cased by now, so a name given with capitals would not match it.
    if (word.size() >= 3 && !named) out.insert(word);
    word.clear();
  };
  // The unsigned type keeps std::isalpha defined for bytes from 0x80 up. Those bytes count as part
  // of the word, so the ü in "für" does not split it, and only ASCII is lower-cased.
  for (unsigned char c : sentence) {
    if (std::isalpha(c) || c == '\'' || c >= 0x80) {
      word.push_back(char(c < 0x80 ? std::tolower(c) : c));
    } else {
      flush();
    }
  }
  // A sentence that ends in a letter has no separator left to store its last word.
  flush();
  return out;
}

// Not one word of `other` in `sentence`: no sentence, no reason of the other
// language slipped in.
::testing::AssertionResult speaks_only_its_own(const std::string& sentence, const std::string& other,
                                                const std::vector<std::string>& names) {
  const auto own = words(sentence, names);
  for (const auto& w : words(other, names))
    if (own.contains(w)) return ::testing::AssertionFailure() << "“" << w << "” of “" << other << "” in “" << sentence << "”";
  return ::testing::AssertionSuccess();
}

// Each test gets its own temporary folder with a subfolder "folder", and "ro" holding c.docx with
// the content "old".
class Wording : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = platform::make_temp_folder("wording-test-");
    ASSERT_TRUE(made.has_value());
    dir_ = std::move(*made);
    fs::create_directories(at("folder"));
    fs::create_directory(at("ro"));
    std::ofstream(at("ro") / "c.docx") << "old";
  }
  // Entries cannot be deleted from an immutable folder, nor by a normal user from one without
  // write permission, so the refusal has to end before the tree can be removed.
  void TearDown() override { refuse(false); }
  fs::path at(const char* name) const { return dir_.path() / name; }

  // "ro" refuses new files: read-only for a user, immutable for root.
  bool refuse(bool on) {
    // Root is not held back by permission bits, so mode 0555 works for other users only and root
    // needs the immutable flag. That flag depends on the chattr program and the file system; false
    // tells the caller that the folder does not refuse.
    if (::geteuid() != 0) return ::chmod(at("ro").c_str(), on ? 0555 : 0755) == 0;
    auto r = platform::run_program({"chattr", on ? "+i" : "-i", at("ro").string()});
    return r && r->exit_code == 0;
  }

  platform::TempFolder dir_;
};

// The marker stands for a save that unexpectedly worked; the test asserts that the English result
// is something else.
std::string failure_of(const platform::Result<void>& r) { return r ? std::string("<saved>") : r.error().message; }

// Every reason a save gives, through the real save where this machine can
// bring it about, through the sentence the save gives otherwise.
TEST_F(Wording, EverySaveFailureSpeaksTheInterfaceLanguageReasonIncluded) {
  const bool refusing = refuse(true);
  struct Case {
    const char* what;
    // Called anew for each language, as the sentence is worded when the failure happens; it
    // therefore has to fail the same way every time.
    std::function<std::string()> fail;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"the folder refuses new files", [&] { return failure_of(platform::replace_file(at("ro") / "c.docx", "new")); },
       {"c.docx", "docx", "ro"}},
      {"the folder is missing", [&] { return failure_of(platform::replace_file(at("gone") / "c.docx", "new")); },
       {"c.docx", "docx", "gone"}},
      {"a folder stands where the file goes", [&] { return failure_of(platform::replace_file(at("folder"), "new")); },
       {"folder"}},
      {"the disk is full while writing",
       [&] {
         // /dev/full can be opened for writing, but each write to it fails with ENOSPC, a full
         // disk without filling one.
         const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
         platform::FileSink sink(fd);
         auto r = sink.write("bytes");
         if (fd >= 0) ::close(fd);
         return failure_of(r);
       },
       {}},
      {"writing fails otherwise",
       [&] {
         // A descriptor opened for reading only makes the write fail with EBADF, an error other
         // than a full disk.
         const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
         platform::FileSink sink(fd);
         auto r = sink.write("bytes");
         ::close(fd);
         return failure_of(r);
       },
       {}},
      {"the folder refuses, as a user sees it", [&] { return platform::save_failure_sentence(at("ro") / "c.docx", EACCES, true); },
       {"c.docx", "docx", "ro"}},
      {"the disk is read-only", [&] { return platform::save_failure_sentence(at("ro") / "c.docx", EROFS, false); },
       {"c.docx", "docx"}},
      {"the disk is full", [&] { return platform::save_failure_sentence(at("ro") / "c.docx", ENOSPC, false); },
       {"c.docx", "docx"}},
      {"the quota is used up", [&] { return platform::save_failure_sentence(at("ro") / "c.docx", EDQUOT, false); },
       {"c.docx", "docx"}},
      {"the disk fails", [&] { return platform::save_failure_sentence(at("ro") / "c.docx", EIO, false); },
       {"c.docx", "docx"}},
      {"a reason without words of ours", [&] { return platform::save_failure_sentence(at("ro") / "c.docx", ENOSYS, false); },
       {"c.docx", "docx"}},
  };
  for (const Case& c : cases) {
    // Matched by its text, so this string and the one in the table have to change together. The
    // other cases do not need the refusal.
    if (!refusing && std::string_view(c.what) == "the folder refuses new files") continue;
    std::string english, german;
    {
      Speaking en(kEnglish);
      english = c.fail();
    }
    ASSERT_NE(english, "<saved>") << c.what;
    {
      Speaking de(kGerman);
      german = c.fail();
    }
    EXPECT_NE(german, english) << c.what;
    EXPECT_TRUE(speaks_only_its_own(german, english, c.names)) << c.what;
    EXPECT_TRUE(speaks_only_its_own(english, german, c.names)) << c.what;
    // Turkish and Polish share words with English ("folder", "program"):
    // there the sentence and the system's reason are their own.
    const auto open = english.rfind('('), close = english.rfind(')');
    // The reason is the last part in parentheses, as in "the disk is full ({})". Without one it
    // stays empty and is not searched for, since find reports an empty string as present in any
    // sentence.
    const std::string reason = open != std::string::npos && close > open ? english.substr(open + 1, close - open - 1) : "";
    for (std::uint8_t l : {kTurkish, kPolish}) {
      Speaking other(l);
      const std::string said = c.fail();
      EXPECT_NE(said, english) << c.what << " in language " << int(l);
      if (!reason.empty()) {
        EXPECT_EQ(said.find(reason), std::string::npos) << said;
      }
    }
  }
}

TEST_F(Wording, TheRefusingFolderIsToldAsTheGermanInterfaceSaysIt) {
  if (!refuse(true)) GTEST_SKIP() << "the folder cannot be made to refuse new files here";
  Speaking de(kGerman);
  // An immutable folder fails with EPERM, missing write permission with EACCES, so the expected
  // reason depends on who runs the test.
  const std::string reason = ::geteuid() == 0 ? "Vorgang nicht zulässig" : "Zugriff verweigert";
  EXPECT_EQ(failure_of(platform::replace_file(at("ro") / "c.docx", "new")),
            "„c.docx“ konnte nicht gespeichert werden: Der Ordner „ro“ lässt keine neuen Dateien zu (" + reason +
                "). Die Datei blieb, wie sie war; speichern Sie sie in einem anderen Ordner.");
}

// A read that fails gives the system's reason: a file that is not there,
// a folder where a file was expected.
TEST_F(Wording, AReadThatFailsSaysWhy) {
  Speaking de(kGerman);
  const auto missing = platform::read_file(at("fehlt.pptx"), 100);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "„fehlt.pptx“ konnte nicht gelesen werden (Datei oder Ordner nicht gefunden).");
  const auto folder = platform::read_file(at("folder"), 100);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message, "„folder“ konnte nicht gelesen werden (Ist ein Ordner).");
  EXPECT_EQ(folder.error().kind, platform::ErrorKind::Invalid);
}

TEST(WordingLanguage, EnglishUntilSetAndUnknownValuesCountAsGerman) {
  // Holds whatever test ran before, because Speaking leaves English behind.
  EXPECT_EQ(platform::message_language(), kEnglish);
  EXPECT_EQ(platform::worded("The disk is full."), "The disk is full.");
  {
    Speaking pl(kPolish);
    EXPECT_EQ(platform::worded("The disk is full."), "Dysk jest pełny.");
    // The English sentence itself is the key, and one without a translation comes back unchanged.
    EXPECT_EQ(platform::worded("A sentence nobody worded."), "A sentence nobody worded.");
  }
  {
    Speaking beyond(7);
    EXPECT_EQ(platform::worded("The disk is full."), "Der Datenträger ist voll.");
    // The sentence is looked up with its placeholder still in it and the name filled in
    // afterwards, so the translation sets its own quotation marks and word order.
    EXPECT_EQ(platform::say("Couldn't open “{}”.", "x.pdf"), "„x.pdf“ ließ sich nicht öffnen.");
  }
  Speaking tr(kTurkish);
  // system_reason words the errno value by itself, so both the sentence and the reason follow the
  // language in force at the call.
  EXPECT_EQ(platform::say("Couldn't save “{}”: the disk is full ({}).", "a.xlsx", platform::system_reason(ENOSPC)),
            "“a.xlsx” kaydedilemedi: Disk dolu (Diskte yer kalmadı).");
}

}  // namespace
