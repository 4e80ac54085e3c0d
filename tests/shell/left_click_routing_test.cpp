// The order in which a left press is offered to the drawn objects: objects planted under one
// point, each taking the press in turn as the ones before it are removed.
#include <functional>
#include <string>
#include <vector>

#include "distribution/state.h"
#include "distribution/test_button.h"
#include "explorer/state.h"
#include "explorer/ebel_figure.h"
#include "explorer/plane_isotherm.h"
#include "explorer/volume_object.h"
#include "explorer/ept_state.h"
#include "fit/state.h"
#include "mouse_fixture.h"
#include "plot/button_bank.h"
#include "plot/slider_discrete.h"
#include "plot/state.h"
#include "shell/left_click_offers.h"

namespace {

// The press: pixel (700, 300) of 1400 x 1000, click scale (500, 300), canvas (700, 300).
constexpr platform::Point kPoint{700, 300};

class LeftClickRoutingTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    for (CWINPlot* p : {&planePlot, &plane2Plot, &ppPlot}) {
      p->XRMin = 600;
      p->XRMax = 800;
      p->YODMin = 400;
      p->YODMax = 200;
      p->abb11 = 1;
      p->abb22 = 1;
    }
  }
  void TearDown() override {
    // The rows and plots planted on the planes are the test's own.
    for (CXConcPlaneIsotherm* p : {static_cast<CXConcPlaneIsotherm*>(&plane), &plane2,
                                   static_cast<CXConcPlaneIsotherm*>(&volume)}) {
      p->ppISOPButtons = p->ppISOPSpeciesButtons = p->ppISOPSpeciesSignalButtons = nullptr;
      p->nISOPButtons = p->nISOPSpeciesButtons = p->nISOPSpeciesSignalButtons = 0;
      p->pISOPPlot = nullptr;
    }
    ebel.ppISOPButtons = nullptr;  // the test's own row
    ebel.nISOPButtons = 0;
    CXConcPlaneIsotherm** planesOfTheSet = ppAllConcPlanes;  // made with the experiment set
    ResetExplorerState();
    ppAllConcPlanes = planesOfTheSet;
    if (ppAllConcPlanes) ppAllConcPlanes[2] = nullptr;
    pESErrorSurfacePlot.reset();
    pESErrorSurfaceRescaleButton.reset();
    bESShowErrorSurfacePlot = false;
    ResetDistributionState();
    for (CScreenButton* b : owned) delete b;
    MouseTest::TearDown();
  }
  CScreenButton* Owned() {
    owned.push_back(Button(250, 650, 350, 750));
    return owned.back();
  }
  std::vector<std::string> Route() {
    std::vector<std::string> trace;
    RouteLeftButtonDown(*w, kPoint, &trace);
    return trace;
  }
  // A 1-based row whose button n lies under the point.
  CScreenButton** Row(int n) {
    rows.emplace_back(size_t(n) + 1, nullptr);
    rows.back()[size_t(n)] = Owned();
    return rows.back().data();
  }

  // A plot over the point (frame x 600..800, y 200..400).
  static std::unique_ptr<CWINPlot> PlotOverThePoint() {
    auto p = std::make_unique<CWINPlot>();
    p->XRMin = 600;
    p->XRMax = 800;
    p->YODMin = 400;
    p->YODMax = 200;
    p->abb11 = 1;
    p->abb22 = 1;
    return p;
  }
  CWINPlot planePlot, plane2Plot, ppPlot;
  CXConcPlaneIsotherm plane, plane2;
  CXConcVolumeIsotherm volume;
  CXEbelPlotFigure ebel;
  std::vector<CScreenButton*> owned;
  std::vector<std::vector<CScreenButton*>> rows;
};

