#include "host/graphics/font_config.h"

#include <fontconfig/fontconfig.h>

namespace host {
namespace {

// Whether config names at least one folder for font caches; without one fontconfig's own
// start-up warns and adds its defaults, so that start-up is left to it.
bool HasCacheFolder(FcConfig* config) {
  FcStrList* folders = FcConfigGetCacheDirs(config);
  if (!folders) return false;
  const bool any = FcStrListNext(folders) != nullptr;
  FcStrListDone(folders);
  return any;
}

// The configuration fontconfig's own start-up loads (FcInitLoadConfigAndFonts), but for its
// parsing of the conf.avail templates; where the files cannot be read as a whole, fontconfig's
// own start-up, with its fallback configuration and its messages. Kept for the life of the
// process.
FcConfig* Load() {
  if (FcConfig* config = FcConfigCreate()) {
    if (FcConfigParseAndLoad(config, nullptr, FcTrue) && HasCacheFolder(config) && FcConfigBuildFonts(config))
      return config;
    FcConfigDestroy(config);
  }
  return FcInitLoadConfigAndFonts();
}

}  // namespace

FcConfig* FontConfig() {
  static FcConfig* const config = Load();
  return config;
}

}  // namespace host
