#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

namespace relief_render {
namespace {

enum TArgument : std::uint8_t { argNone, argRequired, argOptional };

// One option: short letter (0: none), long name, whether it takes a value, the value's
// placeholder, the help line, and what it does to TOptions (given: a value was given).
struct TOptionSpec {
  char Short;
  const char* Long;
  TArgument Argument;
  const char* Value;
  const char* Help;
  std::function<void(TOptions&, const std::string& value, bool given)> Apply;
  bool CaptionOnly = false;  // meaningful only with --caption
};

long ParseCount(std::string_view option, const std::string& text, long min, long max) {
  const bool digits = !text.empty() && text.size() <= 9 &&
                      std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  const long value = digits ? std::stol(text) : -1;
  if (!digits || value < min || value > max)
    throw EUsage(std::string(option) + ": expected a number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", got '" + text + "'");
  return value;
}

// A description colour (clSilver, $00C0C0C0, -16), #rrggbb, or none.
std::optional<host::TColor> ParseBackground(const std::string& text) {
  if (text == "none") return std::nullopt;
  auto bad = [&]() -> EUsage {
    return EUsage("--background: expected a colour name (clSilver), $BBGGRR, #rrggbb or none, got '" + text + "'");
  };
  auto hex = [&](std::string_view digits) {
    if (digits.empty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); }))
      throw bad();
    return static_cast<std::uint32_t>(std::stoul(std::string(digits), nullptr, 16));
  };
  if (text.size() == 7 && text[0] == '#') {
    const std::uint32_t rgb = hex(std::string_view(text).substr(1));
    return static_cast<host::TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
  }
  if (!text.empty() && text[0] == '$') return static_cast<host::TColor>(hex(std::string_view(text).substr(1)));
  const std::string_view digits = std::string_view(text).substr(!text.empty() && text[0] == '-' ? 1 : 0);
  if (!digits.empty() && digits.size() <= 10 &&
      std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    const long long value = std::stoll(text);
    if (value < INT32_MIN || value > INT32_MAX) throw bad();
    return static_cast<host::TColor>(value);
  }
  if (std::optional<host::TColor> named = host::IdentToColor(text)) return named;
  throw bad();
}

host::TImageFormat ParseFormat(const std::string& text) {
  if (const std::optional<host::TImageFormat> format = host::ImageFormatNamed(text)) return *format;
  throw EUsage("--format: expected " + host::ImageFormatChoices() + ", got '" + text + "'");
}

// What the parser collects beyond TOptions before the checks of the whole.
struct TParsed {
  TOptions Options;
  bool HaveForm = false;
  std::vector<std::string> CaptionOnly;  // caption options given, by name
};

