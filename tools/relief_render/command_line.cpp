/*
 * Turns the command line into a checked TOptions and prints the help, both from one table of
 * option rows. ParseCommandLine splits the words, finds the row of each option and passes it to a
 * TOptionsBuilder, whose Apply runs the row's function on the options being built; that function
 * stores the value or adds a property setting to Sets. Finish comes last, since conflicts between
 * options show only once all are known. HelpText walks the same table, so a new row is parsed and
 * described without further code. Bad input leaves as EUsage.
 */
#include "command_line.h"

#include <host/output/atomic_file.h>
#include <host/streaming/form_lexer.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "colour_text.h"
#include "suggest.h"

namespace relief_render {
namespace {

using O = TOptions;
using S = const std::string;

// Nine digits at most keep std::stol from overflowing, even where long has 32 bits. A sign or a
// space is no digit, so "-5" and " 5" are refused, while "007" gives 7. With min 1 and max 1000,
// "1001" passes the digit test and fails the range.
long ParseCount(std::string_view option, const std::string& text, long min, long max) {
  const bool digits = !text.empty() && text.size() <= 9 &&
                      std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  const long value = digits ? std::stol(text) : -1;
  if (!digits || value < min || value > max)
    throw EUsage(std::string(option) + ": expected a number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", got '" + text + "'");
  return value;
}

// A plain decimal above 0 and at most max: digits with an optional fraction (1.5, .5, 2).
double ParseScale(const std::string& text, double max) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
  auto digits = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  double value = 0;
  // One side of the point may be missing, but not the fraction after a written point: ".5" passes,
  // "2." and "." do not. The digit tests also keep out a minus sign, exponents and words such as
  // inf, which std::from_chars would read.
  const bool wellFormed = text.size() <= 20 && !(whole.empty() && fraction.empty()) && digits(whole) &&
                          digits(fraction) && (point == std::string::npos || !fraction.empty());
  if (wellFormed) std::from_chars(text.data(), text.data() + text.size(), value);
  if (!wellFormed || !(value > 0) || value > max)
    throw EUsage("--scale: expected a decimal number above 0 and at most " + std::to_string(static_cast<int>(max)) +
                 " (2, 1.5), got '" + text + "'");
  return value;
}

// --background: a colour, or none for a transparent picture.
std::optional<host::TColor> ParseBackground(const std::string& text) {
  if (text == "none") return std::nullopt;
  try {
    return ParseColourText(text);
  } catch (const EUsage& e) {
    throw EUsage(std::string("--background: ") + e.what());
  }
}

host::TImageFormat ParseFormat(const std::string& text) {
  if (const std::optional<host::TImageFormat> format = host::ImageFormatNamed(text)) return *format;
  throw EUsage("--format: expected " + host::ImageFormatChoices() + ", got '" + text + "'");
}

// One word stays as it is, two give "a or b", three "a, b or c"; no words give an empty string.
std::string JoinOr(const std::vector<std::string>& words) {
  std::string s;
  for (std::size_t i = 0; i < words.size(); ++i) s += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return s;
}

// The value of a property's enumeration a shortcut names: by its short name (raised) or
// its own (esRaised), in any case.
std::string EnumeratorOf(std::string_view option, const std::string& property, const std::string& value) {
  const host::TPropertyType& type = *Settable(property).Row().Type;
  // The short names are used in step with type.Names, so one index serves both lists. What comes
  // back is the type's own spelling: RAISED and esraised both give esRaised.
  const std::vector<std::string> shortNames = ShortNames(type);
  for (std::size_t i = 0; i < type.Names.size(); ++i)
    if (host::SameText(shortNames[i], value) || host::SameText(type.Names[i], value)) return type.Names[i];
  throw EUsage(std::string(option) + ": expected " + JoinOr(shortNames) + ", got '" + value + "'" +
               DidYouMean(value, shortNames));
}

// Fills the fields every row has; what only some rows need (an alias, choices, the caption-only
// mark) is chained on in the table by Also, Taking and ForCaption. A letter of 0 means the option
// has no short form.
TOptionSpec Option(char letter, std::string name, TArgument argument, std::string value, std::string help,
                   TOptionGroup group, TValueKind kind, TOptionSpec::TApply apply) {
  TOptionSpec spec;
  spec.Short = letter;
  spec.Long = std::move(name);
  spec.Argument = argument;
  spec.Value = std::move(value);
  spec.Help = std::move(help);
  spec.Group = group;
  spec.Kind = kind;
  spec.Apply = std::move(apply);
  return spec;
}

// A choice option that sets an enumerated property of the label.
TOptionSpec EnumeratorShortcut(const std::string& name, const std::string& property, const std::string& what) {
  // The choices come from the property's own type, so a value added to the enumeration is offered
  // and accepted without a change here.
  const std::vector<std::string> choices = ShortNames(*Settable(property).Row().Type);
  return Option(0, name, argRequired, "NAME", what + ": " + JoinOr(choices) + " (" + property + ")", ogLabel, vkChoice,
                [name, property](O& o, S& v, bool) {
                  o.Sets.push_back(MakeSetting("--" + name, v, property, EnumeratorOf("--" + name, property, v)));
                })
      .Taking(choices)
      .ForCaption();
}

// --font NAME[:STYLE]...: Font.Name unless NAME is empty, Font.Style when a style is given.
void ApplyFont(O& o, S& v) {
  // "Liberation Sans:bold:italic" becomes two settings, one for Font.Name and one for Font.Style
  // with both styles. ":bold" sets the style alone and "Arial" the name alone; the other property
  // then gets no setting.
  const std::size_t colon = v.find(':');
  const std::string name = v.substr(0, colon);
  if (colon == std::string::npos && name.empty()) throw EUsage("--font: the font name is empty");
  if (!name.empty()) o.Sets.push_back(MakeSetting("--font", v, "Font.Name", name));
  if (colon == std::string::npos) return;
  const host::TPropertyType& styles = *Settable("Font.Style").Row().Type;
  std::vector<std::string> words = ShortNames(styles);
  // This word has no element in the type, so it goes last: every index before it is also an index
  // into styles.Names.
  words.push_back("regular");
  std::string set;
  // Each pass takes the text up to the next colon. "Arial:" and "Arial::bold" give an empty word,
  // which matches no style and is refused.
  for (std::size_t start = colon + 1;;) {
    const std::size_t end = v.find(':', start);
    const std::string word = v.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const std::string& w) { return host::SameText(w, word); });
    if (found == words.end())
      throw EUsage("--font '" + v + "': unknown style '" + word + "': expected " + JoinOr(words) +
                   DidYouMean(word, words));
    // Since regular adds nothing, it gives the empty set "[]" when alone, and "regular:bold"
    // leaves only bold. A style given twice is entered once.
    if (*found != "regular") {
      const std::string& element = styles.Names[static_cast<std::size_t>(found - words.begin())];
      if (set.find(element) == std::string::npos) set += (set.empty() ? "" : ", ") + element;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  o.Sets.push_back(MakeSetting("--font", v, "Font.Style", "[" + set + "]"));
}

// The rows stand in the order the help prints them, and rows of one group must stay together,
// because HelpText writes a heading whenever the group changes. Each row's function gets the
// options, the value and whether a value was given.
std::vector<TOptionSpec> MakeOptionTable() {
  return {
      Option(0, "caption", argRequired, "TEXT", "draw one TReliefText with this caption instead of a form", ogInput,
             vkText, [](O& o, S& v, bool) { o.Caption = v; }),
      Option(0, "caption-file", argRequired, "FILE",
             "the caption from FILE (- for standard input), UTF-8; a final line break dropped", ogInput, vkFile,
             [](O& o, S& v, bool) {
               // An empty CaptionFile means that the option was not given, so an empty name must
               // be refused here; Finish could not tell the two apart.
               if (v.empty()) throw EUsage("--caption-file: the file name is empty");
               o.CaptionFile = v;
             }),
      Option(0, "set", argRequired, "PROP=VALUE",
             "a label property, as a description writes it or unquoted: Font.Name=Arial, 'Font.Style=[fsBold]'",
             ogLabel, vkProperty, [](O& o, S& v, bool) { o.Sets.push_back(ParseSetting(v)); })
          .ForCaption(),
      Option(0, "font", argRequired, "NAME[:STYLE]...",
             "the font and its styles, bold, italic, underline, strikeout or regular: 'Liberation Sans:bold'", ogLabel,
             vkFont, [](O& o, S& v, bool) { ApplyFont(o, v); })
          .ForCaption(),
      Option(0, "size", argRequired, "PT", "the font's size in points, 1 to 1000 (Font.Size)", ogLabel, vkNumber,
             [](O& o, S& v, bool) {
               // The checked number is written out again, so "012" reaches Font.Size as 12.
               o.Sets.push_back(
                   MakeSetting("--size", v, "Font.Size", std::to_string(ParseCount("--size", v, 1, 1000))));
             })
          .ForCaption(),
      Option(0, "colour", argRequired, "COLOUR", "the colour of the text (Font.Color)", ogLabel, vkColour,
             [](O& o, S& v, bool) { o.Sets.push_back(MakeSetting("--colour", v, "Font.Color", v)); })
          .Also("color")
          .ForCaption(),
      EnumeratorShortcut("style", "EffectStyle", "the relief"),
      EnumeratorShortcut("scheme", "ColourScheme", "the colours"),
      Option(0, "angle", argRequired, "N", "turn the caption by N degrees anticlockwise, 0 to 359 (Angle)", ogLabel,
             vkNumber,
             [](O& o, S& v, bool) {
               o.Sets.push_back(MakeSetting("--angle", v, "Angle", std::to_string(ParseCount("--angle", v, 0, 359))));
             })
          .ForCaption(),
      Option(0, "list-properties", argNone, "", "print every property --set takes: its type, values and default",
             ogLabel, vkNone, [](O& o, S&, bool) { o.ListProperties = true; }),
      Option(0, "margin", argRequired, "N", "pixels of background on each side of the caption (default 0)", ogPicture,
             vkNumber, [](O& o, S& v, bool) { o.Margin = static_cast<int>(ParseCount("--margin", v, 0, 10000)); })
          .ForCaption(),
      Option(0, "background", argRequired, "COLOUR", "behind the caption: a colour or none (default clBtnFace)",
             ogPicture, vkColour, [](O& o, S& v, bool) { o.Background = ParseBackground(v); })
          .Taking({"none"})
          .ForCaption(),
      Option('o', "output", argRequired, "FILE",
             "write the picture (PNG, SVG or PDF by extension); - for standard output", ogPicture, vkFile,
             [](O& o, S& v, bool) {
               // An empty ImagePath stands for no picture, so an empty name let through would make
               // Finish treat -o as absent.
               if (v.empty()) throw EUsage("-o: the file name is empty");
               o.ImagePath = v;
             }),
      Option(0, "format", argRequired, "FMT", "png, svg or pdf, for -o - and names without a known extension",
             ogPicture, vkChoice, [](O& o, S& v, bool) { o.Format = ParseFormat(v); })
          .Taking({"png", "svg", "pdf"}),
      Option(0, "scale", argRequired, "N", "draw the picture N times larger (1.5); the layout stays as it is",
             ogPicture, vkNumber, [](O& o, S& v, bool) { o.Scale = ParseScale(v, 16); }),
      Option(0, "width", argRequired, "W", "scale the picture to W pixels wide, keeping its proportions", ogPicture,
             vkNumber, [](O& o, S& v, bool) { o.Width = static_cast<int>(ParseCount("--width", v, 1, 32767)); }),
      Option(0, "height", argRequired, "H", "scale the picture to H pixels high, keeping its proportions", ogPicture,
             vkNumber, [](O& o, S& v, bool) { o.Height = static_cast<int>(ParseCount("--height", v, 1, 32767)); }),
      Option(0, "ticks", argRequired, "N", "fire the form's timers N times", ogForm, vkNumber,
             [](O& o, S& v, bool) { o.Ticks = ParseCount("--ticks", v, 0, 1000000); }),
      Option(0, "ppi", argRequired, "N", "load as on a screen of N pixels per inch (default 96)", ogForm, vkNumber,
             [](O& o, S& v, bool) { o.PixelsPerInch = static_cast<int>(ParseCount("--ppi", v, 24, 960)); }),
      Option(0, "save-form", argRequired, "FILE", "write the form as a description ('-': standard output)", ogOutputs,
             vkFile,
             [](O& o, S& v, bool) {
               if (v.empty()) throw EUsage("--save-form: the file name is empty");
               o.SaveFormPath = v;
             }),
      Option(0, "dump-state", argOptional, "FILE", "the state of the form and its components as one JSON object",
             ogOutputs, vkFile, [](O& o, S& v, bool given) { o.DumpStatePath = given ? v : kStandardOutput; }),
      Option(0, "trace", argOptional, "FILE", "every drawing call of one paint, one JSON object per line", ogOutputs,
             vkFile, [](O& o, S& v, bool given) { o.TracePath = given ? v : kStandardOutput; }),
      Option(0, "batch", argRequired, "FILE",
             "run the jobs of FILE (- for standard input): one JSON object a line, keys named as the options", ogBatch,
             vkFile,
             [](O& o, S& v, bool) {
               if (v.empty()) throw EUsage("--batch: the file name is empty");
               o.BatchPath = v;
             }),
      Option(0, "jobs", argRequired, "N", "with --batch: N jobs at once, 1 to 64 (default: one for each core)", ogBatch,
             vkNumber, [](O& o, S& v, bool) { o.Jobs = static_cast<int>(ParseCount("--jobs", v, 1, 64)); }),
      Option('q', "quiet", argNone, "",
             "leave out notes, such as a font replaced by the fallback, and with --batch its progress", ogGeneral,
             vkNone, [](O& o, S&, bool) { o.Quiet = true; }),
      Option('h', "help", argNone, "", "print this help", ogGeneral, vkNone, [](O& o, S&, bool) { o.Help = true; }),
      Option('V', "version", argNone, "", "print the version", ogGeneral, vkNone,
             [](O& o, S&, bool) { o.Version = true; }),
  };
}

const TOptionSpec* FindShort(char letter) {
  for (const TOptionSpec& o : OptionTable())
    if (o.Short && o.Short == letter) return &o;
  return nullptr;
}

// How messages name an option: by its letter where it takes a value and has one (-o).
std::string SpecName(const TOptionSpec& spec) {
  return spec.Short && spec.Argument != argNone ? std::string("-") + spec.Short : "--" + spec.Long;
}

std::vector<std::string> LongNames() {
  std::vector<std::string> names;
  for (const TOptionSpec& o : OptionTable()) {
    names.push_back(o.Long);
    if (!o.Alias.empty()) names.push_back(o.Alias);
  }
  return names;
}

}  // namespace

std::string_view GroupTitle(TOptionGroup group) {
  switch (group) {
    case ogInput:
      return "What to draw";
    case ogLabel:
      return "The caption's label";
    case ogPicture:
      return "The picture";
    case ogForm:
      return "Forms";
    case ogOutputs:
      return "Other outputs";
    case ogBatch:
      return "Batches";
    case ogGeneral:
      break;
  }
  return "General";
}

const std::vector<TOptionSpec>& OptionTable() {
  // The table is built on the first call, once even when threads call together, and lives to the
  // end of the program. That keeps the pointers from FindOption and FindShort valid.
  static const std::vector<TOptionSpec> table = MakeOptionTable();
  return table;
}

// Names must match exactly: no abbreviations, and case counts. The test for an empty alias matters
// for "--=x", whose empty name would otherwise match the first option without an alias.
const TOptionSpec* FindOption(std::string_view name) {
  for (const TOptionSpec& o : OptionTable())
    if (name == o.Long || (!o.Alias.empty() && name == o.Alias)) return &o;
  return nullptr;
}

// FHaveForm is kept apart from FormPath because an empty word is an operand too, so an empty path
// does not mean that no FORM was given.
void TOptionsBuilder::Operand(const std::string& path) {
  if (FHaveForm) throw EUsage("more than one FORM: '" + FOptions.FormPath + "' and '" + path + "'");
  FHaveForm = true;
  FOptions.FormPath = path;
}

// The names are noted for Finish. They come from spec.Long, so --color is reported as --colour.
// For an option that holds one value a later one replaces an earlier one; Sets grows instead, in
// the order given.
void TOptionsBuilder::Apply(const TOptionSpec& spec, const std::string& value, bool given) {
  if (spec.CaptionOnly) FCaptionOnly.push_back("--" + spec.Long);
  FGiven.push_back(spec.Long);
  spec.Apply(FOptions, value, given);
}

// Must come after the last Operand and Apply. It checks what depends on several options, as each
// value was checked when applied, and reports the first conflict it finds.
TOptions TOptionsBuilder::Finish() {
  TOptions& o = FOptions;
  // Nothing is checked with these three, so --help works beside an incomplete or conflicting
  // command line. Callers must look at them before using the other options.
  if (o.Help || o.Version || o.ListProperties) return o;
  // A batch takes what to draw and write from its jobs; only how to run them goes with it.
  if (!o.BatchPath.empty()) {
    // FGiven holds long names, so -q passes here as quiet and -o is refused as --output.
    for (const std::string& name : FGiven)
      if (name != "batch" && name != "jobs" && name != "quiet")
        throw EUsage("--" + name + " with --batch: give it in the jobs (--batch takes only --jobs and -q)");
    if (FHaveForm) throw EUsage("FORM with --batch: give it in the jobs as \"form\"");
    return o;
  }
  if (o.Jobs) throw EUsage("--jobs: only with --batch");
  if (o.Caption && !o.CaptionFile.empty()) throw EUsage("give either --caption or --caption-file, not both");
  if (o.CaptionMode() && FHaveForm)
    throw EUsage(std::string("give either FORM or ") + (o.Caption ? "--caption" : "--caption-file") + ", not both");
  // Names the first such option given: --size 12 --angle 30 without a caption reports --size.
  if (!o.CaptionMode() && !FCaptionOnly.empty()) throw EUsage(FCaptionOnly.front() + ": only with --caption");
  if (o.ImagePath.empty() && o.SaveFormPath.empty() && !o.DumpStatePath && !o.TracePath)
    throw EUsage("nothing to do: give -o FILE, --save-form FILE, --dump-state or --trace");

  // In Width and Height 0 stands for not given, as both take 1 at least. A Scale of 1 counts the
  // same way: --scale 1 --width 300 passes, --scale 2 --width 300 does not.
  if (o.Width && o.Height) throw EUsage("give either --width or --height, not both");
  if ((o.Width || o.Height) && o.Scale != 1)
    throw EUsage(std::string("give either --scale or ") + (o.Width ? "--width" : "--height") + ", not both");
  if ((o.Width || o.Height) && o.ImagePath.empty())
    throw EUsage(std::string(o.Width ? "--width" : "--height") + ": only with -o");
  if (o.Format && o.ImagePath.empty()) throw EUsage("--format: only with -o");
  if (!o.ImagePath.empty()) {
    // Standard output has no extension, so byName stays empty for it. With -o a.png, --format svg
    // is a conflict; an unknown extension needs --format; standard output without --format becomes
    // PNG.
    const std::optional<host::TImageFormat> byName =
        o.ImagePath == kStandardOutput ? std::nullopt : host::ImageFormatForPath(o.ImagePath);
    if (byName && o.Format && *byName != *o.Format)
      throw EUsage("--format does not match the extension of '" + o.ImagePath + "'");
    if (!byName && !o.Format && o.ImagePath != kStandardOutput)
      throw EUsage("-o: '" + o.ImagePath + "' does not end in " + host::ImageFormatChoices(".") + "; give --format");
    o.ImageFormat = byName ? *byName : o.Format ? *o.Format : host::ifPng;
  }

  // Every output by its option, where it goes; at most one to standard output, no file
  // twice, however it is spelled or linked to.
  std::vector<std::pair<std::string, std::string>> outputs;
  if (o.DumpStatePath) outputs.emplace_back("--dump-state", *o.DumpStatePath);
  if (!o.SaveFormPath.empty()) outputs.emplace_back("--save-form", o.SaveFormPath);
  if (!o.ImagePath.empty()) outputs.emplace_back("-o", o.ImagePath);
  if (o.TracePath) outputs.emplace_back("--trace", *o.TracePath);
  for (std::size_t i = 0; i < outputs.size(); ++i)
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const auto& [first, a] = outputs[i];
      const auto& [second, b] = outputs[j];
      const bool outA = a == kStandardOutput, outB = b == kStandardOutput;
      if (outA && outB)
        throw EUsage(first + " and " + second + " cannot both write to standard output; give one of them =FILE");
      // Standard output is no file, so it is kept from SameOutputFile; a pair with just one output
      // there cannot clash.
      if (outA || outB || !host::SameOutputFile(a, b)) continue;
      throw EUsage(a == b ? first + " and " + second + " both write to '" + a + "'"
                          : first + " and " + second + " both write to one file, '" + a + "' and '" + b + "'");
    }
  return o;
}

