// Opens a Word file as the program does and hands back what the corpus tests
// compare with other programs:
//   vantrel_corpus_tool --pdf <in.docx> <out.pdf>      the PDF export
//   vantrel_corpus_tool --resave <in.docx> <out.docx>  saved again without an edit
// Exits 2 when the program refuses the file, 1 on any other failure.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "shared/platform/files.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/layout/pdf.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s --pdf|--resave <in.docx> <out>\n", argv[0]);
    return 1;
  }
  const std::string_view mode = argv[1];
  auto doc = vantrel_doc::load_document(argv[2]);
  if (!doc) {
    std::fprintf(stderr, "%s\n", doc.error().c_str());
    return 2;
  }
  if (mode == "--resave") {
    auto saved = vantrel_doc::save_document(*doc, argv[3]);
    if (!saved) {
      std::fprintf(stderr, "%s\n", saved.error().c_str());
      return 1;
    }
    return 0;
  }
  if (mode != "--pdf") return 1;
  // As the program does: the installed families the document names join the set.
  vantrel_layout::FontSet set = vantrel_layout::FontSet::discover();
  vantrel_layout::take_document_families(set, *doc);
  gui::FontSystem fonts;
  fonts.set_system_fallback(true);
  (void)fonts.set_definitions(vantrel_layout::register_fonts(set));
  auto pdf = vantrel_layout::export_document_pdf(fonts, set, *doc);
  if (!pdf) {
    std::fprintf(stderr, "%s\n", pdf.error().c_str());
    return 1;
  }
  if (!platform::replace_file(argv[3], *pdf, {.sync = false})) return 1;
  return 0;
}
