// Event handlers: used as a std::function is, one pointer while unassigned.

#include "host/core/event_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace host {
namespace {

using THandler = TEventHandler<void(int, std::string&)>;

// Writes the number with no separator, so the order and count of calls can be read straight from
// the collected string.
void Append(int n, std::string& out) { out += std::to_string(n); }

TEST(EventHandler, AnUnassignedEventCostsOnePointer) { EXPECT_EQ(sizeof(THandler), sizeof(void*)); }

TEST(EventHandler, EmptyCallablesGiveNoHandler) {
  const struct {
    const char* Name;
    THandler Handler;
  } cases[] = {
      {"default", THandler()},
      {"nullptr", THandler(nullptr)},
      {"empty std::function", THandler(std::function<void(int, std::string&)>())},
      {"null function pointer", THandler(static_cast<void (*)(int, std::string&)>(nullptr))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(c.Handler);
    EXPECT_TRUE(c.Handler == nullptr);
    std::string out;
    // An empty handler throws the same exception as an empty std::function, so code that catches
    // it works with either.
    EXPECT_THROW(c.Handler(1, out), std::bad_function_call);
  }
}

TEST(EventHandler, CallsPassArgumentsAndReferences) {
  std::vector<THandler> handlers;
  handlers.emplace_back(&Append);
  handlers.emplace_back([](int n, std::string& out) { out += "<" + std::to_string(n) + ">"; });
  handlers.emplace_back(std::function<void(int, std::string&)>(&Append));
  std::string out;
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    ASSERT_TRUE(handlers[i]);
    EXPECT_FALSE(handlers[i] == nullptr);
    handlers[i](static_cast<int>(i), out);
  }
  // Each handler gets its own index: the function pointer writes 0, the lambda <1>, and the
  // wrapped std::function 2.
  EXPECT_EQ(out, "0<1>2");
}

TEST(EventHandler, CopiesHoldTheirOwnCallable) {
  // The callable counts its calls in its own state: a copy taken before a call does not see it.
  THandler first = [calls = 0](int, std::string& out) mutable { out += std::to_string(++calls); };
  std::string out;
  first(0, out);
  // The counter stands at 1 here, and the copy starts from that value.
  THandler copy = first;
  first(0, out);
  copy(0, out);
  copy(0, out);
  // Traced: first writes 1, then 2 after the copy was taken; the copy goes on from its own 1 and
  // writes 2 and 3.
  EXPECT_EQ(out, "1223");

  THandler moved = std::move(copy);
  // Moving carries the state along: the count was 3, so this call writes 4.
  moved(0, out);
  EXPECT_EQ(out, "12234");
  // first has counted to 2, so the new copy writes 3 whatever the old callable had reached.
  copy = first;  // a moved-from handler takes a new one
  copy(0, out);
  EXPECT_EQ(out, "122343");
  copy = nullptr;
  EXPECT_FALSE(copy);
  EXPECT_TRUE(first);
}

TEST(EventHandler, TargetFindsTheCallableOfItsType) {
  struct TNamed {
    std::string Name;
    void operator()(int, std::string& out) const { out += Name; }
  };
  const THandler named = TNamed{"Timer1Timer"};
  ASSERT_NE(named.target<TNamed>(), nullptr);
  EXPECT_EQ(named.target<TNamed>()->Name, "Timer1Timer");
  // The lookup goes by the stored type, so a function pointer of the same signature does not
  // match.
  EXPECT_EQ(named.target<void (*)(int, std::string&)>(), nullptr);
  EXPECT_EQ(THandler().target<TNamed>(), nullptr);
  const THandler copy = named;
  ASSERT_NE(copy.target<TNamed>(), nullptr);
  // Different addresses show that the copy holds a second TNamed instead of sharing the first.
  EXPECT_NE(copy.target<TNamed>(), named.target<TNamed>());
}

}  // namespace
}  // namespace host
