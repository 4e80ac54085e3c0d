/*
 * Binds each grabbable plot line to its shell flag, pixel column and experiment field in one
 * constant table, and gives two scan orders over it; callers exchange plain row indices.
 */
#include "shell/grab_lines.h"

#include "shell/state.h"

namespace {
constexpr platform::Color kBoundColour = MaxMeniscusColor;
}  // namespace

const std::array<GrabLineRow, kGrabLineCount>& GrabLines() {
  using X = CExperiment;
  // Rows must stay in GrabLineIndex order, since the withdrawal order and GrabbedLine refer to
  // them by position. The slide limits chain neighbours: MAXMENISCUS, for example, moves between
  // MINMENISCUS and FitLeftLim.
  static const std::array<GrabLineRow, kGrabLineCount> rows = {{
      {"FitLeftLim", &bGrabFitLeftLim, &FitLeftLimRefpix, &X::FitLeftLim, FitLimColor, false,
       &X::MAXMENISCUS, &X::FitRightLim},
      {"FitRightLim", &bGrabFitRightLim, &FitRightLimRefpix, &X::FitRightLim, FitLimColor, false,
       &X::FitLeftLim, &X::MINBOTTOM},
      {"Meniscus", &bGrabMeniscus, &MeniscusRefpix, &X::Meniscus, MeniscusColor, false, nullptr,
       &X::MINBOTTOM},
      {"Bottom", &bGrabBottom, &BottomRefpix, &X::Bottom, BottomColor, false, &X::MAXMENISCUS,
       nullptr},
      {"MINMENISCUS", &bGrabMinMeniscus, &MinMeniscusRefpix, &X::MINMENISCUS, kBoundColour, true,
       nullptr, &X::MAXMENISCUS},
      {"MAXMENISCUS", &bGrabMaxMeniscus, &MaxMeniscusRefpix, &X::MAXMENISCUS, kBoundColour, true,
       &X::MINMENISCUS, &X::FitLeftLim},
      {"MINBOTTOM", &bGrabMinBottom, &MinBottomRefpix, &X::MINBOTTOM, kBoundColour, true,
       &X::FitRightLim, &X::MAXBOTTOM},
      {"MAXBOTTOM", &bGrabMaxBottom, &MaxBottomRefpix, &X::MAXBOTTOM, kBoundColour, true,
       &X::MINBOTTOM, nullptr},
  }};
  return rows;
}

const std::array<int, kGrabLineCount>& GrabLineWithdrawOrder() {
  // Unlike the table, this puts the meniscus ahead of both fit limits; each row index must appear
  // exactly once.
  static const std::array<int, kGrabLineCount> order = {
      kGrabMeniscus,    kGrabFitLeftLim,  kGrabFitRightLim, kGrabBottom,
      kGrabMinMeniscus, kGrabMaxMeniscus, kGrabMinBottom,   kGrabMaxBottom};
  return order;
}

int GrabbedLine() {
  // With FitLeftLim and Meniscus both flagged, this returns 0, not 2.
  for (int i = 0; i < kGrabLineCount; ++i)
    if (*GrabLines()[size_t(i)].flag) return i;
  return -1;
}
