# What the heavy tests take of the machine, so that `ctest -j N` starts no
# more than it holds: read by ctest after each test program's list of tests
# (quenloft_test), with that list in `quenloft_tests`. One rule a line: a
# regular expression on the test's name, then its properties and their
# values, apart by spaces; the first rule that matches counts.
#
# - The corpus comparisons run LibreOffice libreoffice_jobs() at a time (up
#   to four, shared/platform/tests/libreoffice_pdfs.hpp) and share its PDFs:
#   one at a time, so the second finds what the first made. The first of
#   a fresh build folder converts the whole corpus, which on a machine as
#   busy as stress-ng beside other work makes it took ten minutes: a longer
#   limit than the rest. Vantrel's compares the document corpus four at a
#   time.
# - A window test runs the program (under the sanitizers), its X server and
#   the screenshot tools; the longest of them take two processors, as does
#   the free-form one, whose program tessellates on two workers, those
#   that run two programs at once (on one file, clipboard or folder), the
#   one that has LibreOffice read what the program saved, and the save of
#   twenty thousand slides, whose program packs them on a thread beside its
#   window while the test asks it.
# - The pastes of tens of megabytes into a program whose heap is capped
#   fill that heap under the sanitizers: minutes on a busy machine, so a
#   longer limit and two processors.
set(quenloft_test_weights
  "^(PdfPeers\\.(WholeCorpus|CorpusDecks)|PptxCorpus\\.VisibleSlides) PROCESSORS 4 RESOURCE_LOCK libreoffice_pptx_corpus TIMEOUT 1800"
  "^CorpusPages\\. PROCESSORS 4"
  "^(LumivoXvfb\\.AHugePasteUnderAMemoryCap|MemoryWindow\\.StepsThatRunOutOfMemory) PROCESSORS 2 TIMEOUT 1800"
  "^DocxCorpus\\. PROCESSORS 2"
  "Monkey\\.RandomInput PROCESSORS 2"
  "^(Looks/)?(LumivoGalleriesXvfb|LumivoInspectorXvfb|LumivoUiTabsXvfb|LumivoMenuLooksXvfb|DialogXvfb)\\. PROCESSORS 2"
  "^Points/FreeformXvfb\\. PROCESSORS 2"
  "^OrbiskReadingOnXvfb\\.TwoWindows PROCESSORS 2"
  "^((Lumivo|Tabrix|Vantrel)Saves\\.ACopyOf|LumivoClipboardXvfb\\.ASlideFromADarkDeck) PROCESSORS 2"
  "^LumivoSaves\\.ADeckOfTwentyThousandSlides PROCESSORS 2"
  "^LumivoSaves\\.CtrlSKeepsTheFooterPlacesOfMasterAndLayout$ PROCESSORS 2"
)

foreach(quenloft_test IN LISTS quenloft_tests)
  foreach(quenloft_rule IN LISTS quenloft_test_weights)
    separate_arguments(quenloft_rule UNIX_COMMAND "${quenloft_rule}")
    list(POP_FRONT quenloft_rule quenloft_pattern)
    if(quenloft_test MATCHES "${quenloft_pattern}")
      set_tests_properties("${quenloft_test}" PROPERTIES ${quenloft_rule})
      break()
    endif()
  endforeach()
endforeach()
