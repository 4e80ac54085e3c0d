#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/message_queue.h"
#include "platform/process.h"
#include "platform/services.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::MsgType;
using PlatformTest = testing_support::VelcaroTest;

TEST_F(PlatformTest, HeadlessAnswersFromTheQueueAndFallsBackToCancelOrNo) {
  EXPECT_EQ(platform::MessageBox("q", "C", Buttons::YesNo), Answer::No);
  EXPECT_EQ(platform::MessageBox("q", "C", Buttons::YesNoCancel), Answer::Cancel);
  EXPECT_EQ(platform::MessageBox("q", "C", Buttons::OkCancel), Answer::Cancel);
  EXPECT_EQ(platform::MessageBox("q", "C", Buttons::Ok), Answer::Ok);

  ui().PushButton(Answer::Yes);
  ui().PushButton(Answer::No);
  EXPECT_EQ(platform::MessageBox("q1", "C", Buttons::Ok), Answer::Ok);  // an OK box takes no yes
  EXPECT_EQ(platform::MessageBox("q2", "C", Buttons::YesNo), Answer::Yes);
  EXPECT_EQ(platform::MessageBox("q3", "C", Buttons::YesNoCancel), Answer::No);
  EXPECT_EQ(ui().PendingAnswers(), 0u);

  ui().PushAnswer(platform::ScriptedAnswer::WithFiles({"/a.ra1", "/b.ra1"}));
  std::vector<std::string> files;
  EXPECT_TRUE(platform::OpenFilesDialog({}, files));
  EXPECT_EQ(files.size(), 2u);
  std::string saved;
  EXPECT_FALSE(platform::SaveFileDialog({}, saved));

  auto log = ui().LogOf("messagebox");
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[5].text, "q2");
  EXPECT_EQ(log[5].answer, "yes");
}

TEST_F(PlatformTest, WorkerRequestsAreServedOnTheWindowThread) {
  std::atomic<int> done{0};
  platform::WorkerGroup workers;
  for (int i = 0; i < 4; ++i)
    workers.Start([&] {
      platform::MessageBox("from a worker", "ATTENTION");
      done++;
    });
  workers.Wait();
  EXPECT_EQ(done, 4);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 4u);
}

// A later group runs on the threads of the one before: four jobs that meet (so four threads
// at once), twice over, on the same four threads.
TEST_F(PlatformTest, WorkerThreadsAreKeptForTheNextGroup) {
  std::set<std::thread::id> seen[2];
  for (auto& ids : seen) {
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    platform::WorkerGroup workers;
    for (int i = 0; i < 4; ++i)
      workers.Start([&] {
        std::unique_lock<std::mutex> lock(m);
        ids.insert(std::this_thread::get_id());
        ++arrived;
        cv.notify_all();
        cv.wait(lock, [&] { return arrived == 4; });
      });
    workers.Wait();
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(std::this_thread::get_id()), 0u);
  }
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(PlatformTest, QueuePeekFiltersAndPaintStaysUntilValidated) {
  platform::Window w;
  platform::MessageQueue& q = platform::ThisThreadQueue();
  w.Invalidate();
  w.Post(platform::MouseMsg(MsgType::MouseMove, 0, 3, 4));
  w.Post(platform::KeyDownMsg(0, 'A'));
  platform::Message m;
  ASSERT_TRUE(q.Peek(&m, w.Id(), platform::kFirstKeyMsg, platform::kLastKeyMsg, false));
  EXPECT_EQ(m.type, MsgType::KeyDown);
  ASSERT_TRUE(q.Peek(&m));  // first in order
  EXPECT_EQ(m.type, MsgType::MouseMove);
  EXPECT_EQ(m.x, 3);
  ASSERT_TRUE(q.Peek(&m));
  ASSERT_TRUE(q.Peek(&m));  // only the paint request is left, and it is not removed
  EXPECT_EQ(m.type, MsgType::Paint);
  ASSERT_TRUE(q.Peek(&m));
  EXPECT_EQ(m.type, MsgType::Paint);
  q.ValidateWindow(w.Id());
  EXPECT_FALSE(q.Peek(&m));
}

TEST_F(PlatformTest, SafeFileReplacesOnlyOnCommit) {
  testing_support::TempDir dir;
  std::string path = dir.Write("keep.txt", "good");
  {
    platform::SafeFile f(path);
    ASSERT_TRUE(f);
    std::fputs("half", f.get());
  }  // abandoned: the old file stays and no temporary is left
  EXPECT_EQ(testing_support::ReadFile(path), "good");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
  EXPECT_EQ(testing_support::ReadFile(path), "new");
  EXPECT_FALSE(platform::WriteFileAtomically(dir.File("no/such/dir.txt"), "x"));
  ASSERT_TRUE(platform::CopyFile(path, dir.File("copy.txt")));
  EXPECT_EQ(testing_support::ReadFile(dir.File("copy.txt")), "new");
}

