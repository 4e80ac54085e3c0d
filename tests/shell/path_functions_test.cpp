// The last-directory file, the path splitter and joiner, and the path functions of the main
// window (open and save dialogs for one path, the file test, locating a missing data file).
#include <cstring>
#include <filesystem>

#include "experiment/last_directory.h"
#include "shell/open_file_filters.h"
#include "shell_fixture.h"

namespace {

using platform::ScriptedAnswer;

// Checks how paths are taken apart, remembered and asked for. Splitting and joining are tested as
// pure functions on a table of paths; the last-directory file is written and read back in the
// fixture's home folder. The dialog functions run against a scripted user interface: answers are
// queued before the call that uses them, and the log is read afterwards for captions and
// proposals. A caller's buffer has to keep its content whenever a dialog is cancelled or its
// result does not fit.
TEST(PathSplit, PartsAndJoin) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // Either kind of slash ends the folder and is kept as written. Only the last dot of the name
  // starts the extension, so x.tar.gz gives x.tar and .gz, while the dot in the folder run.5 gives
  // none.
  const Case cases[] = {
      {"C:\\data\\run5\\a0001.ra1", "C:", "\\data\\run5\\", "a0001", ".ra1"},
      {"/data/run5/a0001.ra1", "", "/data/run5/", "a0001", ".ra1"},
      {"/data/run.5/scan", "", "/data/run.5/", "scan", ""},
      {"x.tar.gz", "", "", "x.tar", ".gz"},
      {"/data/run5/", "", "/data/run5/", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.drive, c.drive);
    EXPECT_EQ(p.dir, c.dir);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.ext, c.ext);
    // Joining the parts gives back the same characters, also for a bare folder and for an empty
    // path.
    EXPECT_EQ(JoinPath(p.drive, p.dir, p.name, p.ext), c.path);
  }
  // Joining adds what is missing: a slash after the folder and a dot before the extension.
  EXPECT_EQ(JoinPath("", "/data/run5", "a", "xp"), "/data/run5/a.xp");
}

