// Libraries loaded on first need: a library is loaded once, a missing one is reported once
// with what is left undone, and its functions resolve by name.

#include <gtest/gtest.h>
#include <host/graphics/shared_library.h>

#include <string>

namespace host {
namespace {

TEST(SharedLibrary, LoadsOnceAndResolvesFunctionsByName) {
  const TSharedLibrary* first = TSharedLibrary::Load("libfribidi.so.0", "unused");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TSharedLibrary::Load("libfribidi.so.0", "unused"), first);
  unsigned (*missing)() = nullptr;
  const char* (*name)(unsigned) = nullptr;
  EXPECT_TRUE(first->Resolve(name, "fribidi_get_bidi_type_name"));
  EXPECT_NE(name, nullptr);
  EXPECT_FALSE(first->Resolve(missing, "fribidi_no_such_function"));
  EXPECT_EQ(missing, nullptr);
}

TEST(SharedLibrary, AMissingLibraryIsNotedOnceWithWhatIsLeftUndone) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(TSharedLibrary::Load("libno-such-library-of-ours.so.7", "nothing is drawn"), nullptr);
  EXPECT_EQ(TSharedLibrary::Load("libno-such-library-of-ours.so.7", "nothing is drawn"), nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("relief-text: libno-such-library-of-ours.so.7 could not be loaded (", 0), 0u) << err;
  EXPECT_NE(err.find("); nothing is drawn\n"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

}  // namespace
}  // namespace host
