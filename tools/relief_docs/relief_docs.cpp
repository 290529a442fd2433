// relief-docs: writes the manual pages of relief-render, relief-view and relief-demo and
// relief-render's bash completion from the programs' own tables (relief-render's options
// and the label's properties, relief-view's keys) and the page templates beside this file,
// so that --help, the pages and the completion cannot drift apart. Run by the build:
//   relief-docs TEMPLATE_DIR OUTPUT_DIR
// writes OUTPUT_DIR/man/man1/*.1 and OUTPUT_DIR/bash-completion/completions/relief-render.
// Exit codes: 0 on success, 1 when a template cannot be read or an output written.

#include <relief_text/version.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/relief_docs/completion.h"
#include "tools/relief_docs/man_page.h"

namespace {

std::string ReadTemplate(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: relief-docs TEMPLATE_DIR OUTPUT_DIR\n");
    return 2;
  }
  try {
    const std::filesystem::path templates = argv[1], out = argv[2];
    for (const char* program : {"relief-render", "relief-view", "relief-demo"}) {
      const std::string page = program + std::string(".1");
      Write(out / "man" / "man1" / page,
            relief_docs::FillManPage(ReadTemplate(templates / (page + ".in")), RELIEF_TEXT_VERSION_STRING));
    }
    Write(out / "bash-completion" / "completions" / "relief-render",
          relief_docs::FillCompletion(ReadTemplate(templates / "relief-render.bash.in")));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "relief-docs: %s\n", e.what());
    return 1;
  }
  return 0;
}
