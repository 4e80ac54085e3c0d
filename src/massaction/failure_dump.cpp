/*
 * Writes totals, labelled constants and three free concentrations to a text file, one per line,
 * and returns silently if the file cannot be opened.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "massaction/solver_support.h"
#include "massaction/state.h"
#include "platform/files.h"

namespace massaction_detail {

void WriteFailureDump(const char* fileName, double Atot, double Btot, double Ctot,
                      std::initializer_list<std::pair<const char*, double>> constants,
                      double freea, double freeb, double freec) {
  const std::string folder =
      MassActionTempPath.empty() ? DefaultMassActionTempPath() : MassActionTempPath;
  std::error_code ec;
  // The error_code overload reports failure without throwing; an unusable folder then shows up as
  // a null handle below.
  std::filesystem::create_directories(folder, ec);
  // Plain concatenation, so the folder string has to end with a separator.
  platform::SafeFile file(folder + fileName);
  FILE* out = file.get();
  if (!out) return;
  std::fprintf(out, "Atot = %.12e\n", Atot);
  std::fprintf(out, "Btot = %.12e\n", Btot);
  std::fprintf(out, "Ctot = %.12e\n", Ctot);
  for (const auto& [label, value] : constants) std::fprintf(out, "%s = %.12e\n", label, value);
  std::fprintf(out, "testfreea = %.12e\n", freea);
  std::fprintf(out, "testfreeb = %.12e\n", freeb);
  std::fprintf(out, "testfreec = %.12e\n", freec);
  file.Commit();
}

}  // namespace massaction_detail
