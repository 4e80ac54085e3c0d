// Instrument export converters: the unit conversions as a table over the fixture exports (each
// output read back with the correlation-file reader), the channel caps, the multi-measurement
// file names and the refusal of malformed inputs.
#include "experiment/dls_converters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "experiment/dls_file.h"
#include "experiment/state.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using testing_support::FixturePath;

// Runs each converter on an instrument export and checks the correlation file it writes. Output
// reads that file back through LoadDLSFile, so the unit checks cover the converter and the reader
// together, while a few tests compare the raw text or only ask whether a file exists. Converters
// of several measurements take just the directory from the output path and write numbered files
// there, some with an average. They share the global bDontLog, which has to be off again after
// success and refusal alike.
std::string Fixture(const char* name) { return FixturePath(std::string("experiment/") + name); }

// A converted file read back in the intensity form, lag times in s.
struct Output {
  int ok = 0, n = 0;
  DLSPARAMETER h{};
  std::vector<double> lag, value;
  explicit Output(const std::string& path) {
    float *x = nullptr, *y = nullptr;
    // The final true asks for the intensity form, so the values stay g(2) - 1 and are not turned
    // into their square roots.
    ok = LoadDLSFile(path.c_str(), &h, &n, &x, &y, true);
    for (int j = 1; j <= n; ++j) {
      // The reader returns decimal logarithms of the lag times; -6 becomes 1e-6 s again. The
      // logarithm is a float, so the result is close but not exact, which the tolerances allow
      // for.
      lag.push_back(std::pow(10.0, x[j]));
      value.push_back(y[j]);
    }
    // The reader hands its two arrays over to the caller, so they are released here once the
    // points are in the zero-based vectors.
    free_vector(x, 1, 1);
    free_vector(y, 1, 1);
  }
};

class DlsConvertersTest : public testing_support::VelcaroTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so fixed names such as average.dlsdat
  // cannot clash between tests.
  testing_support::TempDir dir;
  std::string Out(const char* name) const { return dir.File(name); }
};

