// The message loop's timers: ticks come due on the clock, run once each on the calling
// thread, skip what they missed, and may stop timers while they run.

#include <gtest/gtest.h>
#include <host/window/sdl_timer_service.h>

#include <chrono>
#include <thread>
#include <vector>

namespace host {
namespace {

TEST(LoopTimers, DueTicksRunOnceEachAndMayStopOtherTimers) {
  TSdlTimerService service;
  SetTimerService(&service);
  EXPECT_EQ(service.MsUntilNextTick(), -1);
  {
    std::vector<const char*> fired;
    TTimer slow(nullptr), a(nullptr), b(nullptr);
    slow.SetInterval(60000);
    slow.SetOnTimer([&](TObject*) { fired.push_back("slow"); });
    const int wait = service.MsUntilNextTick();
    EXPECT_GT(wait, 59000);
    EXPECT_LE(wait, 60000);

    a.SetInterval(1);
    b.SetInterval(1);
    a.SetOnTimer([&](TObject*) {
      fired.push_back("a");
      b.SetEnabled(false);  // b was due too: it must not run now
    });
    b.SetOnTimer([&](TObject*) { fired.push_back("b"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(service.MsUntilNextTick(), 0);
    service.RunDueTicks();  // twenty intervals missed: one tick, not twenty
    EXPECT_EQ(fired, (std::vector<const char*>{"a"}));
  }
  EXPECT_EQ(service.MsUntilNextTick(), -1);  // destroyed timers stopped theirs
  SetTimerService(nullptr);
}

}  // namespace
}  // namespace host
