// The files of one configuration save belong together: the configuration, its "_PAR" and
// "_PRIOR" and the experiment files it wrote carry the same save stamp on their first line
// (platform::SaveSet). The configuration's first line also names the experiment rows saved with
// it, since an experiment file may be shared with other configurations or saved alone later.
// A configuration without a stamp (saved before stamps) is read without comparing, unless its
// "_PAR" and "_PRIOR" carry the stamps of two saves; beside a stamped one, a companion of another
// save or without a stamp is named. Either way the user is asked whether to read the set anyway.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AppWindow;
}
struct ParsedConfig;

// " (experiment files saved with it: 1 3)" for the slots given; "" for none.
std::string SavedRowsLabel(const std::vector<int>& slots);
// The slots that label names on a configuration's first line (none without the label).
std::vector<int> SavedRowsOf(std::string_view firstLine);
// Whether the configuration at path (first line firstLine, parsed into c) is to be read: true
// when its companions belong to its save, or when the user, asked with the files that do not
// (another save's stamp, or none), answers Yes; false on No.
bool CheckConfigSet(platform::AppWindow* window, const std::string& path,
                    std::string_view firstLine, const ParsedConfig& c);
