#pragma once
// TFallbackCache: the fallback faces found so far, kept on disk from process to process, so
// that a process that draws text its font lacks finds the face fontconfig would sort first
// without loading fontconfig's configuration (3 to 5 ms) and sorting every installed face.
//
// An answer is the face (file, index, family) that the fallback order of a family, style and
// language gives a cluster first, or that no face covers it. The answers of a file hold
// only while everything they were found with is as it was:
// - the key: the file format, fontconfig's version, the environment variables fontconfig
//   reads its configuration, caches and languages from, and the defaults it adds to every
//   pattern (languages, program name); a file is named by a hash of its key and holds the
//   key itself;
// - the inputs of the configuration (TFontConfigInputs): every configuration file and
//   folder, include target, font folder and font cache folder, by its state (PathState).
// A file whose key or any input's state differs, or that cannot be read whole (a torn or
// broken file, checked by a checksum over it), gives no answers: they are found again
// through fontconfig and written anew. A file is written whole to a temporary file in the
// same folder, then renamed over the old one, so that a reader never sees half of one;
// when it cannot be written, answers are only not kept. Answers are stored one by one and
// written together (Flush), once for a line's new faces.
//
// Threads: every call may be made from any thread at once.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/graphics/font_config.h"
#include "host/graphics/liberation_faces.h"

namespace host {

class TFallbackCache {
 public:
  struct TAnswer {
    bool Found = false;  // false: no installed face covers the cluster
    TFaceFile Face;
    bool operator==(const TAnswer& o) const {
      return Found == o.Found && Face.File == o.Face.File && Face.Index == o.Face.Index && Face.Family == o.Face.Family;
    }
  };

  // A cache in file (none is kept when it is empty) for key, of at most capacity answers;
  // inputs gives the inputs that answers stored are found with, and is asked only when one
  // is stored.
  TFallbackCache(std::string file, std::string key, std::function<const TFontConfigInputs&()> inputs,
                 std::size_t capacity = kCapacity);
  TFallbackCache(const TFallbackCache&) = delete;
  TFallbackCache& operator=(const TFallbackCache&) = delete;

  // The process's: in relief-text/ of the user's cache folder ($XDG_CACHE_HOME, else
  // ~/.cache), for ProcessKey(), with FontConfigInputs(); none is kept when neither folder is
  // known.
  static TFallbackCache& Process();
  // The key of this process's environment, as above.
  static std::string ProcessKey();
  // The file of key under folder.
  static std::string FileFor(const std::string& folder, const std::string& key);

  // The answer kept for cluster in order (a name of the family, style and language), read
  // from the file on the first call; none when there is none or the file does not hold.
  std::optional<TAnswer> Find(const std::string& order, std::u32string_view cluster);
  // Keeps an answer found through fontconfig, for the file. Answers read from the file are
  // kept with it only when its inputs are the ones given now; once the capacity is reached,
  // no other answer is kept.
  void Store(const std::string& order, std::u32string_view cluster, const TAnswer& answer);
  // Writes the file when an answer was stored since it was read or written.
  void Flush();

  // A file of this many answers takes about 400 KB, and is written whole at each Flush that
  // has a new one.
  static constexpr std::size_t kCapacity = 4096;

 private:
  void ReadLocked();
  void WriteLocked() const;

  const std::string FFile, FKey;
  const std::function<const TFontConfigInputs&()> FInputs;
  const std::size_t FCapacity;
  std::mutex FMutex;
  bool FRead = false, FUnwritten = false;
  std::vector<std::pair<std::string, std::string>> FStates;  // the inputs the answers hold for
  // The answers as their lines hold them, "ORDER CLUSTER" to "FOUND FILE INDEX FAMILY" (as
  // written, escaped): those read, views of FText, each read whole only when asked for, so
  // that a file of thousands costs little more than the lines' hashing; and those stored since.
  std::string FText;
  std::unordered_map<std::string_view, std::string_view> FLines;
  std::map<std::string, std::string> FStored;
};

}  // namespace host
