// The name index: every component in it is found by its name in any case, whatever was
// taken out before it, and nothing taken out is found.

#include "host/core/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/core/component.h"

namespace host {
namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// count components named "Label0".. in one index, taken out in a shuffled order; after every
// step each one still in is found (by its name and in upper case) and each one out is not.
// Small counts keep the table at 16 slots, where probes cluster and wrap past its end.
TEST(NameIndex, FindsWhatIsInAfterEveryRemoval) {
  for (const int count : {1, 2, 5, 7, 8, 9, 31, 100, 1000}) {
    SCOPED_TRACE(count);
    std::vector<std::unique_ptr<TComponent>> components;
    TNameIndex index;
    for (int i = 0; i < count; ++i) {
      components.push_back(std::make_unique<TComponent>(nullptr));
      components.back()->SetName("Label" + std::to_string(i));
      index.Insert(components.back().get());
    }
    ASSERT_EQ(index.Count(), static_cast<std::size_t>(count));
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(count)));
    std::vector<bool> in(static_cast<std::size_t>(count), true);
    for (const int out : order) {
      index.Erase(components[static_cast<std::size_t>(out)].get());
      in[static_cast<std::size_t>(out)] = false;
      for (int i = 0; i < count; ++i) {
        const TComponent* c = components[static_cast<std::size_t>(i)].get();
        const TComponent* want = in[static_cast<std::size_t>(i)] ? c : nullptr;
        ASSERT_EQ(index.Find(c->Name()), want) << c->Name() << " after " << out << " went";
        ASSERT_EQ(index.Find(Upper(c->Name())), want) << c->Name();
      }
    }
    EXPECT_EQ(index.Count(), 0u);
  }
}

TEST(NameIndex, NamesMatchWithoutRegardToCaseOnly) {
  TComponent a(nullptr), b(nullptr);
  a.SetName("Timer1");
  b.SetName("Timer10");
  TNameIndex index;
  index.Insert(&a);
  index.Insert(&b);
  EXPECT_EQ(index.Find("tImEr1"), &a);
  EXPECT_EQ(index.Find("TIMER10"), &b);
  EXPECT_EQ(index.Find("Timer"), nullptr);
  EXPECT_EQ(index.Find("Timer100"), nullptr);
  EXPECT_EQ(index.Find(""), nullptr);
  index.Erase(&b);
  index.Erase(&b);  // taken out twice: the second time changes nothing
  EXPECT_EQ(index.Count(), 1u);
  EXPECT_EQ(index.Find("timer1"), &a);
  EXPECT_EQ(TNameIndex::Hash("Timer1"), TNameIndex::Hash("TIMER1"));
}

}  // namespace
}  // namespace host
