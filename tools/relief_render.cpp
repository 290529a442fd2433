// relief-render: loads a form description without a window (the built-in demonstration
// form, a file, or standard input), fires its timers, and reports or writes the result.
// Exit codes: 0 on success, 2 for a bad command line, a bad form description or an output
// (image or form file) that cannot be written, 1 when the host fails otherwise (a timer
// that cannot be had).

#include <cairo.h>
#include <demo/form1.h>
#include <host/streaming/form_reader.h>
#include <host/output/atomic_file.h>
#include <host/output/form_render.h>
#include <host/streaming/form_scaling.h>
#include <host/streaming/form_writer.h>
#include <host/host.h>
#include <host/streaming/host_properties.h>
#include <host/output/paint_trace.h>
#include <relief_text/relief_text.h>
#include <relief_text/relief_text_properties.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using relief_text::TReliefText;

// A bad command line: the message is printed after "relief-render: ".
struct EUsage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What one command line asks for: filled by the Apply functions of the option rows, then read by
// Load and Run. The defaults hold for options not given, and an empty output path means that
// output is not wanted.
struct TOptions {
  std::string FormPath;  // empty: the built-in form; "-": standard input
  long Ticks = 0;
  int PixelsPerInch = 96;
  bool DumpState = false;
  std::string SaveFormPath;  // "-": standard output
  std::string ImagePath;     // -o: PNG, SVG or PDF by the extension
  bool Trace = false;
  bool Help = false;
  // FORM, --ticks and --ppi alone are no action: "--ticks 5" by itself makes main print the usage
  // and load nothing.
  bool HasAction() const { return DumpState || !SaveFormPath.empty() || !ImagePath.empty() || Trace; }
};

// Takes text only if the whole of it is a number within min and max, both included. stol stops at
// the first character it cannot use and reports how far it came: for "12x" used is 2 but the size
// 3, so it is refused.
long ParseCount(std::string_view option, const std::string& text, long min, long max) {
  std::size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used);
  } catch (const std::exception&) {
    // No digits, or a number too large for long. With used at 0 any text that is not empty fails
    // the comparison below; empty text would pass it (0 == 0) and so has its own test.
    used = 0;
  }
  if (used != text.size() || text.empty() || value < min || value > max)
    throw EUsage(std::string(option) + ": expected a number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", got '" + text + "'");
  return value;
}

// The options, one row each: name, value placeholder (null for a flag), help, and what
// it does to TOptions. An action makes the program do something visible.
struct TOptionSpec {
  const char* Name;
  const char* Value;
  const char* Help;
  // Runs while the command line is still being parsed and may throw EUsage. For a flag the string
  // is empty.
  std::function<void(TOptions&, const std::string&)> Apply;
};

// The table is built on the first call and shared by the parser and the help, which lists the rows
// in this order.
const std::vector<TOptionSpec>& Options() {
  static const std::vector<TOptionSpec> options{
      {"--ticks", "N", "fire the form's timers N times through their OnTimer handlers",
       [](TOptions& o, const std::string& v) { o.Ticks = ParseCount("--ticks", v, 0, 1000000); }},
      {"--ppi", "N", "load the form as on a screen of N pixels per inch (default 96)",
       [](TOptions& o, const std::string& v) { o.PixelsPerInch = static_cast<int>(ParseCount("--ppi", v, 24, 960)); }},
      {"--dump-state", nullptr, "print the state of the form and its components as one JSON object",
       [](TOptions& o, const std::string&) { o.DumpState = true; }},
      {"--save-form", "FILE", "write the form, after any ticks, as a form description ('-': standard output)",
       [](TOptions& o, const std::string& v) { o.SaveFormPath = v; }},
      {"-o", "FILE", "write the form's client area, after any ticks, as PNG, SVG or PDF by FILE's extension",
       [](TOptions& o, const std::string& v) {
         // Checked at parsing, so a wrong extension is reported before any form is loaded or timer
         // fired.
         if (!host::ImageFormatForPath(v)) throw EUsage("-o: '" + v + "' does not end in .png, .svg or .pdf");
         o.ImagePath = v;
       }},
      {"--trace", nullptr, "print every drawing call of one full paint as one JSON object per line",
       [](TOptions& o, const std::string&) { o.Trace = true; }},
      {"--help", nullptr, "print this help", [](TOptions& o, const std::string&) { o.Help = true; }},
  };
  return options;
}

