/*
 * Looks a family name up in a fixed table, ignoring case, and joins directory, file stem and style
 * suffix into a path, which it hands back only if the process can read that file.
 */
#include "host/graphics/liberation_faces.h"

#include <strings.h>
#include <unistd.h>

#include <array>

namespace host {
namespace {

struct TLiberationFamily {
  const char* Family;
  const char* FileStem;
};

constexpr std::array<TLiberationFamily, 4> kFamilies{{
    {"Liberation Serif", "LiberationSerif"},
    {"Liberation Sans", "LiberationSans"},
    {"Liberation Sans Narrow", "LiberationSansNarrow"},
    {"Liberation Mono", "LiberationMono"},
}};

// File name suffix by {bold, italic}, as fonts-liberation names its files.
constexpr const char* kStyleSuffix[2][2] = {{"-Regular.ttf", "-Italic.ttf"}, {"-Bold.ttf", "-BoldItalic.ttf"}};

}  // namespace

bool FindLiberationFace(const std::string& family, bool bold, bool italic, TFaceFile& face, const std::string& dir) {
  for (const TLiberationFamily& f : kFamilies) {
    if (strcasecmp(family.c_str(), f.Family) != 0) continue;
    // The flags index the table as 0 or 1: bold without italic picks kStyleSuffix[1][0], so
    // Liberation Sans gives LiberationSans-Bold.ttf.
    std::string file = dir + "/" + f.FileStem + kStyleSuffix[bold][italic];
    if (access(file.c_str(), R_OK) != 0) return false;
    face = TFaceFile{std::move(file), 0, f.Family};
    return true;
  }
  return false;
}

}  // namespace host
