// The table of fuzz targets: the name each is built and replayed under, and its function.
#include "harness.h"
#include "targets.h"

namespace fuzz {

namespace {
// A name does more than label its row: the replay program matches it with the first word of a line
// in seeds.txt and uses it as the folder name under corpus and regressions. For "scan_file" it
// reads corpus/scan_file, so renaming a row means renaming those too. A function declared in
// targets.h but given no row here still compiles, yet ReplayAll never runs it.
const Target kTargets[] = {
    {"scan_file", ScanFile},
    {"load_data", LoadData},
    {"load_paint", LoadThenPaint},
    {"titration_files", TitrationFiles},
    {"titration_companion", TitrationCompanion},
    {"light_scattering_file", LightScatteringFile},
    {"light_scattering_converters", Converters},
    {"rotor_profiles", RotorProfiles},
    {"experiment_file", ExperimentFile},
    {"configuration_file", ConfigurationFile},
    {"isotherm_file", IsothermFile},
    {"pconc_isotherm_file", PConcIsothermFile},
    {"surface_competition_file", SurfaceCompetitionFile},
    {"number_list_file", NumberListFile},
    {"matrix_file", MatrixFile},
    {"curve_file", CurveFile},
    {"preference_file", PreferenceFile},
    {"last_directory_file", LastDirectoryFile},
    {"menu_texts", MenuTexts},
    {"dialog_template", DialogTemplateText},
    {"script", ScriptText},
    {"series_list", SeriesList},
    {"series_results", SeriesResults},
    {"fit", FitAnswers},
    {"configuration_set", ConfigurationSet},
    {"grid_file_2d", GridFile2d},
    {"grid_settings_2d", GridSettings2d},
    {"grid_file_values_2d", GridFileValues2d},
    {"grid_dialogs_2d", GridDialogs2d},
    {"distribution_import", DistributionImport},
    {"normal_equation_files", NormalEquationFiles},
    {"prior_file", PriorFile},
    {"distribution_dialogs", DistributionDialogs},
};
}  // namespace

// The span views the static array, so it stays valid for the whole run, and its size follows the
// rows.
std::span<const Target> Targets() { return kTargets; }

}  // namespace fuzz
