// The Ebel plot tried by script as a new user would: command 1020, a parameter changed and
// recalculated, the slider dragged and stepped with the arrows, a click on the plot, the export
// of the curves (the slice shown, its lines on the curve's s, unwritable folders), Escape; and
// the co-sedimentation movie reached from the effective-particle explorer by double click, by
// movie mode and by Yes to the click's question, each played whole or stopped by a key.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "explorer/ebel_figure.h"
#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "plot/screen_button.h"
#include "plot/slice_plot.h"
#include "plot/slider_discrete.h"
#include "plot/winplot.h"
#include "shell/script_driver.h"
#include "slider_script.h"
#include "support/window_test.h"

namespace {

class ExplorerScriptTest : public testing_support::ScriptWindowTest {
 protected:
  static std::string Mid(const CScreenButton& b) {
    return std::to_string((b.xlower + b.xupper) / 2) + " " +
           std::to_string((b.yupper + b.ylower) / 2);
  }
  static std::string EbelAt(float vbar, float B) {
    return std::to_string(pCEbelPlot->pISOPPlot3d->RToX(vbar)) + " " +
           std::to_string(pCEbelPlot->pISOPPlot3d->ODToY(B));
  }
  static std::string TrackAt(float f) { return slider_script::TrackAt(*pCEbelPlot->pSlider, f); }
  std::string Paint(const std::string& name) {
    Run("paint " + Home(name) + "\n");
    return testing_support::ReadFile(Home(name));
  }
  static size_t Count(const std::string& text, const std::string& what) {
    return slider_script::Count(text, what);
  }
};

// s of the sphere (the formula written out) at a point with the defaults.
double SphereS(double vbar, double B, double ff0, bool d2o) {
  const double M = 129056, vP = 0.751, pi = 3.1415927, NA = 6.02214e23;
  const double eta = d2o ? 1.796 : 1.558, rho = d2o ? 1.132 : 1.039;
  const double kP = d2o ? 1.012 : 1.0, kD = d2o ? 1.014 : 1.0;
  const double Mb = M * B * (kD - rho * vbar) + M * (kP - rho * vP);
  const double R = std::cbrt(3 * M * (vP + B * vbar) / (4 * pi * NA));
  return 1e15 * Mb / (6 * pi * NA * eta * ff0 * R);
}

struct ExportLine {
  double vbar, B;
};
// Reads a file of records "%f \t %f\n " and checks the layout on the way.
std::vector<ExportLine> ReadExport(const std::string& path) {
  const std::string text = testing_support::ReadFile(path);
  std::vector<ExportLine> out;
  size_t at = 0;
  while (at < text.size()) {
    if (!out.empty()) {
      EXPECT_EQ(text[at], ' ') << path;
      ++at;
      if (at >= text.size()) break;
    }
    const size_t end = text.find('\n', at);
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    double v = 0, b = 0;
    char rebuilt[64];
    EXPECT_EQ(std::sscanf(line.c_str(), "%lf \t %lf", &v, &b), 2) << line;
    std::snprintf(rebuilt, sizeof rebuilt, "%f \t %f", v, b);
    EXPECT_EQ(line, rebuilt);
    out.push_back({v, b});
    at = end + 1;
  }
  return out;
}

const char* const kFiles[4] = {"EbelPlot_sminH.txt", "EbelPlot_smaxH.txt", "EbelPlot_sminD.txt",
                               "EbelPlot_smaxD.txt"};
const double kLimits[4] = {4.5, 4.7, 2.5, 2.7};

TEST_F(ExplorerScriptTest, EbelPlotByScript) {
  Run("command 1020\n");
  ASSERT_TRUE(pCEbelPlot && pCEbelPlot->bShowPlot && pCEbelPlot->pSlider);
  EXPECT_EQ(pCEbelPlot->nISOPButtons, 19);
  EXPECT_EQ(pCEbelPlot->currentHMetaFilenumber, 11);
  const std::string svg = Paint("ebel.svg");
  // The axes are named.
  EXPECT_EQ(Count(svg, ">" + std::string(kEbelXLabel) + "<"), 1u);
  EXPECT_EQ(Count(svg, ">" + std::string(kEbelYLabel) + "<"), 1u);
  for (const char* colour : {"#96ff96", "#00ff00", "#9696ff", "#0000ff"})
    EXPECT_GE(Count(svg, "stroke=\"" + std::string(colour) + "\""), 1u) << colour;
  EXPECT_GE(Count(svg, "<polygon"), 1u);
  // The legend names the four curves; the filled region gets no legend line, as the curve
  // drawing gives none to a filled polygon.
  for (const char* legend : {">smin (H2O)<", ">smax (H2O)<", ">smin (D2O)<", ">smax (D2O)<"})
    EXPECT_EQ(Count(svg, legend), 1u) << legend;
  EXPECT_EQ(Count(svg, ">possible region<"), 0u);
  for (const char* label : {">smin (H2O) = 4.5<", ">smax (D2O) = 2.7<", ">M (prot) = 129056<",
                            ">MD/M (bound)=1.0140<", ">plot ff0(max) = 2.0<", ">save data<"})
    EXPECT_EQ(Count(svg, label), 1u) << label;

  // A new lower limit in H2O, recalculated.
  Run("answer text 4.4\nanswer yes\nclick " + Mid(*pCEbelPlot->ppISOPButtons[1]) + "\n");
  EXPECT_FLOAT_EQ(pCEbelPlot->BV_SMINH, 4.4f);
  EXPECT_EQ(ui().LogOf("prompt").back().text.rfind("lower limit of s in H2O", 0), 0u);
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "recalculate now?");
  EXPECT_EQ(pCEbelPlot->currentHMetaFilenumber, 11);

