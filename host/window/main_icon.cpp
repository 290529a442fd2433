/*
 * Turns a picture written as rows of text into palette indices plus a colour table. The first call
 * of MainIcon() has MakeMainIcon() pass each character of kRows through HexDigit(); later calls
 * return that same image. The digits and the order of the palette belong together: moving a colour
 * repaints each pixel that uses its index.
 */
#include "host/window/main_icon.h"

namespace host {
namespace {

// A raised silver "R" on a teal tile with a bevelled frame, and a small yellow sun.
// One hexadecimal digit per pixel: the palette index.
constexpr const char* kRows[TIconImage::kSize] = {
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE0", "FE666666666666666666666666666640",
    "FE66666666666666666666666B666640", "FE6666666666666666666666BBB66640", "FE66666FFFFFFFFFFF66666BBBBB6640",
    "FE66666F7777777777766666BBB66640", "FE66666F77777777777766666B666640", "FE66666F777088800877766666666640",
    "FE66666F777800000007776666666640", "FE66666F7778066666F7770666666640", "FE66666F777806666FF7778066666640",
    "FE66666F77780FFFFF77788066666640", "FE66666F777777777777880066666640", "FE66666F777777777778800666666640",
    "FE66666F777008777880006666666640", "FE66666F777800077700066666666640", "FE66666F777006667776666666666640",
    "FE66666F777806666777666666666640", "FE66666F777806666677766666666640", "FE66666F777006666667776666666640",
    "FE66666F777806666666777666666640", "FE66666F777006666666F77766666640", "FE66666F777806666666F77786666640",
    "FE66666F777006666666F77700666640", "FE666666777006666666677780666640", "FE666666688006666666668000666640",
    "FE666666660006666666666000666640", "FE666666666666666666666666666640", "FE666666666666666666666666666640",
    "FE444444444444444444444444444440", "F0000000000000000000000000000000",
};

// Unchecked: '7' gives 7 and 'B' gives 66 - 65 + 10 = 11, but a lower-case 'a' would give 42, past
// the 16 palette entries.
constexpr std::uint8_t HexDigit(char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

TIconImage MakeMainIcon() {
  TIconImage icon{};
  // Reads by index without looking for a string's end, so kRows needs kSize rows of at least kSize
  // digits. The top left 'F' becomes 15, white.
  for (std::size_t y = 0; y < TIconImage::kSize; ++y)
    for (std::size_t x = 0; x < TIconImage::kSize; ++x) icon.Pixels[y][x] = HexDigit(kRows[y][x]);
  // The standard 16-colour palette, in index order.
  icon.Palette = {{{0, 0, 0},
                   {128, 0, 0},
                   {0, 128, 0},
                   {128, 128, 0},
                   {0, 0, 128},
                   {128, 0, 128},
                   {0, 128, 128},
                   {192, 192, 192},
                   {128, 128, 128},
                   {255, 0, 0},
                   {0, 255, 0},
                   {255, 255, 0},
                   {0, 0, 255},
                   {255, 0, 255},
                   {0, 255, 255},
                   {255, 255, 255}}};
  return icon;
}

}  // namespace

const TIconImage& MainIcon() {
  // Initialised once even if several threads call first.
  static const TIconImage icon = MakeMainIcon();
  return icon;
}

}  // namespace host
