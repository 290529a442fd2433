#pragma once
// TFreeTypeLibrary: a FreeType library and the faces opened in it. FreeType lets faces of
// one library be opened and closed by one thread at a time, so both go through the
// library's lock here; a face itself belongs to whoever opened it, who uses it one thread
// at a time.
//
// The libraries live for the whole process (faces may still close while static objects
// are destroyed at exit) and are never destroyed.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>

namespace host {

class TFontFile;

class TFreeTypeLibrary {
 public:
  // The library of the faces cairo draws and measures with.
  static TFreeTypeLibrary& Cairo();
  // The library of the glyph rasterizer's faces, apart from cairo's (cairo changes its
  // library's LCD filter around every glyph it renders).
  static TFreeTypeLibrary& Rasterizer();

  // A face of file at index, read from bytes when there are any (they must outlive the
  // face) or else from the file by FreeType; null when it cannot be opened or the library
  // could not be initialised.
  FT_Face Open(const std::string& file, const TFontFile* bytes, int index);
  // Closes a face of this library; null does nothing.
  void Close(FT_Face face);

  TFreeTypeLibrary(const TFreeTypeLibrary&) = delete;
  TFreeTypeLibrary& operator=(const TFreeTypeLibrary&) = delete;

 private:
  // reportFailure: say on standard error when FreeType cannot be initialised.
  explicit TFreeTypeLibrary(bool reportFailure);

  FT_Library FLibrary = nullptr;  // null when FreeType could not be initialised
  std::mutex FLock;
};

}  // namespace host
