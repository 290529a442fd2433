// Descriptions read from files, pipes and devices: the limits hold while the text is read,
// across the blocks it arrives in, and a file too large is refused before it is read.

#include <gtest/gtest.h>
#include <host/streaming/form_input.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace host {
namespace {

using TFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The two ways a description arrives from outside.
enum TArrival { arFile, arPipe };

class DescriptionInput : public ::testing::TestWithParam<TArrival> {
 protected:
  static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { Close(); }

  void Close() {
    FIn.reset();  // a writer still blocked on a full pipe gets EPIPE
    if (FWriter.joinable()) FWriter.join();
  }

  // text as a regular file, or as a pipe fed by a thread that writes it all and then
  // closes (or gives up when the reader has gone).
  std::FILE* Open(const std::string& text) {
    Close();
    if (GetParam() == arFile) {
      FIn.reset(std::tmpfile());
      std::fwrite(text.data(), 1, text.size(), FIn.get());
      std::rewind(FIn.get());
      return FIn.get();
    }
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    FWriter = std::thread([fd = fds[1], text] {
      for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
    FIn.reset(fdopen(fds[0], "rb"));
    return FIn.get();
  }

  TFile FIn{nullptr, &std::fclose};
  std::thread FWriter;
};

TEST_P(DescriptionInput, ReadsTheWholeTextWithinTheLimit) {
  const std::string form = "object F: TForm\n  Caption = 'x'\nend\n";
  std::string lines;  // several blocks of the reader
  while (lines.size() < 300000) lines += "  Left = 1\n";
  const struct {
    const char* Name;
    std::string Text;
    std::size_t MaxBytes;
  } cases[] = {
      {"Small", form, TInputLimits::kMaxBytes},
      {"ExactlyAtTheLimit", form, form.size()},
      {"ManyBlocks", lines, TInputLimits::kMaxBytes},
      {"Empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadDescription(Open(c.Text), "f.txt", c.MaxBytes), c.Text);
  }
}

TEST_P(DescriptionInput, FaultsAreFoundWhereTheyAreRead) {
  const std::string longLine(TFormLexer::kMaxLineBytes + 10, 'x');
  const struct {
    const char* Name;
    std::string Text;
    std::size_t MaxBytes;
    const char* Error;
  } cases[] = {
      {"NulByte", std::string("a\nbc\0d\n", 7), TInputLimits::kMaxBytes, "f.txt:2:3: NUL byte in input"},
      // The long line starts in one block of the reader and ends in the next.
      {"LongLineAcrossBlocks", "a\nb\n" + longLine + "\n", TInputLimits::kMaxBytes,
       "f.txt:3:65537: line longer than 65536 bytes"},
      {"LineJustAtTheLimit", "a\n" + longLine.substr(10) + "\n" + std::string("\0", 1), TInputLimits::kMaxBytes,
       "f.txt:3:1: NUL byte in input"},
      {"OneByteTooMany", std::string(65, 'x'), 64,
       "f.txt: input is larger than 64 bytes, the limit of a form description"},
      {"TooManyInMiB", std::string((1 << 20) + 1, '\n'), 1 << 20,
       "f.txt: input is larger than 1 MiB, the limit of a form description"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ReadDescription(Open(c.Text), "f.txt", c.MaxBytes);
      ADD_FAILURE() << "no error";
    } catch (const EFormError& e) {
      EXPECT_STREQ(e.what(), c.Error);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FileAndPipe, DescriptionInput, ::testing::Values(arFile, arPipe),
                         [](const ::testing::TestParamInfo<TArrival>& arrival) {
                           return arrival.param == arFile ? "File" : "Pipe";
                         });

TEST(DescriptionInputLimits, AFileTooLargeIsRefusedBeforeAnyOfItIsRead) {
  TFile in(std::tmpfile(), &std::fclose);
  ASSERT_EQ(ftruncate(fileno(in.get()), 1000), 0);
  EXPECT_THROW(ReadDescription(in.get(), "f.txt", 999), EFormError);
  EXPECT_EQ(std::ftell(in.get()), 0);
}

TEST(DescriptionInputLimits, EndlessDevicesAndDirectoriesEndWithOneError) {
  const struct {
    const char* Path;
    const char* Error;
  } cases[] = {
      {"/dev/zero", "/dev/zero:1:1: NUL byte in input"},
      {"/", "/: cannot read: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    TFile in(std::fopen(c.Path, "rb"), &std::fclose);
    ASSERT_NE(in, nullptr);
    try {
      ReadDescription(in.get(), c.Path);
      ADD_FAILURE() << "no error";
    } catch (const EFormError& e) {
      EXPECT_STREQ(e.what(), c.Error);
    }
  }
}

TEST(DescriptionInputLimits, TheLexerChecksTextInMemoryBeforeItsFirstToken) {
  // A NUL further on is found before the syntax error that comes first.
  try {
    TFormLexer(std::string_view("object ; x\n\0", 12), "m.txt");
    ADD_FAILURE() << "no error";
  } catch (const EFormError& e) {
    EXPECT_STREQ(e.what(), "m.txt:2:1: NUL byte in input");
  }
}

}  // namespace
}  // namespace host
