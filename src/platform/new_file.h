// Files that one program makes its own among programs sharing a folder.
#pragma once
#include <string>

namespace platform {

enum class NewFile {
  kCreated,  // the empty file was created: the name is this program's
  kExists,   // an entry of that name exists (another program may have made it a moment ago)
  kFailed,   // the file could not be created for another reason (no folder, no right to write)
};

// Creates path as an empty file unless an entry of that name exists, in one step of the file
// system: of the programs that try one name at the same moment exactly one creates it.
NewFile CreateNewFile(const std::string& path);

}  // namespace platform
