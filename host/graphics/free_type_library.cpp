/*
 * Opens and closes FreeType faces in two process-wide libraries, each built on first use and
 * holding its own lock.
 */
#include "host/graphics/free_type_library.h"

#include <cstdio>

#include "host/graphics/font_file.h"

namespace host {

TFreeTypeLibrary& TFreeTypeLibrary::Cairo() {
  // Initialised once even when threads race here; through the pointer, no destructor runs at exit.
  static auto* library = new TFreeTypeLibrary(true);
  return *library;
}

TFreeTypeLibrary& TFreeTypeLibrary::Rasterizer() {
  static auto* library = new TFreeTypeLibrary(false);
  return *library;
}

TFreeTypeLibrary::TFreeTypeLibrary(bool reportFailure) {
  if (FT_Init_FreeType(&FLibrary) == 0) return;
  FLibrary = nullptr;
  if (reportFailure) std::fprintf(stderr, "relief-text: FreeType could not be initialised\n");
}

FT_Face TFreeTypeLibrary::Open(const std::string& file, const TFontFile* bytes, int index) {
  // Read without the lock, since only the constructor writes FLibrary.
  if (!FLibrary) return nullptr;
  std::lock_guard lock(FLock);
  FT_Face face = nullptr;
  const FT_Error error =
      bytes ? FT_New_Memory_Face(FLibrary, bytes->Data(), static_cast<FT_Long>(bytes->Size()), index, &face)
            : FT_New_Face(FLibrary, file.c_str(), index, &face);
  return error == 0 ? face : nullptr;
}

void TFreeTypeLibrary::Close(FT_Face face) {
  if (!face) return;
  // FT_Done_Face unlinks the face from lists that a concurrent Open would be changing.
  std::lock_guard lock(FLock);
  FT_Done_Face(face);
}

}  // namespace host