void PrintUsage(std::ostream& out) {
  out << "usage: relief-render [FORM] [options]\n"
         "  FORM  a form description file, or - for standard input; without it, the built-in\n"
         "        demonstration form\n";
  for (const TOptionSpec& o : Options()) {
    std::string left = std::string(o.Name) + (o.Value ? std::string(" ") + o.Value : "");
    // Help starts 18 characters after the indent: "--ppi N" has 7 and gets 11 spaces. A left part
    // of 18 or more gets a single space.
    out << "  " << left << std::string(left.size() < 18 ? 18 - left.size() : 1, ' ') << o.Help << "\n";
  }
}

TOptions ParseCommandLine(int argc, char** argv) {
  TOptions options;
  bool haveForm = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is too short to be an option and falls through to FORM, where it means standard
    // input.
    if (arg.size() > 1 && arg[0] == '-') {
      std::string name = arg, value;
      const std::size_t eq = arg.find('=');
      // Only long options take "=value". "-o=a.png" is looked up as a whole and refused as
      // unknown.
      const bool inlineValue = eq != std::string::npos && arg.rfind("--", 0) == 0;
      if (inlineValue) name = arg.substr(0, eq);
      const TOptionSpec* spec = nullptr;
      // -h has no row of its own; it is matched to the row of --help here.
      for (const TOptionSpec& o : Options())
        if (name == o.Name || (name == "-h" && std::string_view(o.Name) == "--help")) spec = &o;
      if (!spec) throw EUsage("unknown option '" + arg + "'");
      if (spec->Value) {
        if (inlineValue)
          value = arg.substr(eq + 1);
        else if (i + 1 < argc)
          value = argv[++i];
        else
          throw EUsage(std::string(spec->Name) + ": missing " + spec->Value);
      } else if (inlineValue) {
        throw EUsage(std::string(spec->Name) + " takes no value");
      }
      // Options apply in the order given, so the last of a repeated option wins.
      spec->Apply(options, value);
    } else {
      // A flag of its own, because an empty argument also counts as a FORM but leaves FormPath
      // empty.
      if (haveForm) throw EUsage("more than one FORM: '" + options.FormPath + "' and '" + arg + "'");
      haveForm = true;
      options.FormPath = arg;
    }
  }
  return options;
}

