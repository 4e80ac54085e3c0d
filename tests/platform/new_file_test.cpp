// A file that one program makes its own: of several that try the same names at the same moment,
// each name goes to exactly one; a name already there (file or folder) is not taken, and a
// folder that does not exist is a failure, not a name taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/new_file.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using platform::NewFile;

TEST(NewFileTest, EachNameGoesToExactlyOneOfTheWritersTryingIt) {
  testing_support::TempDir dir;
  constexpr int kWriters = 8, kNames = 40;
  // Each writer takes the next free name, as the temporary names are chosen, until it has five.
  std::vector<std::vector<int>> taken(kWriters);
  {
    std::latch start(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, w] {
        start.arrive_and_wait();
        for (int n = 0; n < kNames && taken[size_t(w)].size() < 5; ++n)
          if (platform::CreateNewFile(dir.File("~temp" + std::to_string(n))) == NewFile::kCreated)
            taken[size_t(w)].push_back(n);
      });
    for (std::thread& t : writers) t.join();
  }
  std::set<int> all;
  for (const std::vector<int>& mine : taken) {
    EXPECT_EQ(mine.size(), 5u);
    for (int n : mine) EXPECT_TRUE(all.insert(n).second) << "name " << n << " taken twice";
  }
  EXPECT_EQ(all.size(), size_t(kWriters * 5));
  for (int n : all) EXPECT_EQ(fs::file_size(dir.File("~temp" + std::to_string(n))), 0u);
}

TEST(NewFileTest, AnEntryThereIsNotTakenAndAMissingFolderFails) {
  testing_support::TempDir dir;
  const std::string file = dir.Write("held", "text");
  fs::create_directory(dir.File("folder"));
  EXPECT_EQ(platform::CreateNewFile(file), NewFile::kExists);
  EXPECT_EQ(testing_support::ReadFile(file), "text");
  EXPECT_EQ(platform::CreateNewFile(dir.File("folder")), NewFile::kExists);
  EXPECT_EQ(platform::CreateNewFile(dir.File("missing/name")), NewFile::kFailed);
}

}  // namespace
