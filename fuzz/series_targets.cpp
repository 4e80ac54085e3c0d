// Targets of the titration series files: the list file with its coordinate files, and the
// results file of a serial analysis with the map made from it.
#include <string>

#include "harness.h"
#include "itcanalysis/serial_analysis.h"
#include "itcanalysis/series_list.h"
#include "itc/state.h"
#include "targets.h"

namespace fuzz {

namespace {

// The next part of an input, up to a line "--" (or the end).
std::string_view NextSeriesPart(std::string_view* rest) {
  const size_t at = rest->find("\n--\n");
  const std::string_view part = rest->substr(0, at);
  *rest = at == std::string_view::npos ? std::string_view() : rest->substr(at + 4);
  return part;
}

}  // namespace

// First line the kind (1 or 2), then the list file, "simparam1" and "simparam2", separated by
// lines "--".
void SeriesList(std::string_view input) {
  std::string_view kind, rest;
  SplitFirstLine(input, &kind, &rest);
  SetSeriesKind(kind == "2" ? 2 : 1);
  const std::string_view list = NextSeriesPart(&rest);
  const std::string_view p1 = NextSeriesPart(&rest);
  const std::string_view p2 = NextSeriesPart(&rest);
  InputFile("simparam1.dat", p1);
  InputFile("simparam2.dat", p2);
  const int n = PopulateConfigNames(InputFile("confignamelist.dat", list));
  if (n > 0) {
    ComputeSeriesExtremes();
    nResults = 0;
    CopyParametersToPlot();
  }
  DeleteConfigFileNames();
}

// A results file read against a series of four grid points, and the map of it.
void SeriesResults(std::string_view input) {
  SetSeriesKind(2);
  ParamList1 = {0, 1, 1, 10, 10};
  ParamList2 = {0, 1, 10, 1, 10};
  nConfigFileNames = nMaxResults = 4;
  ReadSerialResultsFile(InputFile("results.dat", input), nMaxResults);
  CopyParametersToPlot();
  DeleteConfigFileNames();
}

}  // namespace fuzz
