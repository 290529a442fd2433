/*
 * Turns the options, label properties and key bindings into troff entries and sets them into a
 * manual page template. FillManPage copies the page line by line and calls the matching table
 * writer where a line is nothing but a placeholder. The writers pass table text through Troff,
 * directly or by way of Bold and Italic, and add the font changes and macros outside it, so that
 * these are not escaped themselves.
 */
#include "tools/relief_docs/man_page.h"

#include <optional>
#include <stdexcept>

#include "tools/relief_render/command_line.h"
#include "tools/relief_render/label_settings.h"
#include "tools/relief_view/relief_view_keys.h"

namespace relief_docs {
namespace {

using relief_render::TOptionSpec;

std::string Bold(std::string_view text) { return "\\fB" + Troff(text) + "\\fR"; }
std::string Italic(std::string_view text) { return "\\fI" + Troff(text) + "\\fR"; }

// An option's names in bold and its value in italics: "-o, --output FILE".
std::string Synopsis(const TOptionSpec& o) {
  std::string text = o.Short ? Bold(std::string("-") + o.Short) + ", " : "";
  text += Bold("--" + o.Long);
  if (!o.Alias.empty()) text += ", " + Bold("--" + o.Alias);
  if (o.Argument == relief_render::argRequired) text += " " + Italic(o.Value);
  if (o.Argument == relief_render::argOptional) text += "[=" + Italic(o.Value) + "]";
  return text;
}

std::string Options() {
  std::string text;
  std::optional<relief_render::TOptionGroup> group;
  for (const TOptionSpec& o : relief_render::OptionTable()) {
    // An empty optional differs from every group, so the first option opens a section too. Options
    // of one group must stand together in the table, or their heading is repeated.
    if (group != o.Group) {
      group = o.Group;
      text += ".SS " + Troff(relief_render::GroupTitle(o.Group)) + "\n";
      if (o.Group == relief_render::ogInput)
        text += ".TP\n" + Italic("FORM") +
                "\na form description file, or - for standard input; without it (and without a caption) the "
                "built-in demonstration form.\n";
    }
    text += ".TP\n" + Synopsis(o) + "\n" + Troff(o.Help) + ".\n";
  }
  return text;
}

std::string Properties() {
  std::string text;
  for (const relief_render::TPropertyLine& p : relief_render::PropertyLines())
    text += ".TP\n" + Bold(p.Name) + " (" + Italic(p.Type) + ")\n" + Troff(p.Values + "; default " + p.Default) + ".\n";
  return text;
}

std::string Keys() {
  std::string text;
  for (const relief_view::TKeyBinding& b : relief_view::KeyBindings())
    text += ".TP\n" + Bold(b.Keys) + "\n" + Troff(b.Help) + ".\n";
  return text;
}

}  // namespace

std::string Troff(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The start of a line is judged within text alone: ".5" becomes "\&.5", while "1.5" stays as
    // it is.
    if ((i == 0 || text[i - 1] == '\n') && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

std::string FillManPage(std::string_view page, std::string_view version) {
  std::string out;
  for (std::size_t start = 0; start < page.size();) {
    const std::size_t end = page.find('\n', start);
    std::string line(page.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // Without a final line break the rest of the page is the last line; it gets a break in the
    // output all the same.
    start = end == std::string_view::npos ? page.size() : end + 1;
    if (line == "@OPTIONS@") {
      out += Options();
    } else if (line == "@PROPERTIES@") {
      out += Properties();
    } else if (line == "@KEYS@") {
      out += Keys();
    } else {
      // The version is put in before the check below, so a line that is only @VERSION@ is not
      // taken for an unknown placeholder. The 9 is the length of "@VERSION@".
      for (std::size_t at; (at = line.find("@VERSION@")) != std::string::npos;) line.replace(at, 9, version);
      // A misspelt placeholder stops the run instead of reaching the page; a bare "@" or "@@"
      // passes as text.
      if (line.size() > 2 && line.front() == '@' && line.back() == '@')
        throw std::runtime_error("unknown placeholder " + line);
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace relief_docs