std::string ReadAll(const std::string& path) {
  if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EUsage("cannot read '" + path + "': " + std::strerror(errno));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- State as JSON ---

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonDouble(double d) {
  char buf[32];
  // 17 significant digits are enough to read the same double back; 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// One JSON object, written key by key.
class TJsonObject {
 public:
  // json must be finished JSON, since it goes in unquoted and unchecked; only the key is escaped.
  // Keys appear in the order of the calls, and a key given twice is written twice.
  TJsonObject& Raw(std::string_view key, const std::string& json) {
    FText += (FText.empty() ? "{" : ", ") + JsonString(key) + ": " + json;
    return *this;
  }
  TJsonObject& Int(std::string_view key, long long v) { return Raw(key, std::to_string(v)); }
  TJsonObject& Bool(std::string_view key, bool v) { return Raw(key, v ? "true" : "false"); }
  TJsonObject& Str(std::string_view key, std::string_view v) { return Raw(key, JsonString(v)); }
  // FText keeps its opening brace but never the closing one, which is added to the copy returned.
  // The object can thus still grow after Text was called.
  std::string Text() const { return FText.empty() ? "{}" : FText + "}"; }

 private:
  std::string FText;
};

// The name of an enumerator of a published property's type.
std::string EnumName(const host::TPropertyTable& table, std::string_view property, long long ordinal) {
  // The row is used without a test, so property has to be a name the table holds. An ordinal
  // outside the type's names comes back as its number in text.
  const host::TPropInfo* row = table.Find(property);
  const auto& names = row->Type->Names;
  return ordinal >= 0 && static_cast<std::size_t>(ordinal) < names.size() ? names[static_cast<std::size_t>(ordinal)]
                                                                          : std::to_string(ordinal);
}

// Appends the label's own keys to an object already begun by ComponentState. Enumerated values are
// written by name, looked up in the label's property table; colours are written as numbers.
void AddLabelState(TJsonObject& j, const TReliefText& l) {
  const host::TPropertyTable& t = relief_text::ReliefTextProperties();
  j.Int("DepthHighlight", l.DepthHighlight())
      .Int("DepthShadow", l.DepthShadow())
      .Str("DirectionHighlight", EnumName(t, "DirectionHighlight", l.DirectionHighlight()))
      .Str("DirectionShadow", EnumName(t, "DirectionShadow", l.DirectionShadow()))
      .Int("ColourHighlight", l.ColourHighlight())
      .Int("ColourShadow", l.ColourShadow())
      .Str("EffectStyle", EnumName(t, "EffectStyle", l.EffectStyle()))
      .Str("ColourScheme", EnumName(t, "ColourScheme", l.ColourScheme()))
      .Bool("AsButton", l.AsButton())
      .Int("Angle", l.Angle())
      .Str("Caption", l.Caption())
      .Int("Font.Color", l.Font()->Color())
      .Int("Font.Height", l.Font()->Height())
      .Str("Font.Name", l.Font()->Name());
  std::string styles = "[";
  // Indexed by the ordinals of host::TFontStyle, so the order here must be that of the
  // enumeration.
  const char* styleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  for (int s = 0; s < 4; ++s)
    if (l.Font()->Style().Contains(static_cast<host::TFontStyle>(s)))
      styles += (styles.size() > 1 ? ", " : "") + JsonString(styleNames[s]);
  j.Raw("Font.Style", styles + "]")
      .Str("Alignment", EnumName(t, "Alignment", l.Alignment()))
      .Bool("AutoSize", l.AutoSize())
      .Bool("Transparent", l.Transparent())
      .Bool("ParentFont", l.ParentFont())
      .Raw("AngleCos", JsonDouble(l.AngleCos()))
      .Raw("AngleSin", JsonDouble(l.AngleSin()));
  TJsonObject schemes;
  // Reports the colours of each scheme from csCustom to csSteel, not just the one in use. The
  // bounds rely on these being the first and last enumerators.
  for (int s = relief_text::csCustom; s <= relief_text::csSteel; ++s) {
    const auto scheme = static_cast<relief_text::TColourScheme>(s);
    const relief_text::TSchemeColours c = l.SchemeColours(scheme);
    schemes.Raw(EnumName(t, "ColourScheme", s),
                TJsonObject().Int("Highlight", c.Highlight).Int("Shadow", c.Shadow).Int("Text", c.Text).Text());
  }
  j.Raw("SchemeColours", schemes.Text());
}

// The casts are independent tests, so a component gets the keys of each type it matches, and one
// that matches none has just its name and class.
std::string ComponentState(const host::TComponent& c) {
  TJsonObject j;
  j.Str("name", c.Name()).Str("class", c.ClassName());
  if (const auto* control = dynamic_cast<const host::TControl*>(&c)) {
    j.Int("Left", control->Left()).Int("Top", control->Top()).Int("Width", control->Width());
    j.Int("Height", control->Height());
  }
  if (const auto* label = dynamic_cast<const TReliefText*>(&c)) AddLabelState(j, *label);
  if (const auto* timer = dynamic_cast<const host::TTimer*>(&c)) {
    j.Int("Interval", timer->Interval()).Bool("Enabled", timer->Enabled());
  }
  return j.Text();
}

// The form's state as one JSON object, written component by component so that a form
// of any size never has its whole text in memory.
void WriteFormState(std::ostream& out, const host::TForm& form) {
  std::string head = TJsonObject()
                         .Str("name", form.Name())
                         .Str("class", form.ClassName())
                         .Int("Left", form.Left())
                         .Int("Top", form.Top())
                         .Int("Width", form.Width())
                         .Int("Height", form.Height())
                         .Int("PixelsPerInch", form.PixelsPerInch())
                         .Int("TextHeight", form.TextHeight())
                         .Text();
  // Text() has closed the object; without its brace the components array can be added as a last
  // key, and the brace is written again at the end.
  head.pop_back();  // the closing brace; the components follow
  out << head << ", " << JsonString("components") << ": [";
  // The separator precedes each component but the first, so no comma trails. A form without
  // components ends in "[]}".
  for (int i = 0; i < form.ComponentCount(); ++i) out << (i ? ",\n  " : "\n  ") << ComponentState(*form.Components(i));
  out << (form.ComponentCount() ? "\n]}" : "]}");
}

// --- The run ---

std::unique_ptr<host::TForm> Load(const TOptions& o) {
  // Set before the form is made, for the built-in form as for one that is read, since --ppi is
  // about how the form loads.
  host::SetScreenPixelsPerInch(o.PixelsPerInch);
  // The unique_ptr takes over the form; no other owner is passed in.
  if (o.FormPath.empty()) return std::unique_ptr<host::TForm>(demo::CreateForm1(nullptr));
  const std::string text = ReadAll(o.FormPath);
  return host::LoadForm(text, o.FormPath == "-" ? "<stdin>" : o.FormPath);
}

// Calls the timers directly, without waiting for their intervals. Each round goes through them in
// component order: timers A and B with 2 ticks give A, B, A, B.
void Tick(host::TForm& form, long ticks) {
  // The list is collected once, so a timer added by a handler during the rounds is not fired.
  std::vector<host::TTimer*> timers;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* t = dynamic_cast<host::TTimer*>(form.Components(i))) timers.push_back(t);
  for (long n = 0; n < ticks; ++n)
    for (host::TTimer* t : timers) t->Timer();
}

// Ticks come first, so that each output shows the form after them. On standard output the order is
// state, form description, trace. A failed write returns at once, and the outputs after it are not
// made.
int Run(const TOptions& o) {
  std::unique_ptr<host::TForm> form = Load(o);
  Tick(*form, o.Ticks);
  if (o.DumpState) {
    WriteFormState(std::cout, *form);
    std::cout << "\n";
  }
  if (!o.SaveFormPath.empty()) {
    const std::string text = host::WriteForm(*form);
    if (o.SaveFormPath == "-") {
      std::cout << text;
    } else if (std::string error; !host::WriteFileAtomically(o.SaveFormPath, text, error)) {
      std::cerr << "relief-render: " << error << "\n";
      return 2;
    }
  }
  if (!o.ImagePath.empty() || o.Trace) {
    // The image and the trace come from the same paint.
    host::TPaintTrace trace;
    // A null sink paints without recording.
    host::TPaintTrace* sink = o.Trace ? &trace : nullptr;
    if (!o.ImagePath.empty()) {
      std::string error;
      if (!host::RenderToFile(*form, o.ImagePath, error, sink)) {
        std::cerr << "relief-render: " << error << "\n";
        return 2;
      }
    } else {
      // With --trace alone the paint is still needed to fill the trace; the surface it returns is
      // ours to destroy.
      cairo_surface_destroy(host::RenderToImage(*form, sink));
    }
    // Written only after a successful paint, so a failed image leaves no trace on standard output.
    if (o.Trace) trace.WriteJson(std::cout);
  }
  std::cout.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit makes a write fail (and the file be removed) instead of killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  demo::RegisterClasses();
  try {
    const TOptions options = ParseCommandLine(argc, argv);
    // --help wins over any action, but a bad command line has already thrown by then.
    if (options.Help || !options.HasAction()) {
      PrintUsage(std::cout);
      return 0;
    }
    return Run(options);
  } catch (const EUsage& e) {
    std::cerr << "relief-render: " << host::EscapeControls(e.what()) << "\n";
    return 2;
  } catch (const host::EFormError& e) {
    // Printed without the program's name, unlike the other two.
    std::cerr << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "relief-render: " << host::EscapeControls(e.what()) << "\n";
    return 1;
  }
}
