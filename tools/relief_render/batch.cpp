#include "batch.h"

#include <host/core/message_text.h>
#include <host/streaming/form_lexer.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "job.h"
#include "output.h"
#include "suggest.h"

namespace relief_render {
namespace {

using TJson = nlohmann::ordered_json;

// The longest line a batch takes: far beyond any job, short of exhausting memory.
constexpr std::size_t kMaxLineBytes = 1 << 20;

// Options of the command line that are no keys of a job: they concern the whole program.
bool ProgramOption(const std::string& name) {
  return name == "batch" || name == "jobs" || name == "quiet" || name == "help" || name == "version" ||
         name == "list-properties";
}

// The keys a job takes, for suggestions.
std::vector<std::string> JobKeys() {
  std::vector<std::string> keys{"form"};
  for (const TOptionSpec& spec : OptionTable())
    if (!ProgramOption(spec.Long)) keys.push_back(spec.Long);
  return keys;
}

// A value of a job as the command line would give it: a string as it is, a number as JSON
// writes it (30, 1.5), true and false as a description writes them. what names it.
std::string ValueText(const std::string& what, const TJson& value, bool booleans) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  if (booleans && value.is_boolean()) return value.get<bool>() ? "True" : "False";
  throw EUsage(what + ": expected a string" + (booleans ? ", a number, true or false" : " or a number") + ", got " +
               std::string(value.type_name()));
}

// The reason nlohmann's parser gives, without the exception's tag ("[json.exception...] ").
std::string ParseReason(const char* what) {
  const char* end = std::strstr(what, "] ");
  return end ? end + 2 : what;
}

// A line that holds no job: blank, or a comment.
bool Skipped(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == '#';
}

// Lines of a stream, each at most kMaxLineBytes; a longer one is given as too long, once.
class TLineReader {
 public:
  explicit TLineReader(std::FILE* file) : FFile(file) {}
  // The next line without its line break, or none at the end. tooLong tells a line cut off.
  std::optional<std::string> Next(bool& tooLong) {
    std::string line;
    tooLong = false;
    char chunk[64 * 1024];
    bool any = false;
    while (std::fgets(chunk, sizeof chunk, FFile)) {
      any = true;
      const std::size_t n = std::strlen(chunk);
      const bool ended = n > 0 && chunk[n - 1] == '\n';
      if (!tooLong) {
        line.append(chunk, ended ? n - 1 : n);
        if (line.size() > kMaxLineBytes) {
          tooLong = true;
          line.clear();
        }
      }
      if (ended) return line;
    }
    if (std::ferror(FFile)) throw EFailure(std::string("cannot read: ") + std::strerror(errno ? errno : EIO));
    if (!any) return std::nullopt;
    return line;
  }

 private:
  std::FILE* FFile;
};

// The jobs counted and the lines that report them on standard error: one line for each
// bad job and, on a terminal, the progress, written over itself.
class TReport {
 public:
  TReport(std::string source, bool progress) : FSource(std::move(source)), FProgress(progress) {}

  void SetTotal(long total) {
    std::lock_guard lock(FLock);
    FTotal = total;
  }
  void Failed(long lineNumber, const std::string& message) {
    std::lock_guard lock(FLock);
    ++FDone;
    ++FFailed;
    ClearProgress();
    std::fprintf(stderr, "%s:%ld: %s\n", FSource.c_str(), lineNumber, message.c_str());
    ShowProgress(true);
  }
  void Succeeded() {
    std::lock_guard lock(FLock);
    ++FDone;
    ShowProgress(false);
  }
  // The last progress line, kept on the screen.
  void Finish() {
    std::lock_guard lock(FLock);
    if (!FProgress) return;
    ShowProgress(true);
    std::fputc('\n', stderr);
  }
  long FailedCount() const {
    std::lock_guard lock(FLock);
    return FFailed;
  }

 private:
  void ClearProgress() {
    if (FProgress && FShown) std::fputs("\r\x1b[K", stderr);
  }
  // At most a few times a second, unless now.
  void ShowProgress(bool now) {
    if (!FProgress) return;
    const auto at = std::chrono::steady_clock::now();
    if (!now && FShown && at - FLastShown < std::chrono::milliseconds(100)) return;
    FLastShown = at;
    FShown = true;
    if (FTotal >= 0)
      std::fprintf(stderr, "\r\x1b[Krelief-render: %ld/%ld jobs, %ld failed", FDone, FTotal, FFailed);
    else
      std::fprintf(stderr, "\r\x1b[Krelief-render: %ld jobs, %ld failed", FDone, FFailed);
    std::fflush(stderr);
  }

  mutable std::mutex FLock;
  const std::string FSource;
  const bool FProgress;
  long FDone = 0, FFailed = 0, FTotal = -1;
  bool FShown = false;
  std::chrono::steady_clock::time_point FLastShown;
};

// Lines handed from the reader to the workers, a few at a time, so that a file of any
// length takes little memory.
class TJobQueue {
 public:
  struct TItem {
    long LineNumber = 0;
    std::string Line;
    bool TooLong = false;
  };
  explicit TJobQueue(std::size_t capacity) : FCapacity(capacity) {}

