#pragma once
// The faces the host maps platform families to (Liberation Serif, Sans, Sans Narrow and
// Mono from fonts-liberation), found straight from their files, without loading the
// system's fontconfig configuration. Every other family goes through fontconfig.

#include <string>

namespace host {

// Where fonts-liberation installs its files.
constexpr const char* kLiberationFontDir = "/usr/share/fonts/truetype/liberation";

struct TFaceFile {
  std::string File;    // path of the font file
  int Index = 0;       // face index within the file
  std::string Family;  // the family name the file declares
};

// The file of a Liberation family (any case) in the given weight and slant, when the
// family is one of the four and its file is installed under dir; otherwise false, and the
// caller asks fontconfig.
bool FindLiberationFace(const std::string& family, bool bold, bool italic, TFaceFile& face,
                        const std::string& dir = kLiberationFontDir);

}  // namespace host