  // The slider: 30 % of the track is slice 7; the arrows step and stop at the ends.
  Run("down L " + TrackAt(0.3f) + "\nup L " + TrackAt(0.3f) + "\n");
  EXPECT_EQ(pCEbelPlot->currentHMetaFilenumber, 7);
  EXPECT_FALSE(pCEbelPlot->bSliderClicked);
  Run("key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n");
  EXPECT_EQ(pCEbelPlot->currentHMetaFilenumber, 1);
  Run("key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
      "key Right\nkey Right\n");
  EXPECT_EQ(pCEbelPlot->currentHMetaFilenumber, 11);

  // A click on the plot at vbar 0.8, B 1.0 on slice 11.
  ui().ClearLog();
  Run("answer ok\nclick " + EbelAt(0.8f, 1.0f) + "\n");
  // The click lands on the nearest pixel: s within what a pixel of B changes.
  const std::string report = ui().LogOf("messagebox").at(0).text;
  double v = 0, B = 0, ff0 = 0, R = 0, MbH = 0, sH = 0, MbD = 0, sD = 0;
  ASSERT_EQ(std::sscanf(report.c_str(),
                        "vbar = %lf ml/g, B = %lf g/g, ff0 = %lf  -> R = %lf cm, Mb[H2O] = %lf "
                        "Da, s[H2O] = %lf S, Mb[D2O] = %lf Da, s[D2O] = %lf S",
                        &v, &B, &ff0, &R, &MbH, &sH, &MbD, &sD),
            8)
      << report;
  EXPECT_NEAR(v, 0.8, 0.001);
  EXPECT_NEAR(B, 1.0, 0.005);
  EXPECT_EQ(ff0, 1.5);
  EXPECT_NEAR(R, 4.297e-07, 0.002e-07);
  EXPECT_NEAR(sH, 4.398, 0.01);
  EXPECT_NEAR(sD, 2.654, 0.01);
  // At the point itself, the report in full.
  ui().PushButton(platform::Answer::Ok);
  pCEbelPlot->ISOPPlotAction(0.8f, 1.0f, w);
  EXPECT_EQ(ui().LogOf("messagebox").back().text,
            "vbar = 0.800 ml/g, B = 1.000 g/g, ff0 = 1.50  -> R = 4.297e-07 cm, Mb[H2O] = 50140 "
            "Da, s[H2O] = 4.398 S, Mb[D2O] = 34880 Da, s[D2O] = 2.654 S");

  // Save data, then Escape.
  Run("answer ok\nclick " + Mid(*pCEbelPlot->ppISOPButtons[19]) + "\n");
  for (const char* f : kFiles) EXPECT_TRUE(std::filesystem::exists(TEMPPATH + f)) << f;
  EXPECT_EQ(ui().LogOf("messagebox").back().text,
            "please find files EbelPlot_sminH.txt, EbelPlot_smaxH.txt, EbelPlot_sminD.txt, "
            "EbelPlot_smaxD.txt in folder " + TEMPPATH);
  Run("key Escape\n");
  EXPECT_FALSE(pCEbelPlot->bShowPlot);
  EXPECT_EQ(pCEbelPlot->nISOPButtons, 0);
  EXPECT_EQ(pCEbelPlot->pSlider, nullptr);
  Run("key Right\n");  // nothing to step
  // The command starts again from the defaults.
  Run("command 1020\n");
  EXPECT_FLOAT_EQ(pCEbelPlot->BV_SMINH, 4.5f);
}

