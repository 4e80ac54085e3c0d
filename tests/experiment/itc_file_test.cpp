// Titration files: the fixture files as a table (expected values read off the files by eye, the
// instrument export's heats worked out by hand), the row and injection caps, the confidence-limit
// companion and the writer's round trip.
#include "experiment/itc_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "experiment/state.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using testing_support::FixturePath;

enum class Reader { Export, Table, Kestin };

// One read; frees what the reader handed over.
struct Titration {
  int ok = 0, n = -1;
  float *x = nullptr, *y = nullptr, *v = nullptr, *Xt = nullptr, *Mt = nullptr, *q = nullptr;
  float V0 = 0;
  int m = -1;
  int* samples = nullptr;
  float*** thermogram = nullptr;
  Titration() = default;
  Titration(const Titration&) = delete;
  Titration& operator=(const Titration&) = delete;
  ~Titration() {
    for (float* p : {x, y, v, Xt, Mt, q}) free_vector(p, 1, 1);
    FreeThermogram(m, samples, thermogram);
  }
  void Read(Reader r, const std::string& path) {
    switch (r) {
      case Reader::Export:
        ok = LoadBindWorksITCFile(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0);
        break;
      case Reader::Table:
        ok = LoadVPITCFileAll(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &q);
        break;
      case Reader::Kestin:
        ok = LoadKESTINITCFile(path.c_str(), &n, &x, &y, &v, &Xt, &Mt, &V0, &q, &m, &samples,
                               &thermogram);
        break;
    }
  }
};

struct FileCase {
  const char* file;
  Reader reader;
  int ok;
  int n;
  bool sim;
  int goodStart;
  float x1, yn, XtLast, MtLast;  // x[1], y[n], Xt[n + 1], Mt[n + 1]
};

class ItcFileTest : public testing_support::VelcaroTest {};

TEST_F(ItcFileTest, FixtureFilesReadAsTheirFormatsSay) {
  const FileCase cases[] = {
      // Table with the writer's closing row: n = rows, final concentrations from the closing row.
      {"itc_table_closing.dat", Reader::Table, 1, 4, false, 1, 0.101f, -800.0f, 50.0f, 95.0f},
      // Without a closing row the last row supplies only the final concentrations.
      {"itc_table_noclosing.dat", Reader::Table, 1, 3, false, 1, 0.101f, -4000.0f, 40.0f, 96.0f},
      // Two marked leading rows stay injections 1 and 2 with heats read as 0.
      {"itc_table_marked.dat", Reader::Table, 1, 6, true, 3, 0.0f, -800.0f, 50.0f, 95.0f},
      // An empty line ends the table.
      {"itc_table_emptyline.dat", Reader::Table, 1, 1, false, 1, 0.101f, -9000.0f, 20.0f, 98.0f},
      // The writer's closing row with a final titrant concentration of 0 reads as written.
      {"itc_table_zeroxt.dat", Reader::Table, 1, 4, false, 1, 0.101f, -800.0f, 0.0f, 95.0f},
      // Other closing rows: tokens reading as 0 are skipped before the two concentrations.
      {"itc_table_legacyclosing.dat", Reader::Table, 1, 4, false, 1, 0.101f, -800.0f, 50.0f, 95.0f},
      // A row after the first that begins with a tab is marked: here the closing row.
      {"itc_table_tabclosing.dat", Reader::Table, 1, 4, false, 1, 0.101f, -800.0f, 50.0f, 95.0f},
      // Without the NDH header the rows start at the first character.
      {"itc_table_noheader.txt", Reader::Table, 1, 4, false, 1, 0.101f, -800.0f, 50.0f, 95.0f},
      // The ".kestin" extension (any case) belongs to the thermogram export.
      {"itc_run.KESTIN", Reader::Table, 0, -1, false, 0, 0, 0, 0, 0},
      {"itc_run.KESTIN", Reader::Kestin, 1, 4, false, 1, 0.101f, -800.0f, 50.0f, 95.0f},
      // Instrument export: line 2 allows 10 lines after line 6 of the 15 present.
      {"itc_export_limitN.itc", Reader::Export, 1, 11, false, 0, 0.36623377f, 0, 0, 0},
      // Five lines after line 6, then "*": n = 6 whatever line 2 says.
      {"itc_export_star.itc", Reader::Export, 1, 6, false, 0, 0.36623377f, 0, 0, 0},
      {"itc_export_zeroS.itc", Reader::Export, 0, -1, false, 0, 0, 0, 0, 0},
      {"itc_export_notbnw.itc", Reader::Export, 0, -1, false, 0, 0, 0, 0, 0},
      {"missing.dat", Reader::Table, 0, -1, false, 0, 0, 0, 0, 0},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.file);
    Titration t;
    t.Read(c.reader, FixturePath(std::string("experiment/") + c.file));
    ASSERT_EQ(t.ok, c.ok);
    EXPECT_EQ(t.n, c.n);
    if (!c.ok) {
      EXPECT_EQ(t.x, nullptr);
      continue;
    }
    EXPECT_FLOAT_EQ(t.x[1], c.x1);
    if (c.reader == Reader::Export) {
      EXPECT_TRUE(bITCWasBindWorksData);
      EXPECT_FLOAT_EQ(t.Xt[1], 500.0f);  // entry 1 carries the syringe concentration
      EXPECT_FLOAT_EQ(t.V0, 1400.0f);
      continue;
    }
    EXPECT_FALSE(bITCWasBindWorksData);
    EXPECT_EQ(bLoadedITCWasSIM, c.sim);
    EXPECT_EQ(iLastLoadedITCGoodDataStart, c.goodStart);
    EXPECT_FLOAT_EQ(t.y[c.n], c.yn);
    EXPECT_FLOAT_EQ(t.Xt[c.n + 1], c.XtLast);
    EXPECT_FLOAT_EQ(t.Mt[c.n + 1], c.MtLast);
    EXPECT_FLOAT_EQ(t.Xt[c.n + 2], 0.0f);
    EXPECT_FLOAT_EQ(t.V0, kItcTableCellVolume);
  }
}

