#include "host/graphics/fallback_cache.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "host/core/file_text.h"
#include "host/core/temporary_files.h"

namespace host {
namespace {

// The file format; a file of another version is never read.
constexpr const char* kMagic = "relief-text fallback faces 2";
// A larger file is not read: kCapacity answers take about a tenth of this.
constexpr std::size_t kMaxFileSize = 4 << 20;

std::uint64_t Fnv64(std::string_view s) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

// The checksum of a file's text: eight bytes at a step, so that a file of thousands of
// answers is checked in a few microseconds (FNV's byte at a step took 0.2 ms for 140 KB).
std::uint64_t Checksum(std::string_view s) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ s.size();
  auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  };
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    mix(word);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, s.data() + i, s.size() - i);
  mix(tail);
  h ^= h >> 29;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 32);
}

std::string Hex64(std::uint64_t v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

// One token of a line: bytes up to space, '%' and DEL as %XX.
std::string Escape(std::string_view s) {
  std::string out;
  for (const char ch : s)
    if (const auto c = static_cast<unsigned char>(ch); c <= 0x20 || c == '%' || c == 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  return out.empty() ? "%" : out;  // "%" alone: the empty string
}

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  if (s == "%") return true;
  if (s.find('%') == std::string_view::npos) {
    out.assign(s);
    return true;
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    int v = 0;
    for (std::size_t k = 1; k <= 2; ++k) {
      const char c = s[i + k];
      v = v * 16 + (c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 256);
    }
    if (v > 255) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

// A cluster as code points in hexadecimal, joined by commas.
std::string ClusterText(std::u32string_view cluster) {
  std::string out;
  for (const char32_t c : cluster) {
    char hex[12];
    std::snprintf(hex, sizeof hex, out.empty() ? "%X" : ",%X", static_cast<unsigned>(c));
    out += hex;
  }
  return out;
}

// The first two tokens of an answer's line: the order and the cluster.
std::string LineKey(const std::string& order, std::u32string_view cluster) {
  return Escape(order) + " " + ClusterText(cluster);
}

// The rest of an answer's line: FOUND FILE INDEX FAMILY.
std::string AnswerText(const TFallbackCache::TAnswer& answer) {
  return std::string(answer.Found ? "1 " : "0 ") + Escape(answer.Face.File) + " " + std::to_string(answer.Face.Index) +
         " " + Escape(answer.Face.Family);
}

// The space-separated tokens of a line.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0; start < line.size();) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    out.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The answer of the rest of a line; none when it is not one.
std::optional<TFallbackCache::TAnswer> AnswerOf(std::string_view text) {
  const std::vector<std::string_view> t = Tokens(text);
  TFallbackCache::TAnswer answer;
  if (t.size() != 4 || (t[0] != "0" && t[0] != "1") || !Unescape(t[1], answer.Face.File) ||
      !Unescape(t[3], answer.Face.Family) || t[2].empty() || t[2].size() > 5)
    return std::nullopt;
  answer.Found = t[0] == "1";
  int index = 0;
  for (const char c : t[2]) {
    if (c < '0' || c > '9') return std::nullopt;
    index = index * 10 + (c - '0');
  }
  if (index > 0xFFFF) return std::nullopt;
  answer.Face.Index = index;
  return answer;
}

std::string CacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/relief-text";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/relief-text";
  return "";
}

// Makes folder and its parents (0700 for the ones made); true when it is there.
bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

TFallbackCache::TFallbackCache(std::string file, std::string key, std::function<const TFontConfigInputs&()> inputs,
                               std::size_t capacity)
    : FFile(std::move(file)), FKey(std::move(key)), FInputs(std::move(inputs)), FCapacity(capacity) {}

std::string TFallbackCache::ProcessKey() {
  std::string key = kMagic;
  key += "\nfontconfig " + std::to_string(FcGetVersion());
  // What fontconfig reads its configuration, its caches and the default languages from.
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
                           "XDG_DATA_HOME", "XDG_CACHE_HOME", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"}) {
    const char* value = std::getenv(name);
    key += std::string("\n") + name + (value ? "=" + std::string(value) : " unset");
  }
  // What every pattern is given by default (languages, the program's name), which the
  // configuration's rules may test.
  if (FcPattern* defaults = FcPatternCreate()) {
    FcDefaultSubstitute(defaults);
    if (FcChar8* text = FcNameUnparse(defaults)) {
      key += std::string("\ndefaults ") + reinterpret_cast<const char*>(text);
      FcStrFree(text);
    }
    FcPatternDestroy(defaults);
  }
  return key;
}

std::string TFallbackCache::FileFor(const std::string& folder, const std::string& key) {
  return folder + "/fallback-faces-" + Hex64(Fnv64(key));
}

TFallbackCache& TFallbackCache::Process() {
  // Never destroyed: text may be laid out while static objects are destroyed at exit.
  static TFallbackCache* const cache = [] {
    const std::string folder = CacheFolder();
    std::string key = ProcessKey();
    std::string file = folder.empty() ? std::string() : FileFor(folder, key);
    return new TFallbackCache(std::move(file), std::move(key), FontConfigInputs);
  }();
  return *cache;
}

void TFallbackCache::ReadLocked() {
  if (FRead) return;
  FRead = true;
  if (FFile.empty()) return;
  // Read into FText, which the answers' lines are views of, and let go of again unless the
  // whole file holds.
  std::string& text = FText;
  struct TLetGo {
    std::string& Text;
    bool Kept = false;
    ~TLetGo() {
      if (!Kept) std::string().swap(Text);
    }
  } letGo{text};
  if (!ReadRegularFile(FFile, text, kMaxFileSize)) return;
  // The last line: "end CHECKSUM", the checksum of everything before it.
  if (text.empty() || text.back() != '\n') return;
  const std::size_t lastStart = text.rfind('\n', text.size() - 2);
  if (lastStart == std::string::npos) return;
  const std::string_view body(text.data(), lastStart + 1);
  if (std::string_view(text).substr(lastStart + 1) != "end " + Hex64(Checksum(body)) + "\n") return;

  std::vector<std::pair<std::string, std::string>> states;
  std::unordered_map<std::string_view, std::string_view> lines;
  lines.reserve(body.size() / 64);
  std::size_t lineNo = 0;
  for (std::size_t start = 0; start < body.size(); ++lineNo) {
    const std::size_t end = body.find('\n', start);
    const std::string_view line = body.substr(start, end - start);
    start = end + 1;
    if (lineNo == 0) {
      if (line != kMagic) return;
    } else if (line.rfind("face ", 0) == 0) {
      // face ORDER CLUSTER FOUND FILE INDEX FAMILY: the rest read when asked for (AnswerOf).
      const std::size_t second = line.find(' ', 5);
      const std::size_t third = second == std::string_view::npos ? second : line.find(' ', second + 1);
      if (third == std::string_view::npos) return;
      lines[line.substr(5, third - 5)] = line.substr(third + 1);
    } else {
      const std::vector<std::string_view> t = Tokens(line);
      std::string a, b;
      if (lineNo == 1) {
        if (t.size() != 2 || t[0] != "key" || !Unescape(t[1], a) || a != FKey) return;
      } else if (!t.empty() && t[0] == "input") {
        // The answers hold only while every input is as it was.
        if (t.size() != 3 || !Unescape(t[1], a) || !Unescape(t[2], b) || PathState(a) != b) return;
        states.emplace_back(std::move(a), std::move(b));
      } else {
        return;
      }
    }
  }
  if (states.empty()) return;
  FStates = std::move(states);
  FLines = std::move(lines);
  letGo.Kept = true;
}

std::optional<TFallbackCache::TAnswer> TFallbackCache::Find(const std::string& order, std::u32string_view cluster) {
  const std::lock_guard lock(FMutex);
  ReadLocked();
  const std::string key = LineKey(order, cluster);
  if (const auto it = FStored.find(key); it != FStored.end()) return AnswerOf(it->second);
  if (const auto it = FLines.find(key); it != FLines.end()) return AnswerOf(it->second);
  return std::nullopt;
}

void TFallbackCache::Store(const std::string& order, std::u32string_view cluster, const TAnswer& answer) {
  const std::lock_guard lock(FMutex);
  ReadLocked();
  if (FFile.empty()) return;
  const TFontConfigInputs& inputs = FInputs();
  if (!inputs.Known) return;
  if (FStates != inputs.States) {
    // Read with other inputs than the answer was found with: those answers go.
    FLines.clear();
    FText.clear();
    FStored.clear();
    FStates = inputs.States;
  }
  std::string key = LineKey(order, cluster);
  std::string text = AnswerText(answer);
  const auto stored = FStored.find(key);
  const auto read = FLines.find(key);
  if (stored != FStored.end() ? stored->second == text : read != FLines.end() && read->second == text) return;
  if (stored == FStored.end() && read == FLines.end() && FLines.size() + FStored.size() >= FCapacity) return;
  FStored[std::move(key)] = std::move(text);
  FUnwritten = true;
}

void TFallbackCache::Flush() {
  const std::lock_guard lock(FMutex);
  if (!FUnwritten) return;
  FUnwritten = false;
  WriteLocked();
}

void TFallbackCache::WriteLocked() const {
  std::string text = std::string(kMagic) + "\nkey " + Escape(FKey) + "\n";
  for (const auto& [path, state] : FStates) text += "input " + Escape(path) + " " + Escape(state) + "\n";
  for (const auto& [key, answer] : FLines)
    if (!FStored.count(std::string(key))) text.append("face ").append(key).append(" ").append(answer).append("\n");
  for (const auto& [key, answer] : FStored) text += "face " + key + " " + answer + "\n";
  text += "end " + Hex64(Checksum(text)) + "\n";

  const std::size_t slash = FFile.rfind('/');
  if (slash == std::string::npos || !MakeFolders(FFile.substr(0, slash))) return;
  // The temporary file is listed for SIGINT and SIGTERM to remove while it exists, and made
  // and renamed with them held back, so that an interrupted process leaves none behind.
  std::string temp = FFile + ".XXXXXX";
  int slot = -1;
  int fd = -1;
  {
    const TTemporarySignalBlock block;
    fd = ::mkstemp(temp.data());
    if (fd < 0) return;
    slot = ListTemporaryFile(temp.c_str());
  }
  bool ok = true;
  for (std::size_t put = 0; ok && put < text.size();) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    ok = n > 0;
    if (ok) put += static_cast<std::size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  const TTemporarySignalBlock block;
  if (!ok || ::rename(temp.c_str(), FFile.c_str()) != 0) ::unlink(temp.c_str());
  UnlistTemporaryFile(slot);
}

}  // namespace host
