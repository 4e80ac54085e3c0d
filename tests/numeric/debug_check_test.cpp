// The debug check: aborts with its condition in the sanitizer builds, costs nothing in release.
#include "numeric/cvector.h"
#include "numeric/debug_check.h"
#include "support/testing.h"

namespace {

#ifdef VELCARO_DEBUG_CHECKS
TEST(DebugCheckDeathTest, FailedCheckNamesItsConditionAndAborts) {
  EXPECT_DEATH(VELCARO_CHECK(2 + 2 == 5), "check failed: 2 \\+ 2 == 5");
  int calls = 0;
  VELCARO_CHECK(++calls == 1);  // a true condition passes
  EXPECT_EQ(calls, 1);
}

TEST(DebugCheckDeathTest, UncheckedVectorAccessOutsideTheVectorAborts) {
  CVector v(3, 0);  // range checking off: only the debug check guards the index
  v[2] = 1.0f;
  EXPECT_DEATH(v[3] = 1.0f, "check failed");
  EXPECT_DEATH(v(0) = 1.0f, "check failed");
}
#else
TEST(DebugCheckTest, ReleaseBuildsDoNotEvaluateTheCondition) {
  int calls = 0;
  VELCARO_CHECK(++calls == 5);
  EXPECT_EQ(calls, 0);
}
#endif

}  // namespace
