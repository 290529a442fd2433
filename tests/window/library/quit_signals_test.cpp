// SIGTERM and SIGINT as the window library catches them, each case in a child process of
// its own: while the loop takes them they only wake it through the pipe, and the program
// then ends by the signal; otherwise, and while a modal box is open, they end it at once;
// one ignored at start stays ignored; without a pipe they keep their default action.

#include <gtest/gtest.h>
#include <host/window/quit_signals.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace host {
namespace {

class QuitSignals : public ::testing::Test {
 protected:
  // Each child runs the test's own code, not a copy of the parent's threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Whether fd is readable now.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST_F(QuitSignals, WhileTheLoopTakesThemTheyWakeItAndTheProgramEndsByTheSignalAfter) {
  for (const int signal : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          TQuitSignals signals;
          signals.SetLoopTakesThem(true);
          if (Readable(signals.Descriptor())) std::_Exit(10);  // nothing came yet
          std::raise(signal);
          // The handler returned: the loop's pipe holds the signal, and the program goes on.
          if (!Readable(signals.Descriptor())) std::_Exit(11);
          if (TQuitSignals::Received() != signal) std::_Exit(12);
          if (signals.Take() != signal || Readable(signals.Descriptor())) std::_Exit(13);
          TQuitSignals::EndIfReceived();
          std::_Exit(14);  // not reached
        },
        ::testing::KilledBySignal(signal), "")
        << "signal " << signal;
  }
}

TEST_F(QuitSignals, OutsideTheLoopAndWhileAModalBoxIsOpenTheyEndTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        TQuitSignals signals;
        std::raise(SIGTERM);
        std::_Exit(10);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        TQuitSignals signals;
        signals.SetLoopTakesThem(true);
        const TQuitSignals::TModal box;
        std::raise(SIGINT);
        std::_Exit(10);
      },
      ::testing::KilledBySignal(SIGINT), "");
  // One that came before the box opened, not yet taken by the loop, ends it as it opens.
  EXPECT_EXIT(
      {
        TQuitSignals signals;
        signals.SetLoopTakesThem(true);
        std::raise(SIGTERM);
        const TQuitSignals::TModal box;
        std::_Exit(10);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  // Once the box is closed, the loop takes them again.
  EXPECT_EXIT(
      {
        TQuitSignals signals;
        signals.SetLoopTakesThem(true);
        { const TQuitSignals::TModal box; }
        std::raise(SIGTERM);
        std::_Exit(TQuitSignals::Received() == SIGTERM ? 0 : 10);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(QuitSignals, OneIgnoredAtStartStaysIgnoredAndTheOtherIsStillCaught) {
  EXPECT_EXIT(
      {
        std::signal(SIGINT, SIG_IGN);
        TQuitSignals signals;
        signals.SetLoopTakesThem(true);
        std::raise(SIGINT);
        if (TQuitSignals::Received() != 0) std::_Exit(10);
        std::raise(SIGTERM);
        std::_Exit(TQuitSignals::Received() == SIGTERM ? 0 : 11);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(QuitSignals, WithoutAPipeTheyKeepTheirDefaultActionAndANoteSaysSo) {
  EXPECT_EXIT(
      {
        // No descriptor left for a pipe.
        rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 0;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(10);
        TQuitSignals signals;
        if (signals.Descriptor() != -1) std::_Exit(11);
        signals.SetLoopTakesThem(true);
        std::raise(SIGTERM);
        std::_Exit(12);
      },
      ::testing::KilledBySignal(SIGTERM), "cannot make a pipe for SIGTERM and SIGINT");
}

}  // namespace
}  // namespace host