TEST_F(ItcFileTest, TableColumnsMapToTheInjectionTables) {
  Titration t;
  t.Read(Reader::Table, FixturePath("experiment/itc_table_marked.dat"));
  ASSERT_EQ(t.ok, 1);
  ASSERT_EQ(t.n, 6);
  // Marked rows: heats and ratios read as 0, concentrations as written (mM -> µM).
  EXPECT_EQ(t.q[1], 0.0f);
  EXPECT_EQ(t.y[2], 0.0f);
  EXPECT_FLOAT_EQ(t.Xt[2], 5.0f);
  EXPECT_FLOAT_EQ(t.Mt[2], 99.5f);
  EXPECT_FLOAT_EQ(t.q[3], -10.5f);
  EXPECT_FLOAT_EQ(t.v[3], 10.0f);
  EXPECT_FLOAT_EQ(t.Xt[3], 10.0f);
  EXPECT_FLOAT_EQ(t.Mt[3], 99.0f);
  EXPECT_FLOAT_EQ(t.x[4], 0.204f);
  EXPECT_FLOAT_EQ(t.y[4], -8000.0f);
}

TEST_F(ItcFileTest, InstrumentExportHeatsAndConcentrations) {
  Titration t;
  t.Read(Reader::Export, FixturePath("experiment/itc_export_two.itc"));
  ASSERT_EQ(t.ok, 1);
  ASSERT_EQ(t.n, 2);
  // y = (q 1e-6 / 4.187) / (1e-3 S 1e-6 v), S = 0.5 mM, v = 10 µL, q = -2000 and -1800 µJ.
  EXPECT_NEAR(t.y[1], -95533.795080, 0.01);
  EXPECT_NEAR(t.y[2], -85980.415572, 0.01);
  EXPECT_FLOAT_EQ(t.v[1], 10.0f);
  // Xt: 1000 S, then 1000 t; Mt: 1000 C0, then 1000 c w(j-1) / w(j) with w(0) = V0.
  EXPECT_FLOAT_EQ(t.Xt[1], 500.0f);
  EXPECT_FLOAT_EQ(t.Xt[2], 3.6f);
  EXPECT_FLOAT_EQ(t.Xt[3], 7.1f);
  EXPECT_FLOAT_EQ(t.Mt[1], 50.0f);
  EXPECT_FLOAT_EQ(t.Mt[2], 9.829787234f);
  EXPECT_FLOAT_EQ(t.Mt[3], 9.730985915f);
  EXPECT_FLOAT_EQ(t.x[1], 0.366233766f);
  EXPECT_FLOAT_EQ(t.x[2], 0.729628021f);
  EXPECT_EQ(t.q, nullptr);
}