TOptions ParseCommandLine(int argc, char** argv) {
  TOptionsBuilder builder;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is the FORM on standard input, not an option, and an empty word counts as a FORM.
    // After "--" every word does, so a file named -x.txt can be given.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      builder.Operand(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      // Only the first '=' splits the word, so --set=Font.Name=Arial has the name set and the
      // value Font.Name=Arial. For --size=12, eq is 6 and the name is the 4 characters from index
      // 2.
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const TOptionSpec* spec = FindOption(name);
      if (!spec) throw EUsage("unknown option '--" + name + "'" + DidYouMean(name, LongNames(), "--"));
      const bool inlineValue = eq != std::string::npos;
      if (spec->Argument == argNone && inlineValue) throw EUsage("--" + name + " takes no value");
      if (spec->Argument == argRequired && !inlineValue) {
        if (i + 1 >= argc) throw EUsage(SpecName(*spec) + ": missing " + spec->Value);
        // The next word is the value whatever it looks like: --caption --help takes "--help" as
        // the caption. The index moves on so that the word is not read again as an option or a
        // FORM.
        builder.Apply(*spec, argv[++i], true);
      } else {
        // Options with no value or an optional one left out also come here. An optional value must
        // follow '=', so in --trace form.txt the second word is the FORM, and given is false,
        // which sends the trace to standard output.
        builder.Apply(*spec, inlineValue ? arg.substr(eq + 1) : std::string(), inlineValue);
      }
    } else {
      // One or more short options; a value takes the rest of the word or the next one.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const TOptionSpec* spec = FindShort(arg[k]);
        if (!spec) throw EUsage("unknown option '-" + std::string(1, arg[k]) + "'");
        if (spec->Argument == argNone) {
          builder.Apply(*spec, {}, false);
          continue;
        }
        if (k + 1 < arg.size()) {
          builder.Apply(*spec, arg.substr(k + 1), true);
        } else {
          if (i + 1 >= argc) throw EUsage(SpecName(*spec) + ": missing " + spec->Value);
          builder.Apply(*spec, argv[++i], true);
        }
        // The value used up the word, so its characters must not be read as further options.
        break;
      }
    }
  }
  return builder.Finish();
}

