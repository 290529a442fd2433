/*
 * Fills a TLogFont from the arguments and creates the font from it; the height must fit in 16
 * bits.
 */
#include "support/fonts.h"

#include <cstdint>

namespace test_support {

host::HFONT MakeFont(const char* family, int height, bool bold, bool italic) {
  host::TLogFont lf;
  lf.SetFaceName(family);
  lf.lfHeight = static_cast<std::int16_t>(height);
  lf.lfWeight = bold ? host::FW_BOLD : host::FW_NORMAL;
  lf.lfItalic = italic;
  return host::TFontResource::Create(lf);
}

}  // namespace test_support