TEST_F(ItcFileTest, KestinThermogramBlocks) {
  Titration t;
  t.Read(Reader::Kestin, FixturePath("experiment/itc_run.KESTIN"));
  ASSERT_EQ(t.ok, 1);
  // Block 3 follows the line beginning with "E", which ends the thermogram.
  ASSERT_EQ(t.m, 2);
  EXPECT_EQ(t.samples[1], 3);
  EXPECT_EQ(t.samples[2], 2);
  EXPECT_FLOAT_EQ(t.thermogram[1][1][3], 4.0f);
  EXPECT_FLOAT_EQ(t.thermogram[1][2][3], 0.15f);
  EXPECT_FLOAT_EQ(t.thermogram[2][2][2], 0.07f);
  // A table file without the thermogram marker has no blocks.
  Titration plain;
  plain.Read(Reader::Kestin, FixturePath("experiment/itc_table_closing.dat"));
  ASSERT_EQ(plain.ok, 1);
  EXPECT_EQ(plain.m, 0);
  EXPECT_EQ(plain.thermogram, nullptr);
}

TEST_F(ItcFileTest, RowAndInjectionCaps) {
  testing_support::TempDir dir;
  // 10001 unmarked rows without a closing row: 10000 rows are stored, n = 9999.
  std::string table = std::string(kItcTableHeader) + "\n";
  for (int r = 1; r <= kMaxItcTableRows + 1; ++r) table += "-1.0\t5.00\t0.010000\t0.100000\t0.1\t-100.0\n";
  Titration t;
  t.Read(Reader::Table, dir.Write("big.dat", table));
  ASSERT_EQ(t.ok, 1);
  EXPECT_EQ(t.n, kMaxItcTableRows - 1);
  // An export announcing 5000 injections stores at most 1000.
  std::string exportText = "BNW\n5000\n0.5\n0.05\n1400\n0.0099 0.0036 10 1410 -2000\n";
  for (int j = 0; j < 1500; ++j) exportText += "0.0099 0.0036 10 1410 -2000\n";
  Titration e;
  e.Read(Reader::Export, dir.Write("big.itc", exportText));
  ASSERT_EQ(e.ok, 1);
  EXPECT_EQ(e.n, kMaxItcExportInjections);
  // Empty files are refused by every reader.
  const std::string empty = dir.Write("empty.dat", "");
  for (Reader r : {Reader::Export, Reader::Table, Reader::Kestin}) {
    Titration z;
    z.Read(r, empty);
    EXPECT_EQ(z.ok, 0);
  }
}

TEST_F(ItcFileTest, ConfidenceCompanion) {
  float *lower = nullptr, *upper = nullptr;
  ASSERT_TRUE(ReadITCErrorFile(FixturePath("experiment/itc_companion_swapped.error-dat").c_str(), 4,
                               &lower, &upper));
  EXPECT_FLOAT_EQ(lower[1], -9100.0f);
  EXPECT_FLOAT_EQ(upper[1], -8900.0f);
  EXPECT_FLOAT_EQ(lower[4], -900.0f);
  EXPECT_FLOAT_EQ(upper[4], -700.0f);
  free_vector(lower, 1, 4);
  free_vector(upper, 1, 4);
  // One line short of the points, or one too many: refused, nothing stored.
  lower = upper = nullptr;
  EXPECT_FALSE(ReadITCErrorFile(FixturePath("experiment/itc_companion_short.error-dat").c_str(), 4,
                                &lower, &upper));
  EXPECT_FALSE(ReadITCErrorFile(FixturePath("experiment/itc_companion_swapped.error-dat").c_str(), 3,
                                &lower, &upper));
  EXPECT_EQ(lower, nullptr);
  EXPECT_EQ(upper, nullptr);
  // A line of two zeros ends the companion.
  testing_support::TempDir dir;
  EXPECT_FALSE(ReadITCErrorFile(dir.Write("z.error-dat", "1 2\n0 0\n3 4\n").c_str(), 3, &lower, &upper));
}

