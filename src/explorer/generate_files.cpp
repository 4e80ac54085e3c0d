// The files one generation wrote: forced to disk on threads of their own while the finishing
// goes on, and taken back exactly (nothing else in their folders) when it fails.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "explorer/generate_internal.h"
#include "platform/files.h"

namespace generate_detail {

GeneratedFiles::~GeneratedFiles() { Join(); }

void GeneratedFiles::SetFolder(const std::string& folder, bool made) {
  folder_ = folder;
  madeFolder_ = made;
}

void GeneratedFiles::Add(const std::string& path) { files_.push_back(path); }

void GeneratedFiles::SetExperimentFile(const std::string& path) { experimentFile_ = path; }

void GeneratedFiles::StartSync(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const size_t groups = std::min(size_t(std::max(1, FileWorkers())), paths.size());
  for (size_t g = 0; g < groups; ++g) {
    std::vector<std::string> part;
    for (size_t k = g; k < paths.size(); k += groups) part.push_back(paths[k]);
    char& ok = synced_.emplace_back(1);
    try {
      syncs_.emplace_back([&ok, part] { ok = platform::SyncToDisk(part); });
    } catch (const std::system_error&) {
      ok = platform::SyncToDisk(part);  // no thread to spare: here and now
    }
  }
}

void GeneratedFiles::Join() {
  for (std::thread& t : syncs_)
    if (t.joinable()) t.join();
  syncs_.clear();
}

bool GeneratedFiles::FinishSync() {
  Join();
  const bool files = std::all_of(synced_.begin(), synced_.end(), [](char c) { return c != 0; });
  synced_.clear();
  // The folders last, once their files are on disk: the data folder and the one above it.
  std::vector<std::string> folders;
  std::string data = folder_;
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  if (!data.empty()) {
    folders.push_back(data);
    const std::string above = std::filesystem::path(data).parent_path().string();
    folders.push_back(above.empty() ? "." : above);
  }
  return platform::SyncToDisk(folders) && files;
}

void GeneratedFiles::Remove() {
  Join();
  std::error_code ec;
  for (const std::string& path : files_) std::filesystem::remove(path, ec);
  if (!experimentFile_.empty()) std::filesystem::remove(experimentFile_, ec);
  if (madeFolder_) std::filesystem::remove(folder_, ec);  // only when empty
  files_.clear();
  experimentFile_.clear();
  madeFolder_ = false;
}

}  // namespace generate_detail
