#include "host/graphics/free_type_sizes.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include FT_SIZES_H

namespace host {
namespace {

struct TKeptSize {
  FT_Size Size = nullptr;
  FT_F26Dot6 Width = 0, Height = 0;
  FT_UInt HorizontalResolution = 0, VerticalResolution = 0;
  std::uint64_t LastUse = 0;
};

struct TKeptSizes {
  std::array<TKeptSize, kKeptSizes> Sizes;
  std::uint64_t Clock = 0;
};

// Frees the table when FreeType frees the face; the sizes go with the face.
void ForgetSizes(void* object) {
  auto* face = static_cast<FT_Face>(object);
  delete static_cast<TKeptSizes*>(face->generic.data);
  face->generic.data = nullptr;
}

// The face's table, made on first use; null when the face's client data is another's.
TKeptSizes* SizesOf(FT_Face face) {
  if (face->generic.finalizer == ForgetSizes) return static_cast<TKeptSizes*>(face->generic.data);
  if (face->generic.data || face->generic.finalizer) return nullptr;
  face->generic.data = new TKeptSizes;
  face->generic.finalizer = ForgetSizes;
  return static_cast<TKeptSizes*>(face->generic.data);
}

// What FT_Set_Char_Size does, as FreeType documents it: a zero width or height is the
// other, a zero resolution the other, both zero 72 dpi, and less than 1 pt is 1 pt; then
// the size is requested of the active FT_Size.
FT_Error SetCharSize(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height, FT_UInt h, FT_UInt v) {
  if (!width) width = height;
  if (!height) height = width;
  if (!h) h = v;
  if (!v) v = h;
  if (!h) h = v = 72;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.width = std::max<FT_F26Dot6>(width, 64);
  request.height = std::max<FT_F26Dot6>(height, 64);
  request.horiResolution = h;
  request.vertResolution = v;
  return FT_Request_Size(face, &request);
}

}  // namespace

FT_Error KeptSizeSetCharSize(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height, FT_UInt horizontalResolution,
                             FT_UInt verticalResolution) {
  TKeptSizes* kept = face && FT_IS_SCALABLE(face) ? SizesOf(face) : nullptr;
  if (!kept) return SetCharSize(face, width, height, horizontalResolution, verticalResolution);
  const std::uint64_t now = ++kept->Clock;
  TKeptSize* victim = nullptr;  // an empty place, else the one used least recently
  for (TKeptSize& k : kept->Sizes) {
    if (k.Size && k.Width == width && k.Height == height && k.HorizontalResolution == horizontalResolution &&
        k.VerticalResolution == verticalResolution) {
      k.LastUse = now;
      return k.Size == face->size ? FT_Err_Ok : FT_Activate_Size(k.Size);
    }
    // The active size stays: a caller may hold it.
    if (k.Size == face->size) continue;
    if (!victim || !k.Size || (victim->Size && k.LastUse < victim->LastUse)) victim = &k;
  }
  // A new scale: a size of its own, set by FreeType, in the victim's place.
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != FT_Err_Ok)
    return SetCharSize(face, width, height, horizontalResolution, verticalResolution);
  FT_Size previous = face->size;
  FT_Activate_Size(size);
  const FT_Error error = SetCharSize(face, width, height, horizontalResolution, verticalResolution);
  if (error != FT_Err_Ok) {
    FT_Activate_Size(previous);
    FT_Done_Size(size);
    return error;
  }
  if (victim->Size) FT_Done_Size(victim->Size);
  *victim = TKeptSize{size, width, height, horizontalResolution, verticalResolution, now};
  return FT_Err_Ok;
}

}  // namespace host

// Every call of FT_Set_Char_Size in a program linked with --wrap=FT_Set_Char_Size.
extern "C" FT_Error __wrap_FT_Set_Char_Size(FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height,
                                            FT_UInt horizontalResolution, FT_UInt verticalResolution) {
  return host::KeptSizeSetCharSize(face, width, height, horizontalResolution, verticalResolution);
}
