// The clipboard table writers: rows, columns, zero filling of shorter series, the exclusion mask,
// the number format and a large table, each checked against text typed from the table layout.
#include <string>
#include <vector>

#include "shell/clipboard_tables.h"
#include "support/testing.h"

namespace {

// 1-based series held by the test: rows[k] is series k (k = 1..n), entry 0 unused.
struct Series {
  std::vector<std::vector<float>> data;
  std::vector<float*> rows;
  explicit Series(const std::vector<std::vector<float>>& values) : data(values) {
    rows.push_back(nullptr);
    for (auto& v : data) {
      v.insert(v.begin(), 0.0f);
      rows.push_back(v.data());
    }
  }
  float** get() { return rows.data(); }
};

std::vector<int> OneBased(const std::vector<int>& v) {
  std::vector<int> r{0};
  r.insert(r.end(), v.begin(), v.end());
  return r;
}

class ClipboardTablesTest : public testing_support::VelcaroTest {};

// Two scans with 3 and 5 points in their limits: five rows, the first scan's last two rows zero.
TEST_F(ClipboardTablesTest, ShorterScanIsFilledWithZeros) {
  Series r({{6.0f, 6.1f, 6.2f, 6.3f}, {6.0f, 6.1f, 6.2f, 6.3f, 6.4f, 6.5f}});
  Series v({{0.1f, 0.2f, 0.3f, 0.4f}, {1, 2, 3, 4, 5, 6}});
  const std::vector<int> left = OneBased({2, 1}), right = OneBased({4, 5});
  const std::string expected =
      "6.1\t0.2\t6\t1\n"
      "6.2\t0.3\t6.1\t2\n"
      "6.3\t0.4\t6.2\t3\n"
      "0\t0\t6.3\t4\n"
      "0\t0\t6.4\t5\n";
  EXPECT_EQ(MultiXTableText(r.get(), v.get(), left.data(), right.data(), 2), expected);
  MultiXTableToClipboard(r.get(), v.get(), left.data(), right.data(), 2);
  EXPECT_EQ(ui().ClipboardText(), expected);
  // Common limits: both series from point 2 to 3.
  EXPECT_EQ(MultiXTableText(r.get(), v.get(), 2, 3, 2), "6.1\t0.2\t6.1\t2\n6.2\t0.3\t6.2\t3\n");
}

// A three-component isotherm table whose second file is two points shorter: its four columns
// end as zeros; one excluded point of the first file drops its row.
TEST_F(ClipboardTablesTest, IsothermColumnsShorterFileAndExcludedPoint) {
  Series a({{1, 2, 3, 4}, {5, 6}});
  Series b({{10, 20, 30, 40}, {50, 60}});
  Series c({{100, 200, 300, 400}, {500, 600}});
  Series z({{0.5f, 0.6f, 0.7f, 0.8f}, {0.9f, 1.0f}});
  const std::vector<int> left = OneBased({1, 1}), right = OneBased({4, 2});
  EXPECT_EQ(MultiXYZTableText(a.get(), b.get(), c.get(), z.get(), left.data(), right.data(), 2,
                              nullptr, 0),
            "1\t10\t100\t0.5\t5\t50\t500\t0.9\n"
            "2\t20\t200\t0.6\t6\t60\t600\t1\n"
            "3\t30\t300\t0.7\t0\t0\t0\t0\n"
            "4\t40\t400\t0.8\t0\t0\t0\t0\n");
  const std::vector<int> mask = OneBased({1, 0, 1, 1});
  EXPECT_EQ(MultiXYTableText(a.get(), b.get(), z.get(), left.data(), right.data(), 2,
                             mask.data(), 4),
            "1\t10\t0.5\t5\t50\t0.9\n"
            "3\t30\t0.7\t0\t0\t0\n"
            "4\t40\t0.8\t0\t0\t0\n");
}

// The mask covers the points of data set 1; a longer set's rows past its end count as used.
TEST_F(ClipboardTablesTest, RowsPastTheMaskCountAsUsed) {
  Series x({{1, 2}, {1, 2, 3, 4}});
  Series y({{5, 6}, {7, 8, 9, 10}});
  Series z({{0, 0}, {1, 1, 1, 1}});
  const std::vector<int> right = OneBased({2, 4});
  const std::vector<int> mask = OneBased({0, 1});
  EXPECT_EQ(MultiXY1TableText(x.get(), y.get(), z.get(), 1, right.data(), 2, mask.data(), 2),
            "2\t6\t0\t2\t8\t1\n"
            "0\t0\t0\t3\t9\t1\n"
            "0\t0\t0\t4\t10\t1\n");
  Series d({{1, 2}, {3, 4, 5, 6}});
  EXPECT_EQ(MultiXYZ1TableText(x.get(), y.get(), z.get(), d.get(), 1, right.data(), 2,
                               mask.data(), 2),
            "2\t6\t0\t2\t2\t8\t1\t4\n"
            "0\t0\t0\t0\t3\t9\t1\t5\n"
            "0\t0\t0\t0\t4\t10\t1\t6\n");
}

TEST_F(ClipboardTablesTest, SingleXWritesOneXColumnThenEachSeries) {
  std::vector<float> xs{0, 1, 2, 3};
  Series y({{10, 11, 12}, {20, 21, 22}, {30, 31, 32}});
  EXPECT_EQ(SingleXTableText(xs.data(), y.get(), 1, 3, 3, nullptr, 0),
            "1\t10\t20\t30\n2\t11\t21\t31\n3\t12\t22\t32\n");
  const std::vector<int> mask = OneBased({1, 1, 0});
  EXPECT_EQ(SingleXTableText(xs.data(), y.get(), 2, 3, 1, mask.data(), 3), "2\t11\n");
}

// Six significant digits, general notation, as an output stream writes a float.
TEST_F(ClipboardTablesTest, NumbersAsAStreamWritesFloats) {
  const struct {
    float v;
    const char* text;
  } cases[] = {{0.0001f, "0.0001"},       {1e-05f, "1e-05"},     {123456.7f, "123457"},
               {1.2345678e8f, "1.23457e+08"}, {-2.5f, "-2.5"},     {0.0f, "0"},
               {6.2f, "6.2"},             {1e6f, "1e+06"}};
  for (const auto& c : cases) EXPECT_EQ(ClipboardNumber(c.v), c.text) << c.text;
}

// A 100-scan by 1000-point table reaches the clipboard whole.
TEST_F(ClipboardTablesTest, LargeTableArrivesWhole) {
  constexpr int kScans = 100, kPoints = 1000;
  std::vector<std::vector<float>> rv(kScans), vv(kScans);
  for (int k = 0; k < kScans; ++k)
    for (int i = 1; i <= kPoints; ++i) {
      rv[size_t(k)].push_back(5.9f + 0.001f * float(i));
      vv[size_t(k)].push_back(1.23456789e-3f * float(i + k));
    }
  Series r(rv), v(vv);
  MultiXTableToClipboard(r.get(), v.get(), 1, kPoints, kScans);
  const std::string text = ui().ClipboardText();
  size_t lines = 0, tabs = 0;
  for (char ch : text) {
    lines += ch == '\n';
    tabs += ch == '\t';
  }
  EXPECT_EQ(lines, size_t(kPoints));
  EXPECT_EQ(tabs, size_t(kPoints) * (2 * kScans - 1));
  // The last row ends with the last scan's last point.
  const std::string last = ClipboardNumber(r.rows[kScans][kPoints]) + "\t" +
                           ClipboardNumber(v.rows[kScans][kPoints]) + "\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

}  // namespace
