/*
 * Checks CCurve, a curve of x and y vectors, from searches over its points to reading and writing
 * two-column text. Most tests build a small curve from literal values and compare either a
 * returned number or the whole content, read back through `Xs` and `Ys`. Points need not be sorted
 * by x, and several expected values depend on the order in which they are stored. Ownership
 * matters throughout: a curve may hold its own vectors or merely refer to the caller's, and a
 * failed read must leave the vectors it had.
 */
#include "numeric/curve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testing.h"

namespace {

class CurveTest : public testing_support::VelcaroTest {
 protected:
  // An owned curve of the given points.
  static CCurve Curve(std::vector<float> x, std::vector<float> y) {
    // The parameter vectors end with this call, so the curve must have copied their values by
    // then.
    return CCurve(x.data(), y.data(), unsigned(x.size()), 0, 0);
  }
  static std::vector<float> Xs(const CCurve& c) { return {c.X->pData, c.X->pData + c.Points()}; }
  static std::vector<float> Ys(const CCurve& c) { return {c.Y->pData, c.Y->pData + c.Points()}; }
  testing_support::TempDir dir;
};

TEST_F(CurveTest, RangeExtremesStopAtTheFirstXBeyondTheRange) {
  CCurve c = Curve({1, 2, 5, 3}, {4, 6, 9, 8});
  EXPECT_EQ(c.GetYMaxInXRange(1, 4), 6.0f);  // the scan ends at x = 5: point 3 is not seen
  EXPECT_EQ(c.GetYMinInXRange(1.5f, 4), 6.0f);
  // No point lies in the range, and the result is 0 rather than an error; an empty curve gives the
  // same below.
  EXPECT_EQ(c.GetYMaxInXRange(10, 20), 0.0f);
  EXPECT_EQ(c.MeanYValueBetween(1, 4), 6.0f);  // the mean scans the whole curve: 4, 6, 8

  CCurve d = Curve({1, 2, 3, 4, 5}, {5, 1, 7, 3, 2});
  struct Case {
    int i1, i2;
    float min, max;
  };
  // The index limits are half open: 2..4 covers the values 7 and 3 but not the final 2. A negative
  // start counts as 0, a negative end or one past the curve means up to its end, and an empty span
  // gives 0 for both extremes.
  for (Case k : {Case{0, 5, 1, 7}, Case{2, 4, 3, 7}, Case{-4, -1, 1, 7}, Case{3, 100, 2, 3},
                 Case{4, 4, 0, 0}}) {
    SCOPED_TRACE(std::to_string(k.i1) + ".." + std::to_string(k.i2));
    EXPECT_EQ(d.GetYMinInXRangeLimInd(0, 10, k.i1, k.i2), k.min);
    EXPECT_EQ(d.GetYMaxInXRangeLimInd(0, 10, k.i1, k.i2), k.max);
  }
  EXPECT_EQ(d.GetYMaxInXRangeLimInd(2, 3, 0, -1), 7.0f);
  EXPECT_EQ(d.GetXOfMax(), 3.0f);
  EXPECT_EQ(CCurve().GetYMaxInXRange(0, 1), 0.0f);
}

TEST_F(CurveTest, NearestPointSearchesTakeTheFirstOfEquals) {
  CCurve c = Curve({0, 1, 2, 3}, {10, 20, 20, 5});
  float x = -1, y = -1;
  EXPECT_EQ(c.GetNearestXIndex(1.5f), 1);  // 1 and 2 are equally near
  EXPECT_EQ(c.GetNearestXData(2.7f, &x, &y), 3);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 5.0f);
  EXPECT_EQ(c.GetNearestXData(-5, nullptr, nullptr), 0);
  EXPECT_EQ(c.GetNearestYData(19, &x, &y), 1);
  EXPECT_EQ(x, 1.0f);
  // Squared distances decide here: 0.04 + 1 for point 2 against 1.44 + 1 for point 1.
  EXPECT_EQ(c.GetNearestXYData(2.2f, 19, &x, &y), 2);
  // Point 0 is exact in x but 4 away in y (16), while point 3 gives 9 + 1 = 10 and wins.
  EXPECT_EQ(c.GetNearestXYData(0, 6, nullptr, &y), 3);  // unscaled: y differences dominate
}

