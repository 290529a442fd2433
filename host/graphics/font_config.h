#pragma once
// fontconfig's configuration, loaded once per process on first need: by the first family
// that is not one of the mapped Liberation faces, and by the first text whose fallback face
// is not known yet (host/graphics/fallback_cache.h). It reads what fontconfig itself reads
// (FONTCONFIG_FILE or the system's fonts.conf, with everything it includes: conf.d, the
// user's fonts.conf and conf.d) and the font caches of every font folder they name, so every
// installed configuration and every font a user adds is seen as fontconfig's own tools see
// it. Left out is only what fontconfig parses to describe the configuration snippets that
// are not enabled (the templates of conf.avail, for fc-conflist), which no match or sort
// reads.
//
// Threads: safe from any thread; the first callers wait for the one load.

#include <string>
#include <utility>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace host {

// The configuration every match and sort of the host is made in. It is the host's own:
// fontconfig's current configuration, which a program may load or set for itself, is left
// alone. Null only when fontconfig cannot be initialised at all.
FcConfig* FontConfig();

// What the configuration's answers depend on, on disk: every configuration file and folder
// it read, every path an <include> of those files names (read or absent), every font folder
// (present or absent) and every font cache folder, each with its state (PathState) as it was
// right after the load. A change to any of them may change a match or a sort; fontconfig
// itself notices a font folder's change by its modification time, as this does.
struct TFontConfigInputs {
  // False when the inputs cannot be told: fontconfig's fallback configuration (no file could
  // be read), a FONTCONFIG_SYSROOT, or an include whose path is not a plain one.
  bool Known = false;
  std::vector<std::pair<std::string, std::string>> States;  // path, PathState(path)
};

// The inputs of FontConfig()'s configuration; loads it.
const TFontConfigInputs& FontConfigInputs();

// A path's state as stat sees it (through symbolic links): device, inode, type and mode,
// size, modification and change times in nanoseconds; "absent" when nothing is there, and
// "error N" (errno) when it cannot be told. Two equal states mean nothing changed there
// that a file system records.
std::string PathState(const std::string& path);

}  // namespace host