TEST_F(LeftClickRoutingTest, TheFirstObjectThatIsHitTakesThePress) {
  CExperiment& x = Plant(1);
  x.Bottom = 7.2f;  // pixel 700
  x.pDataPlot->ppButtons = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Owned()};
  x.pDataPlot->nButtons = 6;  // button 6 has no action of its own
  struct Object {
    std::string takes;
    std::function<void()> plant, remove;
  };
  const std::vector<Object> objects = {
      {"ESErrorSurfacePlotAction",
       [&] { bESShowErrorSurfacePlot = true, pESErrorSurfacePlot = PlotOverThePoint(); },
       [&] { pESErrorSurfacePlot.reset(); }},
      {"ESErrorSurfaceRescaleButtonAction",
       [&] {  // without a two-parameter map the rescale action does nothing
         pESErrorSurfaceRescaleButton.reset(Button(250, 650, 350, 750));
       },
       [&] { bESShowErrorSurfacePlot = false; }},
      {"ISOPPlotAction",
       [&] {
         plane.bShowISOPPlot = true, plane.pISOPPlot = &planePlot;
         pMainConcPlaneIsotherm = &plane;
       },
       [&] { plane.pISOPPlot = nullptr; }},
      {"ISOPButtonActions #2", [&] { plane.ppISOPButtons = Row(2), plane.nISOPButtons = 2; },
       [&] { pMainConcPlaneIsotherm = nullptr; }},
      {"SelectionButtonsAction #1",
       [&] {
         volume.bShowISOPPlot = true;
         volume.pCSelectionButtons = Row(1), volume.nselectionbuttons = 1;
         pMainConcVolumeIsotherm = &volume;
       },
       [&] {
         volume.bShowISOPPlot = false;
         volume.pCSelectionButtons = nullptr;  // the row is the test's
       }},
      {"EbelISOPButtonActions #1",
       [&] {
         ebel.bShowPlot = true, ebel.ppISOPButtons = Row(1), ebel.nISOPButtons = 1;
         pCEbelPlot = &ebel;
       },
       [&] { pCEbelPlot = nullptr; }},
      {"ConcentrationPlaneAction slot 2 group 4",
       [&] {
         plane2.bShowISOPPlot = true, plane2.pISOPPlot = &plane2Plot;
         ppAllConcPlanes[2] = &plane2;
       },
       [&] { ppAllConcPlanes[2] = nullptr; }},
      {"PPPlotAction", [&] { bShowPPPlot = true, pPPPlot = &ppPlot; }, [&] { pPPPlot = nullptr; }},
      {"PPInfoButtonAction", [&] { pPPInfoButton = Owned(); }, [&] { bShowPPPlot = false; }},
      {"ConcLinkAEvLClick slot 1",
       [&] {
         bShowConcLinkButtons = true;
         ppConcAButtons = new CScreenButton*[size_t(iMaxExp) + 1]();
         ppConcAButtons[1] = Button(250, 650, 350, 750);
       },
       [&] { w->ConcLinkButtonsKill(); }},
      {"YesNoButtonAction(yes)",
       [&] {
         pConfirmButton = Button(250, 650, 350, 750);
         pCancelButton = Button(10, 10, 20, 20);
       },
       [] {}},  // the confirm removes the pair
      {"GrabLine slot 1", [] {}, [&] { x.Bottom = 6.5f; }},
      {"ExperimentButtonAction slot 1 #6", [] {},
       [&] { x.pDataPlot->ppButtons[6] = nullptr; }},
      {"TestButtonAction", [&] { pTestButton = Owned(); }, [&] { pTestButton = nullptr; }},
  };
  for (const Object& o : objects) o.plant();
  for (const Object& o : objects) {
    SCOPED_TRACE(o.takes);
    const std::vector<std::string> trace = Route();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), o.takes);
    o.remove();
  }
  // Nothing left: only the (unconditional) withdrawal runs.
  EXPECT_EQ(Route(), std::vector<std::string>{"GrabLineConfirmBoxAction(false)"});
}

TEST_F(LeftClickRoutingTest, AdHocEraseTitrationBankAndSliderPadsLetThePressGoOn) {
  CWINPlot adhoc;
  pAdHocPlot = &adhoc;
  bAdHocPlotShown = true;
  pConfirmButton = Button(250, 650, 350, 750);
  pCancelButton = Button(10, 10, 20, 20);
  volume.bShowISOPPlot = true;
  // The bank belongs to the explorer, which closes it after the choice.
  auto* bank = new CScreenButtonBank();
  bank->SetFrames(2, 250, 650, 350, 750);
  volume.pITCSelectionButtons = bank;
  pMainConcVolumeIsotherm = &volume;
  std::vector<std::string> trace = Route();
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0], "EraseAdHocPlot");
  EXPECT_EQ(pAdHocPlot, nullptr);
  EXPECT_EQ(trace[1], "SelectITCSimType/RemoveITCSelectionButtons #1");
  EXPECT_EQ(trace[2], "YesNoButtonAction(yes)");
  EXPECT_EQ(volume.pITCSelectionButtons, nullptr);
  // A press beside the bank removes it and routes on as well.
  bank = new CScreenButtonBank();
  bank->SetFrames(2, 600, 650, 700, 750);
  volume.pITCSelectionButtons = bank;
  trace = Route();
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[1], "SelectITCSimType/RemoveITCSelectionButtons");
  EXPECT_EQ(trace[2], "GrabLineConfirmBoxAction(false)");
  EXPECT_EQ(volume.pITCSelectionButtons, nullptr);

  // A slider's increase pad under the point steps it and routes on; its track keeps the press.
  bAdHocPlotShown = false;
  CScreenSliderDiscreteValueButton slider;
  const float values[] = {0, 1, 2, 3};
  slider.SetDiscreteValueArray(3, values, false);
  slider.SetFrame(290, 500, 310, 680);  // increase pad 681..700
  volume.pSlider = &slider;
  volume.bShowISOPPlot = false;  // the slider is offered all the same
  volume.bSliderClicked = true;
  trace = Route();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], "SliderAction");
  EXPECT_FALSE(volume.bSliderClicked);
  EXPECT_EQ(trace.back(), "GrabLineConfirmBoxAction(false)");
  slider.SetFrame(290, 650, 310, 750);
  trace = Route();
  EXPECT_EQ(trace, std::vector<std::string>{"SliderAction"});
  EXPECT_TRUE(volume.bSliderClicked);
  volume.pSlider = nullptr;
  pMainConcVolumeIsotherm = nullptr;
}

TEST_F(LeftClickRoutingTest, DuringARightButtonRangeNoLineIsGrabbedButButtonsAre) {
  CExperiment& x = Plant(1);
  x.Bottom = 7.2f;
  Capturing = true;
  SelectRange[3] = true;
  EXPECT_EQ(Route(), std::vector<std::string>{"GrabLineConfirmBoxAction(false)"});
  EXPECT_FALSE(bGrabBottom);
  EXPECT_TRUE(bAnySelectRange);
  pConfirmButton = Button(250, 650, 350, 750);
  pCancelButton = Button(10, 10, 20, 20);
  EXPECT_EQ(Route().back(), "YesNoButtonAction(yes)");
  SelectRange[3] = false;
  EXPECT_EQ(Route().back(), "GrabLine slot 1");  // the capture alone does not stop a grab
  EXPECT_TRUE(bGrabBottom);
}

}  // namespace
