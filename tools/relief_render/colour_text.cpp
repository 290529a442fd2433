/*
 * Turns a colour written on the command line into a host TColor, trying three notations in turn:
 * '#' hexadecimal, a name, then a number as a form description writes it. CSS values, from the
 * table or from '#' digits, are held red first and pass through one conversion, while description
 * names and numbers get their value from the host's own tables and lexer. Text that fits no
 * notation ends in EUsage, and a misspelt name also gets suggestions drawn from both name lists.
 * The only shared data is the constant table, so parsing keeps nothing between calls.
 */
#include "colour_text.h"

#include <host/streaming/form_lexer.h>
#include <host/streaming/property_table.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "suggest.h"

namespace relief_render {
namespace {

// One row of the CSS table. The array's length is written out, so a new row needs the count raised
// with it; a count larger than the rows would leave entries with an empty name and the value 0.
// Two spellings of one colour, such as gray and grey, are two rows with equal values.
struct TCssColour {
  std::string_view Name;
  std::uint32_t Rgb;  // 0xRRGGBB, as CSS writes it
};

// The named colours of CSS Color Module Level 4, in alphabetical order.
constexpr std::array<TCssColour, 148> kCssColours{{
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
}};

// True for empty text as well, so the caller checks the length itself. The lambda takes unsigned
// char because std::isxdigit is undefined for negative values, which bytes above 127 can be in a
// plain char.
bool IsHexDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Splits a red-first value into its channels: 0xffa500 gives 255, 165 and 0. The red shift has no
// mask, so rgb must not exceed 0xFFFFFF; the table's values and six hexadecimal digits keep to
// that.
host::TColor FromCssRgb(std::uint32_t rgb) {
  return host::RgbToColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                          static_cast<int>(rgb & 0xFF));
}

// The names a mistyped colour is compared with: the CSS names and the description's.
std::vector<std::string> ColourNames() {
  std::vector<std::string> names = CssColourNames();
  for (const std::string_view ident : host::ColorIdents()) names.emplace_back(ident);
  return names;
}

// Empty when no description name matches, which lets the caller go on to the CSS names. The lookup
// uses the host's own spelling of the name rather than the caller's, whose letter case may differ.
std::optional<host::TColor> DescriptionColourName(std::string_view text) {
  for (const std::string_view ident : host::ColorIdents())
    if (host::SameText(ident, text)) return host::IdentToColor(ident);
  return std::nullopt;
}

}  // namespace

// The order is simply the table's, so the alphabetical order promised to callers depends on rows
// being added in their place.
std::vector<std::string> CssColourNames() {
  std::vector<std::string> names;
  for (const TCssColour& c : kCssColours) names.emplace_back(c.Name);
  return names;
}

// The first character and the character set pick the notation. The '#' and name branches always
// return or throw; only the number branch can fall through to the general message at the end.
host::TColor ParseColourText(std::string_view text) {
  if (!text.empty() && text[0] == '#') {
    const std::string_view digits = text.substr(1);
    // A lone '#' fails here on its length. Checking the digits first also keeps std::stoul from
    // throwing or from accepting a sign, a space or a 0x prefix.
    if ((digits.size() != 3 && digits.size() != 6) || !IsHexDigits(digits))
      throw EUsage("expected #rgb or #rrggbb, got '" + std::string(text) + "'");
    std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(std::string(digits), nullptr, 16));
    // Each digit is doubled by adding two shifted copies: in 0xf80 the f becomes 0xF00000 and
    // 0x0F0000, the 8 becomes 0x008000 and 0x000800.
    if (digits.size() == 3)  // #f80 is #ff8800
      rgb = ((rgb & 0xF00) << 12) | ((rgb & 0xF00) << 8) | ((rgb & 0x0F0) << 8) | ((rgb & 0x0F0) << 4) |
            ((rgb & 0x00F) << 4) | (rgb & 0x00F);
    return FromCssRgb(rgb);
  }
  // A name: letters, and digits after the first (a mistyped one is suggested a name too).
  const bool word = !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) &&
                    std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
  // Text of this shape is settled here, so ff0000 without its '#' is looked up as a name and never
  // read as hexadecimal.
  if (word) {
    // Description names come first, so they win over a CSS name spelt the same.
    if (const std::optional<host::TColor> named = DescriptionColourName(text)) return *named;
    for (const TCssColour& c : kCssColours)
      if (host::SameText(c.Name, text)) return FromCssRgb(c.Rgb);
    throw EUsage("unknown colour '" + std::string(text) + "'" + DidYouMean(text, ColourNames()));
  }
  // A number as a description writes it: decimal with an optional '-', or '$' hexadecimal.
  const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isxdigit(c) || c == '$' || c == '-';
  });
  // The character test is only a filter: it admits 12ab or 1-2 and leaves the verdict to the
  // lexer, but refuses spaces, quotes and other punctuation beforehand.
  if (number) {
    try {
      host::TFormLexer lexer(text, "");
      const host::TToken token = lexer.Next();
      const host::TPropertyType& type = host::ColorType();
      // The second token must be the end, so a number with anything left after it is not taken as
      // a colour.
      if (token.Kind == host::tkInteger && lexer.Next().Kind == host::tkEnd) {
        // The range is checked before the cast, which could otherwise turn a number too large for
        // TColor into some other colour.
        if (token.Integer < type.Min || token.Integer > type.Max)
          throw EUsage("colour " + std::string(text) + " is out of range: " + std::to_string(type.Min) + " to " +
                       std::to_string(type.Max));
        return static_cast<host::TColor>(token.Integer);
      }
    } catch (const host::EFormError&) {
      // Not a number after all: reported below as any other text.
    }
  }
  // Empty text arrives here too, since each of the three tests above requires at least one
  // character.
  throw EUsage("expected a colour (clRed, $000000FF, 255, #ff0000, #f00 or red), got '" + std::string(text) + "'");
}

}  // namespace relief_render
