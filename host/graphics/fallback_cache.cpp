#include "host/graphics/fallback_cache.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace host {
namespace {

// The file format; a file of another version is never read.
constexpr const char* kMagic = "relief-text fallback faces 1";
// A larger file is not read: kCapacity answers take about a tenth of this.
constexpr std::size_t kMaxFileSize = 4 << 20;

std::uint64_t Fnv64(std::string_view s) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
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

bool ParseCluster(std::string_view s, std::u32string& out) {
  out.clear();
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t end = s.find(',', start);
    if (end == std::string_view::npos) end = s.size();
    if (end == start || end - start > 6) return false;
    unsigned long v = 0;
    for (std::size_t i = start; i < end; ++i) {
      const char c = s[i];
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
      v = v * 16 + static_cast<unsigned long>(c >= 'A' ? c - 'A' + 10 : c - '0');
    }
    if (v > 0x10FFFF) return false;
    out += static_cast<char32_t>(v);
    start = end + 1;
  }
  return !out.empty();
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
  std::string text;
  {
    const int fd = ::open(FFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) <= kMaxFileSize) {
      text.resize(static_cast<std::size_t>(st.st_size));
      std::size_t got = 0;
      while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      text.resize(got);
    }
    ::close(fd);
  }
  // The last line: "end CHECKSUM", the checksum of everything before it.
  if (text.empty() || text.back() != '\n') return;
  const std::size_t lastStart = text.rfind('\n', text.size() - 2);
  if (lastStart == std::string::npos) return;
  const std::string_view body(text.data(), lastStart + 1);
  if (std::string_view(text).substr(lastStart + 1) != "end " + Hex64(Fnv64(body)) + "\n") return;

  std::vector<std::pair<std::string, std::string>> states;
  std::map<TKey, TAnswer> answers;
  std::size_t lineNo = 0;
  for (std::size_t start = 0; start < body.size(); ++lineNo) {
    const std::size_t end = body.find('\n', start);
    const std::string_view line = body.substr(start, end - start);
    start = end + 1;
    const std::vector<std::string_view> t = Tokens(line);
    std::string a, b, c;
    if (lineNo == 0) {
      if (line != kMagic) return;
    } else if (lineNo == 1) {
      if (t.size() != 2 || t[0] != "key" || !Unescape(t[1], a) || a != FKey) return;
    } else if (!t.empty() && t[0] == "input") {
      // The answers hold only while every input is as it was.
      if (t.size() != 3 || !Unescape(t[1], a) || !Unescape(t[2], b) || PathState(a) != b) return;
      states.emplace_back(std::move(a), std::move(b));
    } else if (!t.empty() && t[0] == "face") {
      // face ORDER CLUSTER FOUND FILE INDEX FAMILY
      std::u32string cluster;
      TAnswer answer;
      if (t.size() != 7 || !Unescape(t[1], a) || !ParseCluster(t[2], cluster) || (t[3] != "0" && t[3] != "1") ||
          !Unescape(t[4], answer.Face.File) || !Unescape(t[6], answer.Face.Family))
        return;
      answer.Found = t[3] == "1";
      char* indexEnd = nullptr;
      const std::string index(t[5]);
      const long i = std::strtol(index.c_str(), &indexEnd, 10);
      if (index.empty() || *indexEnd != '\0' || i < 0 || i > 0xFFFF) return;
      answer.Face.Index = static_cast<int>(i);
      answers[TKey(std::move(a), std::move(cluster))] = std::move(answer);
    } else {
      return;
    }
  }
  if (states.empty()) return;
  FStates = std::move(states);
  FAnswers = std::move(answers);
}

std::optional<TFallbackCache::TAnswer> TFallbackCache::Find(const std::string& order, std::u32string_view cluster) {
  const std::lock_guard lock(FMutex);
  ReadLocked();
  const auto it = FAnswers.find(TKey(order, std::u32string(cluster)));
  if (it == FAnswers.end()) return std::nullopt;
  return it->second;
}

void TFallbackCache::Store(const std::string& order, std::u32string_view cluster, const TAnswer& answer) {
  const std::lock_guard lock(FMutex);
  ReadLocked();
  if (FFile.empty()) return;
  const TFontConfigInputs& inputs = FInputs();
  if (!inputs.Known) return;
  if (FStates != inputs.States) {
    // Read with other inputs than the answer was found with: those answers go.
    FAnswers.clear();
    FStates = inputs.States;
  }
  TKey key(order, std::u32string(cluster));
  if (const auto it = FAnswers.find(key); it != FAnswers.end() && it->second == answer) return;
  if (FAnswers.size() >= FCapacity && !FAnswers.count(key)) return;
  FAnswers[std::move(key)] = answer;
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
  for (const auto& [key, answer] : FAnswers)
    text += "face " + Escape(key.first) + " " + ClusterText(key.second) + " " + (answer.Found ? "1 " : "0 ") +
            Escape(answer.Face.File) + " " + std::to_string(answer.Face.Index) + " " + Escape(answer.Face.Family) +
            "\n";
  text += "end " + Hex64(Fnv64(text)) + "\n";

  const std::size_t slash = FFile.rfind('/');
  if (slash == std::string::npos || !MakeFolders(FFile.substr(0, slash))) return;
  std::string temp = FFile + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return;
  bool ok = true;
  for (std::size_t put = 0; ok && put < text.size();) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    ok = n > 0;
    if (ok) put += static_cast<std::size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), FFile.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace host