// The files a fit rewrites: a text that the file holds already leaves it alone (its time stays),
// any other replaces it whole with its permissions, also where only the last byte or the length
// differs (beyond the compare's first block); an abandoned save changes nothing and leaves no
// file behind; after the scope, saves write.
TEST_F(PlatformTest, UnsyncedSavesLeaveAnUnchangedFileAlone) {
  testing_support::TempDir dir;
  const std::string big(40000, 'x');
  const std::string path = dir.Write("~run.velcaro_PAR", big);
  platform::FileTimes old;
  old.access = 1'500'000'000'000'000'000LL;
  old.write = 1'500'000'100'000'000'000LL;
  ASSERT_TRUE(platform::SetFileTimes(path, old));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto written = [&] {
    platform::FileTimes t;
    EXPECT_TRUE(platform::GetFileTimes(path, &t));
    return t.write != old.write;
  };
  {
    platform::UnsyncedSaves fit;
    ASSERT_TRUE(platform::WriteFileAtomically(path, big));
    EXPECT_FALSE(written());
    for (const std::string& text : {big.substr(0, big.size() - 1) + "y", big + "x", big.substr(1)}) {
      ASSERT_TRUE(platform::SetFileTimes(path, old));
      ASSERT_TRUE(platform::WriteFileAtomically(path, text));
      EXPECT_TRUE(written());
      EXPECT_EQ(testing_support::ReadFile(path), text);
    }
    {
      platform::SafeFile f(path);
      ASSERT_TRUE(f);
      std::fputs("half", f.get());
    }
    EXPECT_EQ(testing_support::ReadFile(path), big.substr(1));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(platform::SafeFile(dir.File("no/such/dir.txt")));
  }
  ASSERT_TRUE(platform::SetFileTimes(path, old));
  ASSERT_TRUE(platform::WriteFileAtomically(path, big.substr(1)));
  EXPECT_TRUE(written());
}

// A save killed before its rename leaves "NAME.tmp<pid>_<n>"; the next save of NAME removes
// it, and keeps the temporaries of running processes, of other files and names of other forms.
TEST_F(PlatformTest, NextSaveRemovesTheTemporaryOfAKilledSave) {
  testing_support::TempDir dir;
  const std::string path = dir.Write("run.velcaro", "good");
  const std::string own = ".tmp" + std::to_string(getpid()) + "_7";
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {"run.velcaro.tmp999999999_0", true},  // beyond any process id: its save was killed
      {"run.velcaro" + own, false},           // this process's own
      {"other.velcaro.tmp999999999_0", false},
      {"run.velcaro.tmp999999999_0.bak", false},
      {"run.velcaro.tmpnotes", false},
  };
  for (const Case& c : cases) dir.Write(c.name, "half");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
  EXPECT_EQ(testing_support::ReadFile(path), "new");
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.name;
}

TEST_F(PlatformTest, FileTimesReadAndRestore) {
  testing_support::TempDir dir;
  std::string path = dir.Write("t.txt", "x");
  platform::FileTimes t{};
  ASSERT_TRUE(platform::GetFileTimes(path, &t));
  platform::FileTimes old = t;
  old.write = 1000000000LL * 1600000000LL + 123;
  old.access = old.write;
  ASSERT_TRUE(platform::SetFileTimes(path, old));
  platform::FileTimes back{};
  ASSERT_TRUE(platform::GetFileTimes(path, &back));
  EXPECT_EQ(back.write, old.write);
  EXPECT_FALSE(platform::GetFileTimes(dir.File("none"), &back));
}

TEST_F(PlatformTest, ProgramsRunFromAnArgumentListWithoutAShell) {
  testing_support::TempDir dir;
  int code = -1;
  // The argument reaches the program as one word: no shell splits or expands it.
  std::string target = dir.File("a b;touch x");
  ASSERT_TRUE(platform::RunProgram("touch", {target}, true, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(platform::FileExists(target));
  EXPECT_FALSE(platform::FileExists(dir.File("x")));
  ASSERT_TRUE(platform::RunProgram("false", {}, true, &code));
  EXPECT_NE(code, 0);
  EXPECT_FALSE(platform::RunProgram("no-such-program-velcaro", {}, true, &code));
}

TEST_F(PlatformTest, AReportNoViewerCanShowIsNamedInAMessage) {
  const std::string report = "/tmp/velcaro reports/covariance.txt";
  EXPECT_TRUE(platform::OpenInEditor(report));
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  ui().SetEditorMissing(true);
  EXPECT_FALSE(platform::OpenInEditor(report));
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(report), std::string::npos);
  // Callers with a message of their own are left to say it.
  EXPECT_FALSE(platform::TryOpenInEditor(report));
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("editor").size(), 3u);
}

}  // namespace