TEST_F(CurveTest, FindPeaksOrdersByHeight) {
  CCurve c = Curve({0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 3, 1, 0, 2, 5, 2, 0});
  float px[5] = {}, py[5] = {};
  int idx[5] = {};
  // Results are written from element 1 on, and the reported positions count from 1 as well: the
  // peak at x = 6 is the seventh point.
  ASSERT_EQ(c.FindPeaks(px, py, idx, 4, 2), 2);
  EXPECT_EQ(px[1], 6.0f);
  EXPECT_EQ(py[1], 5.0f);
  EXPECT_EQ(idx[1], 7);
  EXPECT_EQ(px[2], 2.0f);
  EXPECT_EQ(idx[2], 3);
  EXPECT_EQ(c.FindPeaks(px, py, nullptr, 1, 2), 1);
  EXPECT_EQ(c.FindPeaks(px, py, idx, 0, 2), 0);
  // Ends can never be peaks; a flat top is none; equal heights keep their order.
  CCurve e = Curve({0, 1, 2, 3, 4, 5, 6, 7}, {9, 1, 4, 4, 1, 3, 1, 9});
  ASSERT_EQ(e.FindPeaks(px, py, idx, 4, 1), 1);
  EXPECT_EQ(idx[1], 6);
  CCurve t = Curve({0, 1, 2, 3, 4}, {0, 2, 0, 2, 0});
  ASSERT_EQ(t.FindPeaks(px, py, idx, 4, 1), 2);
  EXPECT_EQ(idx[1], 2);
  EXPECT_EQ(idx[2], 4);
}

TEST_F(CurveTest, LinearExtrapolationUsesTheSegmentAroundTheNearestPoint) {
  CCurve c = Curve({0, 1, 2, 4}, {1, 3, 5, 9});  // y = 2x + 1
  for (float x : {-2.0f, -0.25f, 0.0f, 0.4f, 1.6f, 2.0f, 3.9f, 7.0f})
    EXPECT_FLOAT_EQ(c.LinearExtrapolate(x), 2 * x + 1) << x;
  CCurve kink = Curve({0, 1, 2}, {0, 1, 0});
  EXPECT_FLOAT_EQ(kink.LinearExtrapolate(0.75f), 0.75f);  // nearest 1 lies above: (0, 1)
  EXPECT_FLOAT_EQ(kink.LinearExtrapolate(1.25f), 0.75f);  // nearest 1 lies below: (1, 2)
  // Beyond the last point there is no segment to the right, so the one from (1, 1) to (2, 0) is
  // extended with its slope of -1.
  EXPECT_FLOAT_EQ(kink.LinearExtrapolate(3), -1.0f);
}

TEST_F(CurveTest, SortIsStableByX) {
  // Two points share x = 1; their y values 10 and 11 must stay in this order.
  CCurve c = Curve({3, 1, 2, 1}, {30, 10, 20, 11});
  c.Sort();
  EXPECT_EQ(Xs(c), (std::vector<float>{1, 1, 2, 3}));
  EXPECT_EQ(Ys(c), (std::vector<float>{10, 11, 20, 30}));
}

TEST_F(CurveTest, CopiesOwnTheirValuesAndViewsStayTheCallers) {
  CVector x(2, 1), y(2, 1);
  x.pData[1] = 1;
  y.pData[1] = 7;
  {
    CCurve view(&x, &y);
    EXPECT_EQ(view.IsVectorOwner, 0);
    // Copying a view yields an owner with vectors of its own, so the copy does not depend on the
    // caller's `x` and `y`.
    CCurve copy = view;
    EXPECT_EQ(copy.IsVectorOwner, 1);
    EXPECT_NE(copy.X, &x);
    CCurve assigned;
    assigned = copy;
    EXPECT_EQ(Ys(assigned), (std::vector<float>{0, 7}));
  }  // no vector is deleted twice, none of the caller's at all (the sanitizer build checks)
  EXPECT_EQ(y.pData[1], 7.0f);
  float a[4] = {0, 1, 2, 3}, b[4] = {0, 10, 20, 30};
  // The last two arguments are the start positions in the two arrays: two points from a[1] and
  // b[2] on.
  CCurve fromArrays(a, b, 2, 1, 2);
  EXPECT_EQ(Xs(fromArrays), (std::vector<float>{1, 2}));
  EXPECT_EQ(Ys(fromArrays), (std::vector<float>{20, 30}));
}

