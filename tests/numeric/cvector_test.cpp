/*
 * Exercises CVector along with the free functions FileToNRCVector and NRCVectorToFile. Vectors
 * either own their storage or view an array belonging to the caller, and much of the checking is
 * about which of the two holds after a view, assignment, resize, append or file read. Index bases
 * differ by interface: the NRC calls take the offset of the first element, while GetValue counts
 * from 0. File tests write through the fixture's directory and then compare the collected messages
 * as a whole list, so their order and exact text matter.
 */
#include "numeric/cvector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

class CVectorTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;
};

// The local std::vector is destroyed on return, so this constructor has to copy the values; a mere
// view would leave the result pointing at released memory.
CVector Make(std::initializer_list<float> values) {
  std::vector<float> v(values);
  return CVector(unsigned(v.size()), v.data(), 1);
}

TEST_F(CVectorTest, ViewOfOneBasedArrayZeroesTinyValuesInPlaceAndNeverFreesIt) {
  float* a = vector(1, 3);
  // Both tiny values stay nonzero floats even after the later multiplication by 3, so the exact
  // zeros read from the array at the end prove that the zeroing was written into it.
  a[1] = 1e-35f;
  a[2] = 2.0f;
  a[3] = -1e-31f;
  {
    CVector v;
    EXPECT_EQ(v.UseNRCArray(a, 3, 1), 3u);
    EXPECT_EQ(v.VectorOwner, 0);
    EXPECT_EQ(v.GetSize(), 3u);
    EXPECT_EQ(v.GetValue(0), 0.0f);
    EXPECT_EQ(v.GetValue(1), 2.0f);
    EXPECT_EQ(v.GetValue(3), 0.0f);  // outside
    EXPECT_EQ(v.GetValue(-1), 0.0f);
    EXPECT_EQ(v(2), 2.0f);  // () counts from 1, [] from 0
    EXPECT_EQ(v[1], 2.0f);
    v *= 3.0f;  // acts on the caller's array
  }  // the destructor leaves the array to its owner (the sanitizer build checks)
  EXPECT_EQ(a[1], 0.0f);
  EXPECT_EQ(a[2], 6.0f);
  EXPECT_EQ(a[3], 0.0f);

  // A vector that owned storage releases it when it becomes a view; re-viewing the same array
  // with more elements reaches them.
  CVector w(4, 1);
  w.UseNRCArray(a, 2, 1);
  w.UseNRCArray(a, 3, 1);
  EXPECT_EQ(w.GetSize(), 3u);
  // Drops the view before the array is released, so w holds no stale pointer at its own
  // destruction.
  EXPECT_EQ(w.UseArray(nullptr, 0), 0u);
  EXPECT_EQ(w.pData, nullptr);
  free_vector(a, 1, 3);
}

TEST_F(CVectorTest, ExtremesOverClippedIndexRanges) {
  CVector v = Make({4, -1, 7, 2, 9});
  EXPECT_EQ(v.GetMax(), 9.0f);
  EXPECT_EQ(v.GetMin(), -1.0f);
  struct Case {
    int i1, i2;
    float max, min;
  };
  // Limits are clipped to 0..4, and a negative upper limit means the last element: 2..100 covers
  // 7, 2, 9, while -3..-1 covers the whole vector. A reversed range, or one starting past the end,
  // yields 0 for both extremes.
  for (Case c : {Case{2, 100, 9, 2}, Case{3, 1, 0, 0}, Case{-3, -1, 9, -1}, Case{0, 1, 4, -1},
                 Case{-5, 2, 7, -1}, Case{7, 9, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.i1) + ".." + std::to_string(c.i2));
    EXPECT_EQ(v.GetMaxLimit(c.i1, c.i2), c.max);
    EXPECT_EQ(v.GetMinLimit(c.i1, c.i2), c.min);
  }
  CVector empty;
  EXPECT_EQ(empty.GetMax(), 0.0f);
  EXPECT_EQ(empty.GetMinLimit(0, 3), 0.0f);

  bool failed = false;
  CVector p = Make({0, -2, 5, 3});
  // Zero and negative values are skipped, leaving 5 and 3 as candidates.
  EXPECT_EQ(p.GetMinLimitPositive(0, 3, &failed), 3.0f);
  EXPECT_EQ(p.GetMaxLimitPositive(-2, -1, &failed), 5.0f);
  EXPECT_FALSE(failed);
  CVector q = Make({0, -1});
  // With no positive element the result is 1, not 0, and the flag is the only sign that no such
  // value was found.
  EXPECT_EQ(q.GetMinLimitPositive(0, 1, &failed), 1.0f);
  EXPECT_TRUE(failed);
  EXPECT_EQ(p.GetMaxLimitPositive(0, 3, &failed), 5.0f);
  EXPECT_TRUE(failed);  // never set back to false
  failed = false;
  EXPECT_EQ(p.GetMaxLimitPositive(3, 1, &failed), 1.0f);
  EXPECT_TRUE(failed);
}