const std::vector<TOptionSpec>& Options() {
  using O = TOptions;
  using S = const std::string;
  static const std::vector<TOptionSpec> options{
      {0, "caption", argRequired, "TEXT", "draw one TReliefText with this caption instead of a form",
       [](O& o, S& v, bool) { o.Caption = v; }},
      {0, "set", argRequired, "PROP=VALUE", "a label property, as in a description: 'Font.Style=[fsBold]'",
       [](O& o, S& v, bool) { o.Sets.push_back(v); }, true},
      {0, "margin", argRequired, "N", "pixels of background on each side of the caption (default 0)",
       [](O& o, S& v, bool) { o.Margin = static_cast<int>(ParseCount("--margin", v, 0, 10000)); }, true},
      {0, "background", argRequired, "COLOUR", "behind the caption: clSilver, $00C0C0C0, #rrggbb or none (clBtnFace)",
       [](O& o, S& v, bool) { o.Background = ParseBackground(v); }, true},
      {0, "ticks", argRequired, "N", "fire the form's timers N times",
       [](O& o, S& v, bool) { o.Ticks = ParseCount("--ticks", v, 0, 1000000); }},
      {0, "ppi", argRequired, "N", "load as on a screen of N pixels per inch (default 96)",
       [](O& o, S& v, bool) { o.PixelsPerInch = static_cast<int>(ParseCount("--ppi", v, 24, 960)); }},
      {'o', "output", argRequired, "FILE", "write the picture (PNG, SVG or PDF by extension); - for standard output",
       [](O& o, S& v, bool) {
         if (v.empty()) throw EUsage("-o: the file name is empty");
         o.ImagePath = v;
       }},
      {0, "format", argRequired, "FMT", "png, svg or pdf, for -o - and names without a known extension",
       [](O& o, S& v, bool) { o.Format = ParseFormat(v); }},
      {0, "scale", argRequired, "N", "draw the picture N times larger; the layout stays as it is",
       [](O& o, S& v, bool) { o.Scale = static_cast<int>(ParseCount("--scale", v, 1, 16)); }},
      {0, "save-form", argRequired, "FILE", "write the form as a description ('-': standard output)",
       [](O& o, S& v, bool) {
         if (v.empty()) throw EUsage("--save-form: the file name is empty");
         o.SaveFormPath = v;
       }},
      {0, "dump-state", argOptional, "FILE", "the state of the form and its components as one JSON object",
       [](O& o, S& v, bool given) { o.DumpStatePath = given ? v : kStandardOutput; }},
      {0, "trace", argOptional, "FILE", "every drawing call of one paint, one JSON object per line",
       [](O& o, S& v, bool given) { o.TracePath = given ? v : kStandardOutput; }},
      {'q', "quiet", argNone, nullptr, "leave out notes, such as a font replaced by the fallback",
       [](O& o, S&, bool) { o.Quiet = true; }},
      {'h', "help", argNone, nullptr, "print this help", [](O& o, S&, bool) { o.Help = true; }},
      {0, "version", argNone, nullptr, "print the version", [](O& o, S&, bool) { o.Version = true; }},
  };
  return options;
}

void Apply(TParsed& parsed, const TOptionSpec& spec, const std::string& value, bool given) {
  if (spec.CaptionOnly) parsed.CaptionOnly.push_back(std::string("--") + spec.Long);
  spec.Apply(parsed.Options, value, given);
}

const TOptionSpec* FindLong(std::string_view name) {
  for (const TOptionSpec& o : Options())
    if (name == o.Long) return &o;
  return nullptr;
}

const TOptionSpec* FindShort(char letter) {
  for (const TOptionSpec& o : Options())
    if (o.Short && o.Short == letter) return &o;
  return nullptr;
}

std::string SpecName(const TOptionSpec& spec) {
  return spec.Short && spec.Argument != argNone ? std::string("-") + spec.Short : std::string("--") + spec.Long;
}

// The checks of the command line as a whole.
void Check(TParsed& p) {
  TOptions& o = p.Options;
  if (o.Caption && p.HaveForm) throw EUsage("give either FORM or --caption, not both");
  if (!o.Caption && !p.CaptionOnly.empty()) throw EUsage(p.CaptionOnly.front() + ": only with --caption");
  if (o.ImagePath.empty() && o.SaveFormPath.empty() && !o.DumpStatePath && !o.TracePath)
    throw EUsage("nothing to do: give -o FILE, --save-form FILE, --dump-state or --trace");

  if (o.Format && o.ImagePath.empty()) throw EUsage("--format: only with -o");
  if (!o.ImagePath.empty()) {
    const std::optional<host::TImageFormat> byName =
        o.ImagePath == kStandardOutput ? std::nullopt : host::ImageFormatForPath(o.ImagePath);
    if (byName && o.Format && *byName != *o.Format)
      throw EUsage("--format does not match the extension of '" + o.ImagePath + "'");
    if (!byName && !o.Format && o.ImagePath != kStandardOutput)
      throw EUsage("-o: '" + o.ImagePath + "' does not end in " + host::ImageFormatChoices(".") + "; give --format");
    o.ImageFormat = byName ? *byName : o.Format ? *o.Format : host::ifPng;
  }

  // Every output by its option, where it goes; at most one to standard output, no file twice.
  std::vector<std::pair<std::string, std::string>> outputs;
  if (o.DumpStatePath) outputs.emplace_back("--dump-state", *o.DumpStatePath);
  if (!o.SaveFormPath.empty()) outputs.emplace_back("--save-form", o.SaveFormPath);
  if (!o.ImagePath.empty()) outputs.emplace_back("-o", o.ImagePath);
  if (o.TracePath) outputs.emplace_back("--trace", *o.TracePath);
  for (std::size_t i = 0; i < outputs.size(); ++i)
    for (std::size_t j = i + 1; j < outputs.size(); ++j)
      if (outputs[i].second == outputs[j].second)
        throw EUsage(outputs[i].second == kStandardOutput
                         ? outputs[i].first + " and " + outputs[j].first +
                               " cannot both write to standard output; give one of them =FILE"
                         : outputs[i].first + " and " + outputs[j].first + " both write to '" + outputs[i].second +
                               "'");
}

}  // namespace

