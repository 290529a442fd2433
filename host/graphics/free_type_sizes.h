#pragma once
// One FreeType size for each scale a face is set to, kept with the face, for the programs
// that carry their own cairo.
//
// cairo's FreeType backend keeps one FT_Size for each face and calls FT_Set_Char_Size on it
// whenever it loads a glyph at another scale than the last one. With glyph metrics not
// hinted (as the host's fonts ask), it loads every glyph it meets for the first time twice:
// at the font's size for the glyph's image and at the face's em size for its metrics, so
// the face's size changes twice for each new glyph. A TrueType size that is set anew runs
// the font's prep program again before its next hinted glyph: about 70,000 instructions
// each time, 55 of the 61 runs of drawing the demonstration form (15 % of the process).
//
// A program linked with `-Wl,--wrap=FT_Set_Char_Size` (relief_static_cairo in
// cmake/StaticLinking.cmake) sends every call of FT_Set_Char_Size to KeptSizeSetCharSize
// instead: the face keeps one FT_Size for each of the last kKeptSizes scales it was set to,
// each requested of FreeType as FT_Set_Char_Size requests it (FT_Request_Size), and setting
// a kept scale again makes that size the face's active one (FT_Activate_Size) without
// resetting it. A glyph is hinted on a
// kept size exactly as on a new one: FreeType (from 2.11) runs each glyph's program on a
// copy of the size's control values and storage and starts it from the graphics state prep
// left, so no glyph changes what the next one sees.
//
// The sizes are kept in the face's client data (FT_Face::generic), which FreeType frees with
// the face; a face whose client data something else uses keeps no sizes. Threads: as for
// FT_Set_Char_Size itself, one thread at a time for a face.

#include <ft2build.h>
#include FT_FREETYPE_H

namespace host {

// The most scales a face keeps a size for; the one used least recently goes first.
inline constexpr int kKeptSizes = 4;

// FT_Set_Char_Size with the face's sizes kept, as above.
FT_Error KeptSizeSetCharSize(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height, FT_UInt horizontalResolution,
                             FT_UInt verticalResolution);

}  // namespace host
