/*
 * Checks that HandleNeeded() alone, without Show(), leaves a form with its handle allocated.
 */
#include <gtest/gtest.h>
#include <host/host.h>
TEST(LabelSmoke, FormHasSurface) {
  host::TForm form(nullptr);
  form.HandleNeeded();
  EXPECT_TRUE(form.HandleAllocated());
}