TOptions ParseCommandLine(int argc, char** argv) {
  TParsed parsed;
  auto operand = [&](const std::string& arg) {
    if (parsed.HaveForm) throw EUsage("more than one FORM: '" + parsed.Options.FormPath + "' and '" + arg + "'");
    parsed.HaveForm = true;
    parsed.Options.FormPath = arg;
  };
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      operand(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const TOptionSpec* spec = FindLong(name);
      if (!spec) throw EUsage("unknown option '--" + name + "'");
      const bool inlineValue = eq != std::string::npos;
      if (spec->Argument == argNone && inlineValue) throw EUsage("--" + name + " takes no value");
      if (spec->Argument == argRequired && !inlineValue) {
        if (i + 1 >= argc) throw EUsage(SpecName(*spec) + ": missing " + spec->Value);
        Apply(parsed, *spec, argv[++i], true);
      } else {
        Apply(parsed, *spec, inlineValue ? arg.substr(eq + 1) : std::string(), inlineValue);
      }
    } else {
      // One or more short options; a value takes the rest of the word or the next one.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const TOptionSpec* spec = FindShort(arg[k]);
        if (!spec) throw EUsage("unknown option '-" + std::string(1, arg[k]) + "'");
        if (spec->Argument == argNone) {
          Apply(parsed, *spec, {}, false);
          continue;
        }
        if (k + 1 < arg.size()) {
          Apply(parsed, *spec, arg.substr(k + 1), true);
        } else {
          if (i + 1 >= argc) throw EUsage(SpecName(*spec) + ": missing " + spec->Value);
          Apply(parsed, *spec, argv[++i], true);
        }
        break;
      }
    }
  }
  if (!parsed.Options.Help && !parsed.Options.Version) Check(parsed);
  return parsed.Options;
}

std::string HelpText() {
  std::string text =
      "usage: relief-render [FORM | --caption TEXT [--set PROP=VALUE]...] [OPTION]...\n"
      "Draws a form description without a window, or one relief-text caption, and writes its\n"
      "picture, its description, its state or its drawing calls.\n"
      "  FORM                      a form description file, or - for standard input; without it\n"
      "                            (and without --caption) the built-in demonstration form\n";
  for (const TOptionSpec& o : Options()) {
    std::string left = o.Short ? std::string("-") + o.Short + ", " : "    ";
    left += std::string("--") + o.Long;
    if (o.Argument == argRequired) left += std::string(" ") + o.Value;
    if (o.Argument == argOptional) left += std::string("[=") + o.Value + "]";
    text += "  " + left + std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') + o.Help + "\n";
  }
  text +=
      "Exit status: 0 on success, 2 for a bad command line, a bad form description or an\n"
      "output that cannot be written, 1 when the host fails otherwise.\n";
  return text;
}

}  // namespace relief_render
