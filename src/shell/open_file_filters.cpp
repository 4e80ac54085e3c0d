// Filter tables of the experiment commands' dialogs: description and pattern pairs in the order
// the dialog lists them (patterns separated by semicolons).
#include "shell/open_file_filters.h"

#include <span>

namespace {

struct FilterPair {
  // Plain C strings keep the tables compile-time constants; Make turns a table into platform
  // filters when a dialog asks for them.
  const char* description;
  const char* patterns;
};

// The cell filters match on the last character of the extension, so "*.*3" lists run.IP3 and
// run.RA3 alike, whatever the optical system.
constexpr FilterPair kScanFilters[] = {
    {"All AUC Files (*.IP*;*.R*; *.F*)", "*.IP*;*.R*;*.F*"},
    {"AUC Interference Files (*.IP*)", "*.IP*"},
    {"AUC Absorbance Files (*.R*)", "*.R*"},
    {"AUC Fluorescence Files (*.F*)", "*.F*"},
    {"cell 1 (*.*1)", "*.*1"},
    {"cell 2 (*.*2)", "*.*2"},
    {"cell 3 (*.*3)", "*.*3"},
    {"cell 4 (*.*4)", "*.*4"},
    {"cell 5 (*.*5)", "*.*5"},
    {"cell 6 (*.*6)", "*.*6"},
    {"cell 7 (*.*7)", "*.*7"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kDlsFilters[] = {
    {"DLS Files (*.dlsdat)", "*.dlsdat"},
    {"All Files (*.*)", "*.*"},
};
// The integrated-heat tables (*.DAT) first: the files users load most, shown when the dialog
// opens.
constexpr FilterPair kItcFilters[] = {
    {"Exported ndh files  (*.DAT)", "*.DAT"},
    {"Exported KESTIN file (*.kestin)", "*.kestin"},
    {"Exported bnw files  (*.bnw)", "*.bnw"},
    {"raw itc files  (*.itc)", "*.itc"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kSpectroscopyFilters[] = {
    {"Steady-State Spectroscopy (*.siso)", "*.siso"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kAnisotropyFilters[] = {
    {"Fluorescence Steady-State Anisotropy Files (*.faniso)", "*.faniso"},
    {"Steady-State Spectroscopy (*.siso)", "*.siso"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kSurfCompFilters[] = {
    {"Surface Binding Solution Competition Files (*.sprsolc)", "*.sprsolc"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kIsothermFilters[] = {
    {"Isotherm Files (*.isotherm)", "*.isotherm"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kSurfBindFilters[] = {
    {"Isotherm Files (*.surfisotherm)", "*.surfisotherm"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kExperimentFilters[] = {
    {"Experiment Files (*.xp)", "*.xp"},
    {"All Files (*.*)", "*.*"},
};
constexpr FilterPair kAnyFilters[] = {
    {"All Files (*.*)", "*.*"},
};

struct TypeFilters {
  EXPERIMENTTYPE type;
  // A view, not a copy: it must point at a table that lives as long as the program, as the
  // constants above do.
  std::span<const FilterPair> filters;
};

// LoadFilters scans this from the top and takes the first row of a type. The three sedimentation
// types share one table, so a change to kScanFilters reaches all of them. A new type needs a row
// here, or LoadFilters returns false for it.
constexpr TypeFilters kTypeFilters[] = {
    {SEDVELOCITY, kScanFilters},      {SEDEQUILIBRIUM, kScanFilters},
    {MULTISEDEQ, kScanFilters},       {DLS, kDlsFilters},
    {ITC, kItcFilters},               {FLUORESCENCEBIND, kSpectroscopyFilters},
    {ANISOTROPY, kAnisotropyFilters}, {SPRSOLCOMP, kSurfCompFilters},
    {ISOTHERM, kIsothermFilters},     {SURFBIND, kSurfBindFilters},
};

// Builds a fresh vector in table order on each call, so a caller may change its list without
// touching the tables.
std::vector<platform::FileFilter> Make(std::span<const FilterPair> pairs) {
  std::vector<platform::FileFilter> f;
  for (const FilterPair& p : pairs) f.push_back({p.description, p.patterns});
  return f;
}

}  // namespace

// On a match the caller's list is replaced as a whole, not appended to. Without a match nothing is
// written, so the caller has to look at the result before it relies on the list.
bool LoadFilters(EXPERIMENTTYPE type, std::vector<platform::FileFilter>* filters) {
  for (const TypeFilters& t : kTypeFilters)
    if (t.type == type) {
      *filters = Make(t.filters);
      return true;
    }
  return false;
}

std::vector<platform::FileFilter> ExperimentFileFilters() { return Make(kExperimentFilters); }
std::vector<platform::FileFilter> AnyFileFilters() { return Make(kAnyFilters); }
