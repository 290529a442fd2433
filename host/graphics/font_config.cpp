#include "host/graphics/font_config.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "host/core/file_text.h"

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

struct TLoaded {
  FcConfig* Config = nullptr;
  TFontConfigInputs Inputs;
};

// The strings of a list, which is freed.
std::vector<std::string> Strings(FcStrList* list) {
  std::vector<std::string> out;
  if (!list) return out;
  while (FcChar8* s = FcStrListNext(list)) out.emplace_back(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
  return out;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Dirname(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Every path where fontconfig may look for an <include>'s target, as it resolves them: a
// prefix="xdg" name under XDG_CONFIG_HOME (else ~/.config), "~/" under HOME, an absolute
// path as it is, any other name in each folder of FONTCONFIG_PATH, in fontconfig's default
// folder and in the folders of the configuration files read. False for a target that is not
// a plain path (an entity, markup).
bool IncludeCandidates(std::string_view attributes, std::string target, const std::vector<std::string>& folders,
                       std::set<std::string>& out) {
  const std::size_t first = target.find_first_not_of(" \t\r\n");
  const std::size_t last = target.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return true;
  target = target.substr(first, last - first + 1);
  if (target.find_first_of("&<>") != std::string::npos) return false;
  const std::string home = Env("HOME");
  if (attributes.find("prefix=\"xdg\"") != std::string_view::npos ||
      attributes.find("prefix='xdg'") != std::string_view::npos) {
    if (!Env("XDG_CONFIG_HOME").empty()) out.insert(Env("XDG_CONFIG_HOME") + "/" + target);
    if (!home.empty()) out.insert(home + "/.config/" + target);
    return true;
  }
  if (attributes.find("prefix") != std::string_view::npos) return false;  // cwd, relative, default
  if (target[0] == '~') {
    if (!home.empty()) out.insert(home + target.substr(1));
    return true;
  }
  if (target[0] == '/') {
    out.insert(target);
    return true;
  }
  for (const std::string& folder : folders) out.insert(folder + "/" + target);
  return true;
}

// The inputs of a configuration just loaded (see TFontConfigInputs).
TFontConfigInputs InputsOf(FcConfig* config) {
  TFontConfigInputs inputs;
  if (!Env("FONTCONFIG_SYSROOT").empty()) return inputs;
  const std::vector<std::string> files = Strings(FcConfigGetConfigFiles(config));
  if (files.empty()) return inputs;
  std::set<std::string> paths(files.begin(), files.end());
  // Where a relative name is looked for: FONTCONFIG_PATH's folders, fontconfig's default
  // folder (Debian's build names /etc/fonts; it holds fonts.conf, so it is among the files'
  // folders too unless FONTCONFIG_FILE names another file), and the folders of the files read.
  std::vector<std::string> folders;
  {
    const std::string path = Env("FONTCONFIG_PATH");
    for (std::size_t start = 0; start <= path.size();) {
      const std::size_t colon = std::min(path.find(':', start), path.size());
      if (colon > start) folders.push_back(path.substr(start, colon - start));
      start = colon + 1;
    }
    folders.push_back("/etc/fonts");
    std::set<std::string> seen{"/etc/fonts"};
    for (const std::string& file : files)
      if (seen.insert(Dirname(file)).second) folders.push_back(Dirname(file));
  }
  // The main file itself, wherever a new one would be found first.
  if (!IncludeCandidates("", Env("FONTCONFIG_FILE").empty() ? "fonts.conf" : Env("FONTCONFIG_FILE"), folders, paths))
    return inputs;
  // Every include of every file read, whether its target exists or not: a user's fonts.conf
  // created later must be seen.
  for (const std::string& file : files) {
    std::string text;
    if (!ReadRegularFile(file, text)) continue;  // a folder, or gone
    for (std::size_t at = text.find("<include"); at != std::string::npos; at = text.find("<include", at + 1)) {
      const std::size_t close = text.find('>', at);
      if (close == std::string::npos) return inputs;
      if (text[close - 1] == '/') continue;  // <include/>: nothing named
      const std::size_t end = text.find("</include>", close);
      if (end == std::string::npos) return inputs;
      const std::string_view attributes(text.data() + at + 8, close - at - 8);
      if (!IncludeCandidates(attributes, text.substr(close + 1, end - close - 1), folders, paths)) return inputs;
    }
  }
  for (FcStrList* list : {FcConfigGetConfigDirs(config), FcConfigGetFontDirs(config), FcConfigGetCacheDirs(config)})
    for (std::string& folder : Strings(list)) paths.insert(std::move(folder));
  for (const std::string& path : paths) inputs.States.emplace_back(path, PathState(path));
  inputs.Known = true;
  return inputs;
}

// The configuration fontconfig's own start-up loads (FcInitLoadConfigAndFonts), but for its
// parsing of the conf.avail templates; where the files cannot be read as a whole, fontconfig's
// own start-up, with its fallback configuration and its messages, whose inputs are not known.
// Kept for the life of the process.
TLoaded Load() {
  TLoaded loaded;
  if (FcConfig* config = FcConfigCreate()) {
    if (FcConfigParseAndLoad(config, nullptr, FcTrue) && HasCacheFolder(config) && FcConfigBuildFonts(config)) {
      loaded.Config = config;
      loaded.Inputs = InputsOf(config);
      return loaded;
    }
    FcConfigDestroy(config);
  }
  loaded.Config = FcInitLoadConfigAndFonts();
  return loaded;
}

const TLoaded& Loaded() {
  static const TLoaded* const loaded = new TLoaded(Load());
  return *loaded;
}

}  // namespace

FcConfig* FontConfig() { return Loaded().Config; }

const TFontConfigInputs& FontConfigInputs() { return Loaded().Inputs; }

std::string PathState(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? std::string("absent") : "error " + std::to_string(errno);
  // DEV:INO:MODE:SIZE:MTIME.NS:CTIME.NS, device and inode in hexadecimal, the mode in octal.
  char state[160];
  char* at = state;
  char* const end = state + sizeof state;
  auto put = [&](auto value, int base, char after) {
    at = std::to_chars(at, end, value, base).ptr;
    if (at < end) *at++ = after;
  };
  put(static_cast<unsigned long long>(st.st_dev), 16, ':');
  put(static_cast<unsigned long long>(st.st_ino), 16, ':');
  put(static_cast<unsigned>(st.st_mode), 8, ':');
  put(static_cast<long long>(st.st_size), 10, ':');
  for (const timespec& t : {st.st_mtim, st.st_ctim}) {
    put(static_cast<long long>(t.tv_sec), 10, '.');
    char ns[9] = {'0', '0', '0', '0', '0', '0', '0', '0', '0'};
    char digits[9];
    const char* last = std::to_chars(digits, digits + 9, static_cast<long>(t.tv_nsec)).ptr;
    const auto n = static_cast<std::size_t>(last - digits);
    std::memcpy(ns + 9 - n, digits, n);
    for (const char c : ns)
      if (at < end) *at++ = c;
    if (at < end) *at++ = ':';
  }
  return std::string(state, static_cast<std::size_t>(at - state - 1));
}

}  // namespace host