TEST_F(ExplorerScriptTest, EbelExportWritesTheSliceShown) {
  Run("command 1020\n");
  CXEbelPlotFigure& f = *pCEbelPlot;
  std::vector<std::string> first;
  for (int slice : {21, 11, 21}) {
    f.SliderAction(w, float(slice - 1) / 20);
    ASSERT_EQ(f.currentHMetaFilenumber, slice);
    ui().PushButton(platform::Answer::Ok);
    f.ISOPSaveDataToFile(w);
    const double ff0 = 1.0 + 0.05 * (slice - 1);
    std::vector<std::string> texts;
    for (int k = 0; k < 4; ++k) {
      const std::string path = TEMPPATH + kFiles[k];
      texts.push_back(testing_support::ReadFile(path));
      const std::vector<ExportLine> lines = ReadExport(path);
      int inRange = 0;
      for (int i = 1; i <= 100; ++i) {
        const float B = (k == 0 ? f.sminHmat : k == 1 ? f.smaxHmat : k == 2 ? f.sminDmat
                                                                            : f.smaxDmat)[slice][i];
        inRange += B >= 0.5f && B <= 4.0f;
      }
      EXPECT_EQ(int(lines.size()), inRange) << kFiles[k] << " slice " << slice;
      if (slice == 21) {
        EXPECT_GT(lines.size(), 0u);
      }
      for (const ExportLine& l : lines) {
        EXPECT_TRUE(l.B >= 0.5 && l.B <= 4.0);
        EXPECT_GE(l.vbar, 0.7 - 1e-6);
        EXPECT_LE(l.vbar, 0.9 + 1e-6);
        EXPECT_NEAR(SphereS(l.vbar, l.B, ff0, k >= 2), kLimits[k], 1e-4)
            << kFiles[k] << " " << l.vbar << " " << l.B;
      }
    }
    if (first.empty()) {
      first = texts;
    } else if (slice == 21) {
      EXPECT_EQ(texts, first);  // the same files again
    } else {
      EXPECT_NE(texts, first);  // slice 11 has its own curves
    }
  }
}

TEST_F(ExplorerScriptTest, EbelExportIntoAnUnwritableFolder) {
  Run("command 1020\n");
  CXEbelPlotFigure& f = *pCEbelPlot;
  const std::string temp = TEMPPATH;
  TEMPPATH = Home("no such folder") + "/";
  ui().ClearLog();
  f.ISOPSaveDataToFile(w);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].text,
            "could not open file " + TEMPPATH + "EbelPlot_sminH.txt for writing");
  // The third file's name is taken by a folder: the first two are written and stay.
  TEMPPATH = temp;
  std::filesystem::create_directories(TEMPPATH + "EbelPlot_sminD.txt");
  for (const char* name : {"EbelPlot_sminH.txt", "EbelPlot_smaxH.txt", "EbelPlot_smaxD.txt"})
    std::filesystem::remove(TEMPPATH + name);
  ui().ClearLog();
  f.ISOPSaveDataToFile(w);
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "could not open file " + TEMPPATH + "EbelPlot_sminD.txt for writing");
  EXPECT_TRUE(std::filesystem::exists(TEMPPATH + "EbelPlot_sminH.txt"));
  EXPECT_TRUE(std::filesystem::exists(TEMPPATH + "EbelPlot_smaxH.txt"));
  EXPECT_FALSE(std::filesystem::exists(TEMPPATH + "EbelPlot_smaxD.txt"));
}

TEST_F(ExplorerScriptTest, MovieReachedThreeWaysFromTheExplorer) {
  Run("command 267\ncommand 334\n");
  ASSERT_TRUE(bShowPPPlot && pPPPlot);
  const std::string point =
      std::to_string(pPPPlot->RToX(0)) + " " + std::to_string(pPPPlot->ODToY(1));  // A 1, B 10
  // Double click: the whole movie at once.
  Run("dblclick " + point + "\n");
  EXPECT_EQ(PPMovieLastRun().starts, 1);
  EXPECT_FALSE(PPMovieLastRun().stopped);
  EXPECT_GT(PPMovieLastRun().frames, 60);
  EXPECT_TRUE(bShowPPPlot);
  // Movie mode, stopped by Escape.
  Run("click " + Mid(*pPPMovieButton) + "\nanswer key Escape\nclick " + point + "\n");
  EXPECT_EQ(PPMovieLastRun().starts, 2);
  EXPECT_TRUE(PPMovieLastRun().stopped);
  EXPECT_EQ(PPMovieLastRun().frames, 2);
  EXPECT_TRUE(bShowPPPlot);
  // Movie mode off; Yes to the question.
  Run("click " + Mid(*pPPMovieButton) + "\n");
  EXPECT_FALSE(bPPCursor);
  Run("answer yes\nanswer key Escape\nclick " + point + "\n");
  EXPECT_EQ(PPMovieLastRun().starts, 3);
  EXPECT_TRUE(PPMovieLastRun().stopped);
  EXPECT_TRUE(bShowPPPlot && pPPPlot);
  // A key with no movie to take it is an unused answer.
  const ScriptResult r = RunScriptText(*w, "answer key Escape\nclick " + Mid(*pPPMovieButton) + "\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("unused answer: key Escape"), std::string::npos) << r.error;
}

}  // namespace
