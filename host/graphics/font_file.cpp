#include "host/graphics/font_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/core/shared_cache.h"

namespace host {

TFontFile::~TFontFile() { ::munmap(const_cast<unsigned char*>(FData), FSize); }

std::shared_ptr<const TFontFile> TFontFile::Of(const std::string& path) {
  // Live mappings only: a file no face reads any more is unmapped.
  static auto* files = new TSharedCache<std::string, const TFontFile>(0);
  if (std::shared_ptr<const TFontFile> live = files->Find(path)) return live;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* data = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) return nullptr;
  std::shared_ptr<const TFontFile> file(
      new TFontFile(static_cast<const unsigned char*>(data), static_cast<std::size_t>(st.st_size)));
  // A mapping another thread made meanwhile wins; this one is unmapped unseen.
  return files->Insert(path, file);
}

}  // namespace host
