// Replays inputs through the fuzz targets without libFuzzer (any compiler), for CI:
//   fuzz_replay FUZZDIR                 every target's seeds (FUZZDIR/seeds.txt), corpus
//                                       (FUZZDIR/corpus/TARGET/) and regression files
//                                       (FUZZDIR/regressions/TARGET/)
//   fuzz_replay TARGET FILE...          the files through one target
//   fuzz_replay --seeds FUZZDIR TARGET OUTDIR   writes the target's seed inputs to OUTDIR
// An input that runs longer than the time limit fails the replay. A regression file NAME may
// have a companion NAME.expect: each of its lines must appear in a message box the input
// caused (the refusal that input must meet).
#include <fnmatch.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kSecondsPerInput = 20;

char g_current[512];

void OnTimeout(int) {
  const char text[] = "fuzz replay: time limit exceeded on ";
  (void)!::write(2, text, sizeof text - 1);
  (void)!::write(2, g_current, std::strlen(g_current));
  (void)!::write(2, "\n", 1);
  ::_exit(1);
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An input: the bytes a target receives, and where they came from.
struct Input {
  std::string origin;
  std::string bytes;
  std::vector<std::string> expected;  // texts of message boxes the input must cause
};

std::vector<fs::path> SortedFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() != ".expect") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The seeds of a target from seeds.txt: lines "TARGET PATTERN..." with patterns relative to the
// folder above FUZDIR; "@TEXT" puts the line TEXT (underscores read as blanks) before the seeds
// of the patterns after it.
std::vector<Input> Seeds(const fs::path& fuzzDir, const std::string& target) {
  std::vector<Input> seeds;
  std::istringstream table(ReadBytes(fuzzDir / "seeds.txt"));
  const fs::path root = fuzzDir.parent_path();
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name) || name != target) continue;
    std::string header;
    for (std::string pattern; words >> pattern;) {
      if (pattern[0] == '@') {
        header = pattern.substr(1);
        std::replace(header.begin(), header.end(), '_', ' ');
        header += '\n';
        continue;
      }
      const fs::path p = root / pattern;
      for (const fs::path& f : SortedFiles(p.parent_path()))
        if (::fnmatch(p.filename().c_str(), f.filename().c_str(), 0) == 0)
          seeds.push_back({f.string(), header + ReadBytes(f), {}});
    }
  }
  return seeds;
}

std::vector<Input> FolderInputs(const fs::path& dir) {
  std::vector<Input> inputs;
  for (const fs::path& f : SortedFiles(dir)) {
    Input in{f.string(), ReadBytes(f), {}};
    fs::path expect = f;
    expect += ".expect";
    if (fs::exists(expect)) in.expected = Lines(ReadBytes(expect));
    inputs.push_back(std::move(in));
  }
  return inputs;
}

// Runs one input; false when a refusal it must meet did not come.
bool Replay(const fuzz::Target& t, const Input& in) {
  std::snprintf(g_current, sizeof g_current, "%s (target %s)", in.origin.c_str(), t.name);
  ::alarm(kSecondsPerInput);
  fuzz::BeginInput();
  t.run(in.bytes);
  ::alarm(0);
  bool ok = true;
  for (const std::string& text : in.expected) {
    bool seen = false;
    for (const platform::LogEntry& e : platform::Headless()->LogOf("messagebox"))
      seen = seen || e.text.find(text) != std::string::npos ||
                 e.caption.find(text) != std::string::npos;
    if (!seen) {
      std::fprintf(stderr, "%s: no message box with \"%s\"\n", g_current, text.c_str());
      ok = false;
    }
  }
  return ok;
}

int ReplayAll(const fs::path& fuzzDir) {
  int inputs = 0, failures = 0;
  for (const fuzz::Target& t : fuzz::Targets()) {
    std::vector<Input> all = Seeds(fuzzDir, t.name);
    for (const fs::path& sub : {fs::path("corpus"), fs::path("regressions")})
      for (Input& in : FolderInputs(fuzzDir / sub / t.name)) all.push_back(std::move(in));
    for (const Input& in : all) {
      ++inputs;
      if (!Replay(t, in)) ++failures;
    }
  }
  std::printf("fuzz replay: %d inputs through %zu targets, %d failures\n", inputs,
              fuzz::Targets().size(), failures);
  return failures == 0 && inputs > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGALRM, OnTimeout);
  if (argc == 2) return ReplayAll(fs::absolute(argv[1]).lexically_normal());
  if (argc == 5 && std::strcmp(argv[1], "--seeds") == 0) {
    const fuzz::Target* t = fuzz::FindTarget(argv[3]);
    if (!t) return 2;
    fs::create_directories(argv[4]);
    int k = 0;
    for (const Input& in : Seeds(fs::absolute(argv[2]).lexically_normal(), t->name)) {
      std::ofstream out(fs::path(argv[4]) / ("seed" + std::to_string(++k)), std::ios::binary);
      out << in.bytes;
    }
    return 0;
  }
  if (argc >= 3) {
    const fuzz::Target* t = fuzz::FindTarget(argv[1]);
    if (!t) {
      std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
      return 2;
    }
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
      Input in{argv[i], ReadBytes(argv[i]), {}};
      std::string expect = std::string(argv[i]) + ".expect";
      if (fs::exists(expect)) in.expected = Lines(ReadBytes(expect));
      if (!Replay(*t, in)) ++failures;
    }
    return failures ? 1 : 0;
  }
  std::fprintf(stderr, "usage: fuzz_replay FUZZDIR | TARGET FILE... | --seeds FUZZDIR TARGET OUTDIR\n");
  return 2;
}