TEST_F(ShellTest, LastDirectoryFileStoresTheFolder) {
  const std::string file = Home("vuvodode.ini");
  ASSERT_EQ(OLDDIRSTORAGEFILE, file);
  std::string target = "/before/";
  // Without a file the target keeps its old value instead of being emptied.
  LoadOldDirFile(target);  // no file yet
  EXPECT_EQ(target, "/before/");

  struct Case {
    const char* path;
    int mode;
    const char* stored;
  };
  // The file mode cuts the name off after the last separator; the directory mode keeps the whole
  // path, so run.5 is not mistaken for a file. A missing end separator is added as a forward
  // slash, even after a path with backslashes.
  const Case cases[] = {
      {"/data/run5/a0001.ra1", kOldDirOfFile, "/data/run5/"},
      {"/data/run5", kOldDirIsDirectory, "/data/run5/"},
      {"/data/run.5", kOldDirIsDirectory, "/data/run.5/"},
      {"C:\\data\\run5", kOldDirIsDirectory, "C:\\data\\run5/"},
      {"C:\\data\\run5\\a.xp", kOldDirOfFile, "C:\\data\\run5\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SaveOldDirFile(c.path, c.mode);
    EXPECT_EQ(testing_support::ReadFile(file), c.stored);  // one line, no line end
    // Emptied so that the value compared next can only come from the file.
    target.clear();
    LoadOldDirFile(target);
    EXPECT_EQ(target, c.stored);
  }
  // A file written elsewhere with a line end and a file name after the folder.
  home.Write("vuvodode.ini", "/long/" + std::string(150, 'd') + "/x.ra1\r\nsecond line\n");
  // Only the first line counts, cut after its last separator; a folder name of 150 characters
  // comes back whole.
  LoadOldDirFile(target);
  EXPECT_EQ(target, "/long/" + std::string(150, 'd') + "/");
  // A file that cannot be written is skipped silently.
  OLDDIRSTORAGEFILE = Home("missing/folder/vuvodode.ini");
  // The parent folder does not exist, so the file cannot be created; the call returns without a
  // message box.
  SaveOldDirFile("/data/x.ra1", kOldDirOfFile);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(ShellTest, GetAPathOpensInTheLastDirectory) {
  TXLAWindow& w = Start();
  // Written after Start, so the dialog shows that the folder is read when a path is asked for, not
  // just at start-up.
  home.Write("vuvodode.ini", "/data/run5/");
  const std::string chosen = home.Write("chosen.txt", "x");
  char buffer[260] = "unchanged";
  ui().PushAnswer(ScriptedAnswer::WithFiles({chosen}));
  ASSERT_TRUE(w.GetAPath(buffer, sizeof buffer, "pick one"));
  EXPECT_STREQ(buffer, chosen.c_str());
  auto d = ui().LogOf("openfiles").back();
  EXPECT_EQ(d.caption, "pick one");
  EXPECT_EQ(d.text, "/data/run5/");
  EXPECT_EQ(IniDirectory, "/data/run5/");
  // Asking for one path turns multiple selection off in the window's shared dialog block.
  EXPECT_FALSE(w.OpenFileName.spec.multiSelect);
  EXPECT_EQ(w.OpenFileName.flags, 0x81800);
  ASSERT_EQ(w.OpenFileName.spec.filters.size(), 1u);  // the any-file filter stays in the block
  EXPECT_EQ(w.OpenFileName.spec.filters[0].patterns, "*.*");

  // Cancel; a path longer than the buffer is refused, the buffer keeps its content.
  std::strcpy(buffer, "unchanged");
  ui().PushCancel();
  EXPECT_FALSE(w.GetAPath(buffer, sizeof buffer, "pick one"));
  EXPECT_STREQ(buffer, "unchanged");
  // Eight characters cannot hold the path, whose file name alone has ten. The dialog succeeds, but
  // the function reports failure with a message box.
  char small[8] = "short";
  ui().PushAnswer(ScriptedAnswer::WithFiles({chosen}));
  EXPECT_FALSE(w.GetAPath(small, sizeof small, "pick one"));
  EXPECT_STREQ(small, "short");
  EXPECT_EQ(ui().LogOf("messagebox").back().caption, "FILE ERROR");
}

TEST_F(ShellTest, SavePathsAndTheSuggestedProposal) {
  TXLAWindow& w = Start();
  char buffer[260] = "";
  ui().PushText(Home("out.dat"));
  ASSERT_TRUE(w.GetASavePath(buffer, sizeof buffer, "save as", "dat"));
  EXPECT_STREQ(buffer, Home("out.dat").c_str());
  EXPECT_EQ(ui().LogOf("savefile").back().caption, "save as");
  // The following open dialogs keep their multiple selection.
  EXPECT_TRUE(w.OpenFileName.spec.multiSelect);
  // Differs from the single-path value 0x81800 by the bit 0x200, in step with multiSelect.
  EXPECT_EQ(w.OpenFileName.flags, 0x81a00);
  ui().PushCancel();
  EXPECT_FALSE(w.GetASavePath(buffer, sizeof buffer, "save as", "dat"));

  // The buffer is both input and output: its file name becomes the proposal, and the chosen path
  // replaces the whole content.
  char path[260] = "/data/run5/fit.dat";
  ui().PushText("/data/run6/fit2.dat");
  ASSERT_TRUE(w.SuggestASavePath(path, sizeof path, nullptr, "dat"));
  EXPECT_STREQ(path, "/data/run6/fit2.dat");
  auto d = ui().LogOf("savefile").back();
  // A null caption is replaced by this default text.
  EXPECT_EQ(d.caption, "select files");
  EXPECT_EQ(d.text, "fit.dat");  // the proposal
  ui().PushCancel();
  EXPECT_FALSE(w.SuggestASavePath(path, sizeof path, nullptr, "dat"));
  EXPECT_STREQ(path, "/data/run6/fit2.dat");
}

TEST_F(ShellTest, ValidatePathOffersToLocateAMissingFile) {
  TXLAWindow& w = Start();
  const std::string there = home.Write("there.ra1", "x");
  char path[260];
  std::snprintf(path, sizeof path, "%s", there.c_str());
  // Success returns the caller's own pointer, and a file that exists raises no question.
  EXPECT_EQ(w.ValidatePath(path, sizeof path, true), path);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_TRUE(w.DoesFileExist(there.c_str()));
  EXPECT_FALSE(w.DoesFileExist(home.path().c_str()));  // a folder is not a file
  EXPECT_FALSE(w.DoesFileExist(""));

  const std::string missing = Home("gone.ra1");
  std::snprintf(path, sizeof path, "%s", missing.c_str());
  // With false as the last argument a missing file gives null without asking.
  EXPECT_EQ(w.ValidatePath(path, sizeof path, false), nullptr);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());

  ui().PushButton(platform::Answer::No);
  EXPECT_EQ(w.ValidatePath(path, sizeof path, true), nullptr);
  auto box = ui().LogOf("messagebox").back();
  EXPECT_EQ(box.caption, "FILE ERROR");
  EXPECT_EQ(box.text, "cannot find " + missing + " - locate manually?");

  // Two answers are needed here: Yes to the question, then the cancelled file dialog. The buffer
  // still holds the missing path afterwards.
  ui().PushButton(platform::Answer::Yes);
  ui().PushCancel();
  EXPECT_EQ(w.ValidatePath(path, sizeof path, true), nullptr);
  EXPECT_STREQ(path, missing.c_str());

  ui().PushButton(platform::Answer::Yes);
  ui().PushAnswer(ScriptedAnswer::WithFiles({there}));
  // The located file is written into the buffer, so the returned pointer now leads to the new
  // path.
  EXPECT_EQ(w.ValidatePath(path, sizeof path, true), path);
  EXPECT_STREQ(path, there.c_str());
  EXPECT_EQ(ui().LogOf("openfiles").back().caption, "locate " + missing);
}

}  // namespace