TEST_F(ItcFileTest, WrittenTableReadsBackAsWritten) {
  testing_support::TempDir dir;
  const int n = 3;
  float x[] = {0, 0.25f, 0.5f, 0.75f};
  float y[] = {0, -9000.5f, -6000.25f, -1000.125f};
  float v[] = {0, 2.0f, 10.5f, 10.25f};
  // The final titrant concentration 0 once misread the cell concentration as titrant.
  for (float finalXt : {123.0f, 0.0f}) {
    SCOPED_TRACE(finalXt);
    float Xt[] = {0, 0.0f, 12.5f, 25.0f, finalXt};
    float Mt[] = {0, 100.0f, 99.0f, 98.0f, 97.0f};
    const std::string path = dir.File("round.dat");
    ASSERT_EQ(WriteITCDatFile(path.c_str(), n, x, y, v, Xt, Mt), 1);
    Titration t;
    t.Read(Reader::Table, path);
    ASSERT_EQ(t.ok, 1);
    ASSERT_EQ(t.n, n);
    for (int j = 1; j <= n; ++j) {
      EXPECT_FLOAT_EQ(t.x[j], x[j]);
      EXPECT_FLOAT_EQ(t.y[j], y[j]);
      EXPECT_FLOAT_EQ(t.v[j], v[j]);
      EXPECT_FLOAT_EQ(t.q[j], 0.0f);
    }
    for (int j = 1; j <= n + 1; ++j) {
      EXPECT_FLOAT_EQ(t.Xt[j], Xt[j]);
      EXPECT_FLOAT_EQ(t.Mt[j], Mt[j]);
    }
  }
  // The overloads with heats, and with excluded injections marked (the first, and one after the
  // data began), read back the same tables; the marked ones as a leading marked row and as an
  // excluded injection.
  float q[] = {0, -12.5f, -8.25f, -1.5f};
  float Xt[] = {0, 0.0f, 12.5f, 25.0f, 37.5f};
  float Mt[] = {0, 100.0f, 99.0f, 98.0f, 97.0f};
  const bool excluded[] = {false, true, false, true};
  for (const bool* marks : {static_cast<const bool*>(nullptr), excluded}) {
    SCOPED_TRACE(marks ? "marked" : "heats");
    const std::string path = dir.File("heats.dat");
    ASSERT_EQ(marks ? WriteITCDatFile(path.c_str(), n, x, y, v, Xt, Mt, q, marks)
                    : WriteITCDatFile(path.c_str(), n, x, y, v, Xt, Mt, q),
              1);
    Titration h;
    h.Read(Reader::Table, path);
    ASSERT_EQ(h.ok, 1);
    ASSERT_EQ(h.n, n);
    for (int j = 1; j <= n; ++j) {
      EXPECT_FLOAT_EQ(h.q[j], q[j]);
      EXPECT_FLOAT_EQ(h.y[j], y[j]);
    }
    EXPECT_FLOAT_EQ(h.Xt[4], 37.5f);
    EXPECT_FLOAT_EQ(h.Mt[4], 97.0f);
    EXPECT_EQ(bLoadedITCWasSIM, marks != nullptr);
    EXPECT_EQ(iLastLoadedITCGoodDataStart, marks ? 2 : 1);
    EXPECT_EQ(viLastLoadedITCExcludedInjections, marks ? std::vector<int>{3} : std::vector<int>{});
  }
  // n = 0: the header and the closing row only.
  const std::string empty = dir.File("empty.dat");
  ASSERT_EQ(WriteITCDatFile(empty.c_str(), 0, x, y, v, Xt, Mt), 1);
  EXPECT_EQ(testing_support::ReadFile(empty), "DH\tINJV\tXt\tMt\tXMt\tNDH\n--\t0.00000\t0.10000\t-\t-");
}

TEST_F(ItcFileTest, WriterReportsAFileItCannotCreate) {
  float a[] = {0, 1, 2};
  const std::string path = "/nonexistent-folder/run.dat";
  EXPECT_EQ(WriteITCDatFile(path.c_str(), 1, a, a, a, a, a), 0);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\n\aAttention: could not open " + path);
}

}  // namespace