TEST_F(CurveTest, TwoColumnFilesRoundTrip) {
  std::string path = dir.File("curve.dat");
  // These values are exact in the seven digits written, which is why the comparison after reading
  // can demand equality; an arbitrary float may need nine.
  CCurve c = Curve({0.5f, 1.25f, -3}, {1e-5f, 2e6f, 0});
  ASSERT_TRUE(c.WriteToFile(path.c_str()));
  EXPECT_EQ(testing_support::ReadFile(path),
            "5.000000e-01 1.000000e-05\n1.250000e+00 2.000000e+06\n-3.000000e+00 0.000000e+00\n");
  CCurve back;
  ASSERT_TRUE(back.ReadDataFromFile(path.c_str(), 1, 2));
  EXPECT_EQ(back.IsVectorOwner, 1);
  EXPECT_EQ(Xs(back), Xs(c));
  EXPECT_EQ(Ys(back), Ys(c));

  // The arrays count from 1, so element 0 does not appear in the file, and the earlier content of
  // the same path is replaced.
  float x[3] = {0, 1.5f, 2}, y[3] = {0, -1, 0.25f};
  ASSERT_TRUE(O1VecSaveXY(path.c_str(), 2, x, y));
  EXPECT_EQ(testing_support::ReadFile(path), "1.500000 -1.000000\n2.000000 0.250000\n");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CurveTest, ColumnsAreSeparatedByBlanksSemicolonsOrCommas) {
  struct Case {
    const char* text;
    int xcol, ycol;
    std::vector<float> x, y;
  };
  // A row may mix separators, and whatever follows the last wanted column is ignored, even text.
  for (const Case& k : {
           Case{"1;2;3;4\n5;6;7;8\n", 2, 4, {2, 6}, {4, 8}},
           Case{"1 2 3 4\n5 6 7 8\n", 2, 4, {2, 6}, {4, 8}},
           Case{"1, 2,3\t4 tail text\n", 2, 4, {2}, {4}},
           Case{"1 2 3\n4 5 6\n", 2, 2, {2, 5}, {3, 6}},  // ycol <= xcol: the next column
           Case{"1 2\n3 4\n\n\n", 1, 2, {1, 3}, {2, 4}},  // empty lines at the end
       }) {
    SCOPED_TRACE(k.text);
    std::string path = dir.Write("table.txt", k.text);
    CCurve c;
    ASSERT_TRUE(c.ReadDataFromFile(path.c_str(), k.xcol, k.ycol));
    EXPECT_EQ(Xs(c), k.x);
    EXPECT_EQ(Ys(c), k.y);
  }
}

TEST_F(CurveTest, AveragingReadsRunsOfLines) {
  std::string path = dir.Write("seven.txt", "1 10\n2 20\n3 30\n4 40\n5 50\n6 60\n7 70\n");
  CCurve c;
  // Runs of three lines average to (2, 20) and (5, 50); the seventh line forms a shorter run and
  // is divided by its own count, giving (7, 70).
  ASSERT_TRUE(c.ReadAndAverageDataFromFile(path.c_str(), 1, 2, 3));
  EXPECT_EQ(Xs(c), (std::vector<float>{2, 5, 7}));
  EXPECT_EQ(Ys(c), (std::vector<float>{20, 50, 70}));
}

TEST_F(CurveTest, BadTablesLeaveTheCurveAsItWas) {
  std::string missing = dir.File("missing.dat");
  // In turn: a heading line, a row lacking its second column, an empty file, and a bad number
  // between good rows. None may yield a partial curve, so both the vector pointer and the values
  // are compared afterwards.
  for (const char* text : {"x y\n1 2\n", "1 2\n3\n", "", "1 2\nabc 4\n5 6\n"}) {
    SCOPED_TRACE(text);
    CCurve c = Curve({1}, {2});
    CVector* x = c.X;
    std::string path = dir.Write("bad.txt", text);
    EXPECT_FALSE(c.ReadDataFromFile(path.c_str(), 1, 2));
    EXPECT_EQ(c.X, x);
    EXPECT_EQ(Ys(c), std::vector<float>{2});
  }
  // Malformed content is reported through the return value alone; a file that cannot be opened
  // also produces a message, as checked next.
  EXPECT_TRUE(Messages().empty());
  CCurve c = Curve({1}, {2});
  EXPECT_FALSE(c.ReadDataFromFile(missing.c_str(), 1, 2));
  EXPECT_FALSE(c.WriteToFile(dir.File("no/dir/c.dat").c_str()));
  EXPECT_EQ(Xs(c), std::vector<float>{1});
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "\n\aAttention: could not open " + missing,
                            "\n\aAttention: could not open " + dir.File("no/dir/c.dat"),
                        }));
}

}  // namespace