TEST_F(CVectorTest, AxisLabelsAreWholeNumbersOrSixDigitsUpToTheBuffer) {
  struct Case {
    float value, factor;
    int buflen;
    bool pow10;
    const char* text;
  };
  // The buffer length includes the terminator, so 12345 with length 3 keeps "12" and length 1
  // leaves an empty string. The factor is applied before the power of ten: value 1 with factor 2
  // gives 10^2 = 100, not 20.
  for (Case c : {Case{2, 1, 20, false, "2"}, Case{0.25f, 1, 20, false, "0.25"},
                 Case{12345, 1, 3, false, "12"}, Case{-3.5f, 1, 20, false, "-3.5"},
                 Case{0.5f, 4, 20, false, "2"}, Case{1234567.5f, 1, 20, false, "1.23457e+06"},
                 Case{1e20f, 1, 20, false, "1e+20"}, Case{3e-7f, 1, 20, false, "3e-07"},
                 Case{-1, 1, 20, true, "0.1"}, Case{1, 2, 20, true, "100"},
                 Case{0.5f, 1, 20, true, "3.16228"}, Case{7, 1, 1, false, ""}}) {
    SCOPED_TRACE(c.text);
    CVector v = Make({0, c.value});
    // The prefilled text makes the length 1 case meaningful: the buffer compares equal to "" only
    // if a terminator was really written.
    char buf[40] = "untouched";
    int n = c.pow10 ? v.WriteInStringpow10(1, buf, c.buflen, c.factor)
                    : v.WriteInString(1, buf, c.buflen, c.factor);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(n, int(std::string(c.text).size()));
  }
  CVector v = Make({1});
  char buf[8] = "keep";
  // Index 1 is already outside a vector of one element; the call returns 0 and does not even write
  // a terminator.
  EXPECT_EQ(v.WriteInString(1, buf, 8, 1), 0);
  EXPECT_EQ(CVector().WriteInString(0, buf, 8, 1), 0);
  EXPECT_STREQ(buf, "keep");
}

TEST_F(CVectorTest, AssignmentResizeAndAppendKeepOwnershipRules) {
  float a[3] = {1, 2, 3};
  CVector view;
  view.UseArray(a, 3);
  view = Make({7, 8, 9});  // equal size: written into the viewed array
  EXPECT_EQ(view.VectorOwner, 0);
  EXPECT_EQ(a[0], 7.0f);
  EXPECT_EQ(a[2], 9.0f);

  CVector other = Make({5, 6});
  // Set to a value different from the one Make passes, so the check below shows that assignment
  // copies this setting along with the elements.
  other.PROOVE_RANGE = 0;
  view = other;  // other size: own storage, the viewed array left alone
  EXPECT_EQ(view.VectorOwner, 1);
  EXPECT_EQ(view.PROOVE_RANGE, 0);
  EXPECT_EQ(view.GetSize(), 2u);
  EXPECT_NE(view.pData, a);
  EXPECT_EQ(a[0], 7.0f);
  EXPECT_TRUE(view == other);
  view = CVector();
  EXPECT_EQ(view.pData, nullptr);
  EXPECT_EQ(view.GetSize(), 0u);

  CVector r = Make({1, 2, 3, 4});
  r.Resize(0);
  EXPECT_EQ(r.pData, nullptr);
  EXPECT_EQ(r.GetSize(), 0u);
  // Growing from nothing gives zeros, not the earlier 1 and 2; the comparison after the two
  // appends depends on this.
  r.Resize(2);
  EXPECT_EQ(r.GetSize(), 2u);
  r << 5.0f;
  r.Append(6.0f);
  EXPECT_TRUE(r == Make({0, 0, 5, 6}));
  r.Resize(3);
  EXPECT_TRUE(r == Make({0, 0, 5}));
  EXPECT_TRUE(r != Make({0, 0, 5, 6}));
  EXPECT_TRUE(r != Make({0, 0, 4}));

  // This array lives on the stack, so an append that tried to release or reallocate it would
  // corrupt memory.
  float b[2] = {1, 2};
  CVector appended;
  appended.UseArray(b, 2);
  appended << 3.0f;  // becomes own storage; the viewed array is not released
  EXPECT_EQ(appended.VectorOwner, 1);
  EXPECT_TRUE(appended == Make({1, 2, 3}));

  CVector copy(appended);
  EXPECT_TRUE(copy == appended);
  EXPECT_NE(copy.pData, appended.pData);
  EXPECT_TRUE(CVector(0, 1) == CVector());
  EXPECT_TRUE(CVector(2, 1) == Make({0, 0}));  // sized vectors start at 0
}