// Gives "-o, --output FILE", "--colour, --color COLOUR" or "--dump-state[=FILE]"; the brackets
// show that an optional value needs its '='.
std::string OptionSynopsis(const TOptionSpec& o) {
  std::string text = o.Short ? std::string("-") + o.Short + ", " : "";
  text += "--" + o.Long;
  if (!o.Alias.empty()) text += ", --" + o.Alias;
  if (o.Argument == argRequired) text += " " + o.Value;
  if (o.Argument == argOptional) text += "[=" + o.Value + "]";
  return text;
}

std::string HelpText() {
  std::string text =
      "usage: relief-render [FORM] [OPTION]...\n"
      "       relief-render --caption TEXT [--set PROP=VALUE]... [OPTION]...\n"
      "       relief-render --batch FILE [--jobs N] [-q]\n"
      "Draws a form description without a window, or one relief-text caption, and writes its\n"
      "picture, its description, its state or its drawing calls.\n";
  // Each option on one line, its help wrapped at 80 columns into a column of its own.
  constexpr std::size_t kHelpColumn = 28, kWidth = 80;
  auto line = [&text](const std::string& left, const std::string& help) {
    std::string out = "  " + left;
    // With the indent of two, a left part of up to 25 characters leaves at least one space before
    // the help column; a longer one gets a line of its own with the help below it.
    out += out.size() < kHelpColumn ? std::string(kHelpColumn - out.size(), ' ') : "\n" + std::string(kHelpColumn, ' ');
    std::size_t column = kHelpColumn;
    for (std::size_t start = 0; start < help.size();) {
      const std::size_t space = help.find(' ', start);
      const std::string word = help.substr(start, space == std::string::npos ? std::string::npos : space - start);
      // The 1 is the space before the word: at column 74 a word of 5 ends at 80 and stays, one of
      // 6 goes to the next line. The first word of a line is placed however long it is, so no
      // empty line arises.
      if (column > kHelpColumn && column + 1 + word.size() > kWidth) {
        out += "\n" + std::string(kHelpColumn, ' ');
        column = kHelpColumn;
      } else if (column > kHelpColumn) {
        out += ' ';
        ++column;
      }
      out += word;
      column += word.size();
      start = space == std::string::npos ? help.size() : space + 1;
    }
    text += out + "\n";
  };
  // Empty at first, so the first row gets its heading too.
  std::optional<TOptionGroup> group;
  for (const TOptionSpec& o : OptionTable()) {
    if (group != o.Group) {
      group = o.Group;
      text += "\n" + std::string(GroupTitle(o.Group)) + ":\n";
      if (o.Group == ogInput)
        line("FORM",
             "a form description file, or - for standard input; without it (and without a caption) the "
             "built-in demonstration form");
    }
    // Four spaces take the place of "-o, ", so the long names line up whether or not an option has
    // a letter.
    line((o.Short ? "" : "    ") + OptionSynopsis(o), o.Help);
  }
  text +=
      "\nCOLOUR: a description's colour (clRed, clBtnFace, $000000FF, 255), #rrggbb, #rgb or a\n"
      "CSS colour name (red, navy, rebeccapurple). PROP: one of the properties that\n"
      "--list-properties lists. --font, --size, --colour, --style, --scheme and --angle are the\n"
      "same as their --set; with --set they apply in the label's published order, a later\n"
      "value of one property over an earlier one.\n"
      "\nExit status: 0 on success, 2 for a bad command line, a bad form description, input\n"
      "that cannot be read or an output that cannot be written, 1 when the host fails otherwise.\n";
  return text;
}

}  // namespace relief_render