  void Push(TItem item) {
    std::unique_lock lock(FLock);
    FRoom.wait(lock, [&] { return FItems.size() < FCapacity; });
    FItems.push_back(std::move(item));
    FReady.notify_one();
  }
  void Close() {
    std::lock_guard lock(FLock);
    FClosed = true;
    FReady.notify_all();
  }
  // The next line, or none once the queue is closed and empty.
  std::optional<TItem> Pop() {
    std::unique_lock lock(FLock);
    FReady.wait(lock, [&] { return !FItems.empty() || FClosed; });
    if (FItems.empty()) return std::nullopt;
    TItem item = std::move(FItems.front());
    FItems.pop_front();
    FRoom.notify_one();
    return item;
  }

 private:
  std::mutex FLock;
  std::condition_variable FReady, FRoom;
  std::deque<TItem> FItems;
  const std::size_t FCapacity;
  bool FClosed = false;
};

// Runs one line's job; returns the message of its failure, or none.
std::optional<std::string> RunLine(const TJobQueue::TItem& item) {
  try {
    if (item.TooLong) throw EUsage("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    RunJob(JobOptions(item.Line));
    return std::nullopt;
  } catch (const host::EFormError& e) {
    return std::string(e.what());
  } catch (const std::exception& e) {
    return host::EscapeControls(e.what());
  }
}

// The job lines of a regular file, for the progress; none for anything else.
long CountJobs(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "re"), std::fclose);
  if (!file) return -1;
  TLineReader reader(file.get());
  long count = 0;
  bool tooLong = false;
  while (const std::optional<std::string> line = reader.Next(tooLong))
    if (tooLong || !Skipped(*line)) ++count;
  return count;
}

}  // namespace

TOptions JobOptions(std::string_view line) {
  TJson job;
  try {
    job = TJson::parse(line);
  } catch (const TJson::parse_error& e) {
    throw EUsage("not JSON: " + ParseReason(e.what()));
  }
  if (!job.is_object()) throw EUsage("a job is one JSON object, {\"caption\": ..., \"output\": ...}");
  if (!job.contains("output")) throw EUsage("a job needs \"output\"");
  TOptionsBuilder builder;
  const TOptionSpec& set = *FindOption("set");
  for (const auto& [key, value] : job.items()) {
    const std::string quoted = "\"" + host::EscapeControls(key) + "\"";
    if (key == "form") {
      const std::string path = ValueText(quoted, value, false);
      if (path == kStandardOutput) throw EUsage(quoted + ": a job does not read standard input");
      builder.Operand(path);
    } else if (key == "set") {
      if (!value.is_object()) throw EUsage(quoted + ": expected an object of properties and values, {\"Angle\": 30}");
      for (const auto& [property, v] : value.items())
        builder.Apply(set, property + "=" + ValueText(quoted + " \"" + host::EscapeControls(property) + "\"", v, true),
                      true);
    } else {
      const TOptionSpec* spec = FindOption(key);
      if (!spec || ProgramOption(spec->Long)) throw EUsage("unknown key " + quoted + DidYouMean(key, JobKeys(), ""));
      builder.Apply(*spec, ValueText(quoted, value, false), true);
    }
  }
  TOptions o = builder.Finish();
  // Standard input and output belong to the batch, not to one of its jobs.
  const std::pair<const char*, std::string> uses[] = {
      {"\"output\"", o.ImagePath},
      {"\"save-form\"", o.SaveFormPath},
      {"\"dump-state\"", o.DumpStatePath.value_or("")},
      {"\"trace\"", o.TracePath.value_or("")},
  };
  for (const auto& [name, path] : uses)
    if (path == kStandardOutput) throw EUsage(std::string(name) + ": a job does not write standard output");
  if (o.CaptionFile == kStandardOutput) throw EUsage("\"caption-file\": a job does not read standard input");
  return o;
}

int RunBatch(const std::string& path, int jobs, bool quiet) {
  const bool fromInput = path == kStandardOutput;
  std::FILE* file = fromInput ? stdin : std::fopen(path.c_str(), "re");
  if (!file) throw EFailure(host::EscapeControls(path) + ": " + std::strerror(errno));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(fromInput ? nullptr : file, std::fclose);
  const std::string source = fromInput ? "<stdin>" : host::EscapeControls(path);

  TReport report(source, !quiet && ::isatty(STDERR_FILENO));
  if (!fromInput) report.SetTotal(CountJobs(path));
  const int workers = jobs > 0 ? jobs : std::min(64, CoresAvailable());
  TJobQueue queue(4 * static_cast<std::size_t>(workers));
  std::vector<std::thread> threads;
  for (int i = 0; i < workers; ++i)
    threads.emplace_back([&] {
      while (std::optional<TJobQueue::TItem> item = queue.Pop()) {
        if (const std::optional<std::string> failure = RunLine(*item))
          report.Failed(item->LineNumber, *failure);
        else
          report.Succeeded();
      }
    });

  std::optional<std::string> unreadable;
  long lineNumber = 0, count = 0;
  try {
    TLineReader reader(file);
    bool tooLong = false;
    while (std::optional<std::string> line = reader.Next(tooLong)) {
      ++lineNumber;
      if (!tooLong && Skipped(*line)) continue;
      ++count;
      queue.Push(TJobQueue::TItem{lineNumber, std::move(*line), tooLong});
    }
  } catch (const EFailure& e) {
    unreadable = source + ": " + e.what();
  }
  queue.Close();
  for (std::thread& t : threads) t.join();
  if (fromInput) report.SetTotal(count);
  report.Finish();
  if (unreadable) throw EFailure(*unreadable);
  return report.FailedCount() > 0 ? 2 : 0;
}

}  // namespace relief_render