TEST_F(CVectorTest, NumberListFilesRoundTripAndIgnoreLabels) {
  std::string path = dir.File("list.txt");
  // These values survive being written with six decimals; a value such as 1e-8 would come back as
  // 0 and break the comparison after reading.
  CVector v = Make({1.5f, -2.25f, 0.001f, 1000});
  ASSERT_TRUE(v.WriteToFile(path.c_str()));
  EXPECT_EQ(testing_support::ReadFile(path), "1.500000\n-2.250000\n0.001000\n1000.000000\n");
  // An empty vector takes its size from the file, unlike one that already has storage.
  CVector back;
  ASSERT_TRUE(back.ReadFromFile(path.c_str()));
  EXPECT_TRUE(back == v);
  EXPECT_EQ(back.VectorOwner, 1);

  CVector p = Make({-1, 0.5f});
  ASSERT_TRUE(p.WriteToFilePower10(path.c_str()));
  EXPECT_EQ(testing_support::ReadFile(path), "0.100000\n3.162278\n");

  // Preference files: a label after each number; reading stops at the first line without one.
  std::string prefs = dir.Write("prefs.txt", "1.5 first setting\n2\tsecond\nno number\n4\n");
  CVector read;
  read.ReadFromFile(prefs.c_str());
  EXPECT_TRUE(read == Make({1.5f, 2}));
  // A vector with storage takes up to its size and keeps the rest.
  CVector sized = Make({9, 9, 9});
  sized.ReadFromFile(prefs.c_str());
  EXPECT_TRUE(sized == Make({1.5f, 2, 9}));
  CVector two = Make({9, 9});
  std::string longer = dir.Write("longer.txt", "1\n2\n3\n");
  two.ReadFromFile(longer.c_str());
  EXPECT_TRUE(two == Make({1, 2}));
  // Stopping at a line without a number is silent here, whereas FileToNRCVector reports such a
  // line.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CVectorTest, FilesThatCannotBeOpenedLeaveTheVectorAndSayWhich) {
  std::string missing = dir.File("missing.txt");
  // The parent directories do not exist, so opening the file for writing fails.
  std::string unwritable = dir.File("no/such/dir/out.txt");
  CVector v = Make({1, 2});
  EXPECT_FALSE(v.ReadFromFile(missing.c_str()));
  EXPECT_TRUE(v == Make({1, 2}));
  EXPECT_FALSE(v.WriteToFile(unwritable.c_str()));
  // Starts at a value no failed read would produce, so the 0 below shows that the count is written
  // on failure too.
  int nh = 99;
  EXPECT_EQ(FileToNRCVector(missing.c_str(), &nh, 1), nullptr);
  EXPECT_EQ(nh, 0);
  float a[3] = {0, 1, 2};
  EXPECT_FALSE(NRCVectorToFile(unwritable.c_str(), a, 2, 1));
  // The leading newline belongs to the expected text and differs between the calls: ReadFromFile
  // and NRCVectorToFile have it, the other two do not.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "\nAttention: could not open " + missing,
                            "Attention: could not open " + unwritable,
                            "Attention: could not open " + missing,
                            "\nAttention: could not open " + unwritable,
                        }));
}

TEST_F(CVectorTest, FileToNRCVectorReadsOneValuePerLineAtAnyOffset) {
  std::string path = dir.Write("values.txt", "1.5 a\n2.5\n3.5 b\n");
  int nh = 0;
  // The count argument receives the last valid index, not the number of values: three lines from
  // offset 0 give 2, and four lines from offset 1 give 4. The same offset and index must be passed
  // to free_vector.
  float* v = FileToNRCVector(path.c_str(), &nh, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(nh, 2);
  EXPECT_EQ(v[0], 1.5f);
  EXPECT_EQ(v[2], 3.5f);
  free_vector(v, 0, nh);

  // A line without a number repeats the previous value and is reported once.
  std::string bad = dir.Write("bad.txt", "4\ntext\nmore text\n7\n");
  v = FileToNRCVector(bad.c_str(), &nh, 1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(nh, 4);
  EXPECT_EQ(v[1], 4.0f);
  EXPECT_EQ(v[2], 4.0f);
  EXPECT_EQ(v[3], 4.0f);
  EXPECT_EQ(v[4], 7.0f);
  free_vector(v, 1, nh);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Attention: could not open " + bad});

  float w[4] = {0, 1, 2.5f, -3};
  std::string out = dir.File("out.txt");
  // Writing covers indices 2 to 3 inclusive, so the first two elements are left out.
  ASSERT_TRUE(NRCVectorToFile(out.c_str(), w, 3, 2));
  EXPECT_EQ(testing_support::ReadFile(out), "2.500000\n-3.000000\n");
}

}  // namespace
