// The eight vertical lines of a data plot that the left button grabs, as one table: the grab
// (in the order of the rows, the first line within tolerance wins), the withdrawal and the
// immediate feedback of a confirmed move, and the limits of the slide after a release.
#pragma once
#include <array>

#include "experiment/experiment.h"
#include "platform/types.h"

struct GrabLineRow {
  const char* name;                 // the experiment field, for messages and tests
  bool* flag;                       // grab flag of the line (shell state)
  int* refpix;                      // pixel column of the line under the pointer (shell state)
  float CExperiment::*value;        // the line's value in the experiment (cm)
  platform::Color colour;           // colour of its permanent line
  bool dotted;                      // drawn dotted (the four bounds) or solid
  float CExperiment::*slideLeft;    // left limit of its slide; null: the frame's left edge
  float CExperiment::*slideRight;   // right limit of its slide; null: the frame's right edge
};

// Row indices of the table.
enum GrabLineIndex {
  kGrabFitLeftLim,
  kGrabFitRightLim,
  kGrabMeniscus,
  kGrabBottom,
  kGrabMinMeniscus,
  kGrabMaxMeniscus,
  kGrabMinBottom,
  kGrabMaxBottom,
  kGrabLineCount
};

// The lines in the order in which a press tests them.
const std::array<GrabLineRow, kGrabLineCount>& GrabLines();
// The order in which a withdrawal looks for the set flag.
const std::array<int, kGrabLineCount>& GrabLineWithdrawOrder();
// The row of the first set grab flag in click order; -1 when none is set.
int GrabbedLine();
