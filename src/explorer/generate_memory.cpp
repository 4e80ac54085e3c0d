// The memory a generation holds, estimated before it is made: the template's scans, the
// concentration plane (or volume) the series is picked on, and what the finishing holds while
// it writes the data, reads them back to save the experiment file and loads the experiment
// with its pictures. Each check counts only what is still to come, so that what it takes runs
// and what it refuses leaves nothing made or written.
//
// Sizes in bytes of address space, measured on velocity generations of 1.1 and 2.2 million
// scan points (the stages each at their peak): 26 for the template, about 50 for the copy read
// back, 216 to 234 for the experiment loaded at the end with its pictures.
#include <string>

#include "experiment/experiment.h"
#include "explorer/generate_internal.h"
#include "numeric/memory_budget.h"
#include "numeric/printf_text.h"

namespace {

constexpr double kMB = 1024.0 * 1024.0;
// A point of the template's scans: radius, data, fit, residuals and the error bars of each scan
// point, and their copies on the common grid (4-byte floats).
constexpr double kTemplateBytesPerPoint = 28;
// A point of the finishing: the experiment read back from the written files to save it (its
// data and common grid, about 50 bytes), and the experiment loaded at the end with the
// recordings of its data, fit and residual pictures (a mark of some 40 bytes per data and
// residual point, held twice while a recording grows: about 230 bytes).
constexpr double kWrittenBytesPerPoint = 280;
// The concentration plane of a two-component model: its map of 100 x 100 points (the model
// evaluated over dummy data of that many points, the values and the recorded picture) and its
// controls, measured at 9 to 12 MB.
constexpr double kPlaneBytes = 12 * kMB;
// A point of the concentration volume of a three-component model (its values, the slices'
// recorded pictures): 347 to 390 bytes measured at 110 x 110 and 55 x 55 points a slice.
constexpr double kVolumeBytesPerPoint = 400;

}  // namespace

namespace generate_detail {

double ConcentrationPlaneBytes() { return kPlaneBytes; }
double ConcentrationVolumeBytes(double points) { return points * kVolumeBytesPerPoint; }

std::string GenerationMemoryRefusal(const std::string& what, double points, GenerationStage stage,
                                    double explorerBytes) {
  double bytes = points * kWrittenBytesPerPoint;
  if (stage == GenerationStage::kTemplate) bytes += points * kTemplateBytesPerPoint;
  if (stage != GenerationStage::kWriting) bytes += explorerBytes;
  std::string named = what;
  if (named.empty()) {
    const std::string data = PrintfText("a generated experiment of %.0f data points", points);
    if (stage == GenerationStage::kWriting) named = data;
    else named = points > 0 ? "the concentration map of " + data
                            : "the concentration map of the generation";
  }
  return MemoryRefusal(bytes, named);
}

double GenerationPoints(const CExperiment& t) {
  double points = 0;
  for (int i = 1; t.NDAT && i <= t.NFILES; ++i) points += t.NDAT[i] > 0 ? t.NDAT[i] : 0;
  return points;
}

}  // namespace generate_detail
