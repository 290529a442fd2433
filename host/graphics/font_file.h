#pragma once
// TFontFile: the bytes of a font file, mapped read-only into memory once for every face
// that reads it. FreeType's faces (every face index of a collection, the face cairo renders
// with and the one that measures) and HarfBuzz's face all read the one mapping, so each
// page of the file that they touch is resident once rather than once for each of them.
//
// Threads: Of may be called from any thread at once; the bytes never change while mapped.

#include <cstddef>
#include <memory>
#include <string>

namespace host {

class TFontFile {
 public:
  ~TFontFile();
  TFontFile(const TFontFile&) = delete;
  TFontFile& operator=(const TFontFile&) = delete;

  // The mapping of path, shared with everyone who holds it now; null when the file cannot
  // be opened or mapped (or is empty).
  static std::shared_ptr<const TFontFile> Of(const std::string& path);

  const unsigned char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }

 private:
  TFontFile(const unsigned char* data, std::size_t size) : FData(data), FSize(size) {}
  const unsigned char* FData;
  std::size_t FSize;
};

}  // namespace host
