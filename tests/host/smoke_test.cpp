/*
 * A form created without an owner must have an allocated handle after HandleNeeded().
 */
#include <gtest/gtest.h>
#include <host/host.h>
TEST(Smoke, FormHasSurface) {
  host::TForm form(nullptr);
  form.HandleNeeded();
  EXPECT_TRUE(form.HandleAllocated());
}