TEST_F(DlsConvertersTest, UnitsOfEveryExport) {
  ASSERT_TRUE(MakeDLSFilesPhotoCor(Fixture("dlsconv_photocor.txt").c_str(), Out("pc.dlsdat").c_str()));
  ASSERT_TRUE(MakeALVFile(Fixture("dlsconv_alv.txt").c_str(), Out("alv.dlsdat").c_str()));
  ASSERT_TRUE(MakeBrookhavenFile(Fixture("dlsconv_bh.txt").c_str(), Out("bh.dlsdat").c_str()));
  // The refractive index, viscosity, wavelength, angle and temperature are passed in as arguments
  // here, unlike for the three converters above.
  ASSERT_TRUE(MakeDLSFilesDynamicsV6(Fixture("dlsconv_v6.txt").c_str(), Out("v6.dlsdat").c_str(),
                                     1.33f, 0.01f, 6.328e-7f, 90, 20));
  // Returns a count instead of a bool, and the curve checked below is read from average.dlsdat,
  // not from x.dlsdat.
  ASSERT_EQ(MakeDLSFiles2638(Fixture("dlsconv_2638.txt").c_str(), Out("x.dlsdat").c_str(), "", 1.33f,
                             0.01f, 2, false),
            2);
  EXPECT_FALSE(bDontLog);  // switched off again after the writes
  const Output pc(Out("pc.dlsdat")), alv(Out("alv.dlsdat")), bh(Out("bh.dlsdat")),
      v6(Out("v6.dlsdat")), avg(Out("average.dlsdat"));
  // Stops the test if a file did not load, before the table below indexes into its vectors.
  for (const Output* o : {&pc, &alv, &bh, &v6, &avg}) ASSERT_EQ(o->ok, 1);
  struct UnitCase {
    const char* what;
    double got, want, tolerance;
  };
  // The tolerances are absolute and scaled to each quantity. Worked values: 0.89 cP is 0.0089
  // poise, 298.15 K is 25 °C, 6328 Å is 6.328e-7 m, 15 kHz is 15000 counts per second, and
  // 01:02:03 is 3600 + 120 + 3 = 3723 s.
  const UnitCase cases[] = {
      // µs -> s
      {"Dynamics lag us", v6.lag[0], 1e-6, 1e-11},
      {"Brookhaven lag us", bh.lag[2], 4e-6, 1e-11},
      // ms -> s
      {"ALV lag ms", alv.lag[0], 1.25e-4, 1e-9},
      // sample time x ARG
      {"PhotoCor lag", pc.lag[0], 1e-6, 1e-11},
      // cP -> poise
      {"PhotoCor cP", pc.h.SolventViscosity, 0.0089, 1e-8},
      {"ALV cP", alv.h.SolventViscosity, 0.0089, 1e-8},
      {"Brookhaven cP", bh.h.SolventViscosity, 0.0089, 1e-8},
      // K -> °C
      {"ALV K", alv.h.Temperature, 25.0, 1e-4},
      {"Brookhaven K", bh.h.Temperature, 25.0, 1e-4},
      // nm -> m
      {"PhotoCor nm", pc.h.Wavelength, 6.328e-7, 1e-12},
      {"ALV nm", alv.h.Wavelength, 6.328e-7, 1e-12},
      {"Brookhaven nm", bh.h.Wavelength, 6.328e-7, 1e-12},
      // Å -> m
      {"2638 A", avg.h.Wavelength, 6.328e-7, 1e-12},
      // kHz -> counts per second
      {"ALV kHz", alv.h.CountRate, 15000.0, 1e-2},
      // the rest of the headers
      {"ALV hh:mm:ss", alv.h.ElapsedSeconds, 3723.0, 0},
      {"ALV index", alv.h.SolventRefractiveIndex, 1.332, 1e-6},
      {"PhotoCor count rate", pc.h.CountRate, 15000.0, 1e-2},
      {"PhotoCor elapsed", pc.h.ElapsedSeconds, 1.0, 0},
      {"Brookhaven count rate", bh.h.CountRate, 5000.0, 1e-3},
      {"Brookhaven angle", bh.h.ScatteringAngle, 90.0, 0},
      {"2638 mean temperature", avg.h.Temperature, 21.0, 1e-5},
      {"2638 mean elapsed", avg.h.ElapsedSeconds, 200.0, 0},
      {"2638 mean count rate", avg.h.CountRate, 2000.0, 1e-3},
      {"Dynamics count rate", v6.h.CountRate, 1.0, 0},
      // values: g(2) - 1 from g(2), raw / baseline - 1, or as given
      {"Dynamics g2", v6.value[1], 0.3, 1e-6},
      {"Brookhaven raw / baseline", bh.value[0], 0.5, 1e-6},
      {"ALV g2-1", alv.value[1], 0.6, 1e-6},
      {"PhotoCor ACF", pc.value[2], 0.3, 1e-6},
      {"2638 average column", avg.value[1], 0.4, 1e-6},
  };
  for (const UnitCase& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
  // Brookhaven's comment comes from the four lines after the table.
  const std::string text = testing_support::ReadFile(Out("bh.dlsdat"));
  // Compared in the raw text because LoadDLSFile keeps only the comment before the first hyphen,
  // which would cut this one inside the date.
  EXPECT_EQ(text.substr(0, text.find('\n')), "sample: lysozyme, operator: me, 2020-01-02, 10:00");
}

TEST_F(DlsConvertersTest, TwoColumnTables) {
  // The arguments after the two paths begin with the factor from the table's time unit to seconds,
  // the baseline 2000, the temperature and the elapsed time.
  ASSERT_TRUE(Make2colDLSFile(Fixture("dlsconv_2col.txt").c_str(), Out("two.dlsdat").c_str(), 1e-6f,
                              2000, 20, 15.9f, 1000, 1.33f, 0.01f, 90, 6.328e-7f));
  const Output two(Out("two.dlsdat"));
  ASSERT_EQ(two.n, 2);
  // Sorted by lag time; raw 2400 over baseline 2000 gives 0.2.
  EXPECT_NEAR(two.lag[0], 0.5e-6, 1e-12);
  EXPECT_NEAR(two.value[0], 0.1, 1e-6);
  EXPECT_NEAR(two.value[1], 0.2, 1e-6);
  // The elapsed time 15.9 is stored as whole seconds, cut and not rounded.
  EXPECT_DOUBLE_EQ(two.h.ElapsedSeconds, 15.0);
  // This variant takes no baseline, as its input counts as g(2) - 1 already; only its success is
  // checked.
  ASSERT_TRUE(Make2colDLSFileg2m1(Fixture("dlsconv_2col.txt").c_str(), Out("g.dlsdat").c_str(), 20, 0,
                                  1000, 1.33f, 0.01f, 90, 6.328e-7f));
  // The baseline is a divisor, so 0 has to be refused, and before an output file is created.
  EXPECT_FALSE(Make2colDLSFile(Fixture("dlsconv_2col.txt").c_str(), Out("zero.dlsdat").c_str(), 1e-6f,
                               0, 20, 0, 1000, 1.33f, 0.01f, 90, 6.328e-7f));
  EXPECT_FALSE(std::filesystem::exists(Out("zero.dlsdat")));
}

TEST_F(DlsConvertersTest, CommaAndBlankSeparatedDynamicsExports) {
  ASSERT_TRUE(MakeDLSFilesDynamicsV7(Fixture("dlsconv_v7.txt").c_str(), Out("v7.dlsdat").c_str(), 1.33f,
                                     0.01f, 6.328e-7f, 90, 20));
  ASSERT_TRUE(MakeDLSFilesDynamicsV6(Fixture("dlsconv_v6.txt").c_str(), Out("v6.dlsdat").c_str(), 1.33f,
                                     0.01f, 6.328e-7f, 90, 20));
  // The two exports describe the same measurement, so the converted files must agree byte for
  // byte. The V6 converter must then refuse the V7 layout instead of misreading it.
  EXPECT_EQ(testing_support::ReadFile(Out("v7.dlsdat")), testing_support::ReadFile(Out("v6.dlsdat")));
  EXPECT_FALSE(MakeDLSFilesDynamicsV6(Fixture("dlsconv_v7.txt").c_str(), Out("v6c.dlsdat").c_str(),
                                      1.33f, 0.01f, 6.328e-7f, 90, 20));
}

TEST_F(DlsConvertersTest, ThousandChannelCaps) {
  // One table exactly at the cap and one a single line over it. Both must give maxnchannels
  // points: here the surplus line is dropped, whereas the PhotoCor converter refuses such a file.
  for (int lines : {1000, 1001}) {
    SCOPED_TRACE(lines);
    std::string dynamics = "export\nTime Coef\n", alv = "x\nTime :\t\"00:00:10\"\n"
        "Temperature [K] :\t293.15\nViscosity [cp] :\t1\nRefractive Index:\t1.33\n"
        "Wavelength [nm] :\t632.8\nAngle [deg] :\t90\nMeanCR0 [kHz] :\t1\n\"Correlation\"\n";
    for (int j = 1; j <= lines; ++j) {
      dynamics += std::to_string(j) + " 1.5\n";
      alv += std::to_string(j) + "\t0.5\n";
    }
    // The appended line end leaves a blank line after the table. For ALV it matters, since a table
    // running to the end of the file is among the refused inputs.
    ASSERT_TRUE(MakeDLSFilesDynamicsV6(dir.Write("d.txt", dynamics + "\n").c_str(),
                                       Out("d.dlsdat").c_str(), 1, 1, 1, 1, 1));
    EXPECT_EQ(Output(Out("d.dlsdat")).n, maxnchannels);
    ASSERT_TRUE(MakeALVFile(dir.Write("a.txt", alv + "\n").c_str(), Out("a.dlsdat").c_str()));
    EXPECT_EQ(Output(Out("a.dlsdat")).n, maxnchannels);
  }
}

TEST_F(DlsConvertersTest, MultiMeasurementNames) {
  // The last argument is the number of measurements. The file name in the output path goes unused,
  // so ignored.xyz must not appear.
  ASSERT_TRUE(MakeDLSFilesDynamicsV4(Fixture("dlsconv_v4.txt").c_str(), Out("ignored.xyz").c_str(), 1.33f,
                                     0.01f, 6.328e-7f, 90, 20, 3));
  for (const char* name : {"00001.dlsdat", "00002.dlsdat", "00003.dlsdat", "average.dlsdat"})
    EXPECT_TRUE(std::filesystem::exists(Out(name))) << name;
  EXPECT_FALSE(std::filesystem::exists(Out("ignored.xyz")));
  const Output second(Out("00002.dlsdat")), average(Out("average.dlsdat"));
  EXPECT_DOUBLE_EQ(second.h.ElapsedSeconds, 2.0);
  EXPECT_NEAR(second.value[0], 0.7, 1e-6);
  EXPECT_NEAR(average.value[0], 0.5, 1e-6);  // mean of 0.5, 0.7, 0.3
  EXPECT_NEAR(average.lag[2], 4.0, 1e-5);    // V4 takes the lag times as they stand
  EXPECT_DOUBLE_EQ(average.h.ElapsedSeconds, 0.0);

  // A second directory is needed because the V4 run has already left numbered files and an
  // average.dlsdat in the first, which would spoil the checks below, above all the one that no
  // average is written.
  testing_support::TempDir other;
  const std::string out = other.File("run.dlsdat");
  EXPECT_EQ(MakeDLSFiles(Fixture("dlsconv_sos17.txt").c_str(), out.c_str(), "unused", 1.33f, 0.01f, 3,
                         90, 6.328e-7f),
            2);
  const Output m2(other.File("00002.dlsdat"));
  EXPECT_FLOAT_EQ(m2.h.Temperature, 26.0f);
  EXPECT_DOUBLE_EQ(m2.h.ElapsedSeconds, 200.0);
  EXPECT_FLOAT_EQ(m2.h.CountRate, 6000.0f);
  EXPECT_FALSE(std::filesystem::exists(other.File("average.dlsdat")));
}

TEST_F(DlsConvertersTest, MalformedInputsAreRefused) {
  struct Refusal {
    const char* what;
    // Wrapping each call hides the differing signatures. Converters that return a count are
    // compared with 0, so that a count of 0 reads as a refusal.
    std::function<bool()> convert;
  };
  // All cases share this path, and it must not exist after any of them: a refusal may not leave a
  // partial file behind.
  const std::string out = Out("refused.dlsdat");
  const Refusal cases[] = {
      {"missing keyword", [&] { return MakeDLSFilesPhotoCor(Fixture("dlsconv_photocor_nosample.txt").c_str(), out.c_str()); }},
      {"PhotoCor above 1000 channels", [&] { return MakeDLSFilesPhotoCor(Fixture("dlsconv_photocor_1001.txt").c_str(), out.c_str()); }},
      {"ALV table to the end", [&] { return MakeALVFile(Fixture("dlsconv_alv_noend.txt").c_str(), out.c_str()); }},
      {"ALV without keywords", [&] { return MakeALVFile(Fixture("dlsconv_v6.txt").c_str(), out.c_str()); }},
      {"Brookhaven runs out", [&] { return MakeBrookhavenFile(Fixture("dlsconv_bh_short.txt").c_str(), out.c_str()); }},
      {"Brookhaven of too few tokens", [&] { return MakeBrookhavenFileDOS(Fixture("dlsconv_2col.txt").c_str(), out.c_str()); }},
      {"no SOS", [&] { return MakeDLSFiles(Fixture("dlsconv_v6.txt").c_str(), out.c_str(), "", 1, 1, 3, 90, 1) > 0; }},
      {"no coefficients", [&] { return MakeDLSFiles2638(Fixture("dlsconv_sos17.txt").c_str(), out.c_str(), "", 1, 1, 2, true) > 0; }},
      {"missing input", [&] { return MakeALVFile(Out("none.txt").c_str(), out.c_str()); }},
      {"null output", [&] { return MakeALVFile(Fixture("dlsconv_alv.txt").c_str(), nullptr); }},
  };
  for (const Refusal& r : cases) {
    EXPECT_FALSE(r.convert()) << r.what;
    EXPECT_FALSE(std::filesystem::exists(out)) << r.what;
  }
  // A block missing in the middle: the files before it stay, no average is written.
  EXPECT_FALSE(MakeDLSFilesDynamicsV4(Fixture("dlsconv_v4_gap.txt").c_str(), out.c_str(), 1, 1, 1, 1,
                                      1, 3));
  EXPECT_TRUE(std::filesystem::exists(Out("00001.dlsdat")));
  EXPECT_FALSE(std::filesystem::exists(Out("average.dlsdat")));
  // Failed conversions must reset the flag too. If it stayed on, SaveCurveInDLSFormat would write
  // later curves with their logarithmic x values as they stand, not as lag times.
  EXPECT_FALSE(bDontLog);
}

TEST_F(DlsConvertersTest, BrookhavenDosLayout) {
  ASSERT_TRUE(MakeBrookhavenFileDOS(Fixture("dlsconv_bhdos.txt").c_str(), Out("dos.dlsdat").c_str()));
  const Output dos(Out("dos.dlsdat"));
  // Stops here on a wrong count, so that value[1] below exists.
  ASSERT_EQ(dos.n, 3);
  EXPECT_NEAR(dos.value[1], 0.3, 1e-6);
  // The DOS layout yields an empty comment, unlike the other Brookhaven export, whose comment is
  // joined from four lines.
  EXPECT_STREQ(dos.h.commentline, "");
}

}  // namespace
