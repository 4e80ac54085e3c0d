// Lists of Lamm equations: one template solver and n species (s, D, vbar), each solved on a
// fresh copy of the template into its own scan rows, serially on the calling thread or on N
// worker threads that take the items one at a time from a shared counter, the largest |s|
// first. Workers share the template, the lists, the radii and the scan headers read only, write
// only their own error slot and the rows of their own items, and stop before their next item
// once BKBINTERRUPT is set (by a failing item, a key press, or the window thread). The window
// thread serves the workers' window requests (message boxes) while it waits, and polls the
// keyboard. Several lists, each with its own template, can run as one (CLRunMTLists). In a fit
// the workers run on the fit's held discretisation (lamm/step_hold.h), as the calling thread.
//
// Rules of the lists, with their reasons:
// - A list that was interrupted before all its items ran, serial or threaded, returns
//   kLammInterrupted (7), never 0 as if every item had succeeded.
// - A threaded list in which several workers fail shows one message, for the failing item with
//   the lowest index, and returns that item's code, so that the result does not depend on
//   timing.
// - The window thread watches the keyboard while the workers run, not only between them.
// - Workers take the next item when they are free, not every N-th item, the items with the
//   largest |s| (the most steps) first: with round robin, the worker whose items cost most
//   would keep the others waiting at the end (7 % of the time of a list of 100 species of 1 to
//   20 S on 8 workers). Every item's rows are the same whichever worker solves it.
// - Inside a fit the workers run on the fit's held discretisation, as the serial list does; on
//   runs of their own a fit would take another path, and end elsewhere, with threads on.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "lamm/lamm_ideal.h"
#include "lamm/lamm_lists.h"
#include "lamm/state.h"
#include "lamm/step_hold.h"
#include "lamm/text_format.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "shell/state.h"

namespace {
constexpr int kProgressX = 10, kProgressY = 30;
constexpr int kKeyPollMs = 10;
// A key seen while a threaded list runs: the workers end the items they hold at once (a failing
// item only keeps them from taking the next).
std::atomic<bool> gLammKeyStop{false};
// Display offsets by worker number modulo 8.
constexpr int kDisplayOffsets[8][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2},
                                       {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// A vbar list of n copies of one value (1-based).
std::vector<double> SameVbar(int n, float vbar) {
  return std::vector<double>(size_t(n) + 1, double(vbar));
}

void DrawText(platform::Window* window, int x, int y, const std::string& text) {
  platform::RunOnWindowThread([&] {
    std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*window);
    if (dc) dc->TextOut(x, y, text);
  });
}
}  // namespace

// ============================ Items ============================

CLammIdeal* CLammIdeal::CLPrepareListItem(int i, const double* s, const double* D,
                                          const double* vbar, float*** out, float* grid,
                                          int nout, float** grids, int* nouts) {
  auto* item = new CLammIdeal();
  item->CopyCLammIdealParams(*this);
  item->CLSimNumber = i;
  item->SetNewSimParamsandOuputArray(s[i], D[i], out[i], grid, grid && nout ? nout : 0,
                                     grids, nouts);
  item->CLCalculateFF0(CLTEMPERATURE, vbar ? vbar[i] : double(CLVBAR), CLBUFFERDENSITY,
                       CLRELVISCOSITY);
  return item;
}

// ============================ Serial runner ============================

int CLammIdeal::CLRunList(int n, const double* s, const double* D, float vbar, float*** out,
                          float* grid, int nout, float** grids, int* nouts) {
  const std::vector<double> v = SameVbar(n, vbar);
  return CLRunList(n, s, D, v.data(), out, grid, nout, grids, nouts);
}

int CLammIdeal::CLRunList(int n, const double* s, const double* D, const double* vbar,
                          float*** out, float* grid, int nout, float** grids, int* nouts) {
  int code = 0, failedItem = 0, done = 0;
  for (int i = 1; i <= n && code == 0 && !BKBINTERRUPT.load(); ++i) {
    std::unique_ptr<CLammIdeal> item(
        CLPrepareListItem(i, s, D, vbar, out, grid, nout, grids, nouts));
    item->CLSimInfoDisplay(kProgressX, kProgressY);
    code = item->CLRunSedimentation();
    if (item->CLINTERRUPT) BKBINTERRUPT.store(true);
    if (code != 0) failedItem = i;
    else if (!item->CLINTERRUPT) ++done;
  }
  const bool interrupted = BKBINTERRUPT.load();
  if (!interrupted && code != 0)
    ErrorMessage(PrintfText("error #%d in simulation #%d", code, failedItem), 0);
  if (code == 0 && done < n) return kLammInterrupted;
  return code;
}

// ============================ Threaded runner ============================

int CLammIdeal::CLRunMTList(int n, const double* s, const double* D, float vbar, float*** out,
                            float* grid, int nout, float** grids, int* nouts) {
  const std::vector<double> v = SameVbar(n, vbar);
  return CLRunMTList(n, s, D, v.data(), out, grid, nout, grids, nouts);
}

namespace {
struct ListArgs {
  int n;
  const double *s, *D, *vbar;
  float*** out;
  float* grid;
  int nout;
  float** grids;
  int* nouts;
  int m = 0;
  float* r = nullptr;
  float** c = nullptr;
};

// Runs one list (a) or several (lists, a then unused but for the spatial initial values).
int RunThreaded(CLammIdeal& tmpl, const ListArgs& a,
                const std::vector<LammListParams>* lists = nullptr) {
  const int N = iNUMBEROFLAMMTHREADS < 1 ? 1 : iNUMBEROFLAMMTHREADS;
  // Slots 1..N the workers', N + 1 the window thread's own share.
  const int own = N + 1;
  std::vector<int> codes(size_t(own) + 1, 0), items(size_t(own) + 1, 0);
  if (bCLAMMDEBUG) tmpl.CLDebugFileWrite("\nStarting CLRunMTList");
  if (tmpl.CLpExWind && !tmpl.CLbInOptimization && !tmpl.CLbInContiOpt)
    DrawText(tmpl.CLpExWind, kProgressX, kProgressY, "solving Lamm equations...       ");
  // The order in which the items are handed out: the largest |s| first, so that the cheap
  // items fill the end of the run.
  std::vector<int> order(size_t(std::max(a.n, 0)));
  std::iota(order.begin(), order.end(), 1);
  // With several lists: entry k is item order[k] of list listOf[k], first by list, then by
  // index before the sort.
  std::vector<int> listOf;
  if (lists) {
    order.clear();
    for (size_t j = 0; j < lists->size(); ++j)
      for (int i = 1; i <= (*lists)[j].n; ++i) {
        order.push_back(i);
        listOf.push_back(int(j));
      }
  }
  const auto sOf = [&](size_t k) -> const double* {
    return lists ? (*lists)[size_t(listOf[k])].s : a.s;
  };
  if (lists || a.s) {
    const auto size = [&](size_t k) {  // a NaN goes last
      const double* s = sOf(k);
      const double v = s ? std::fabs(s[order[k]]) : 0.0;
      return v == v ? v : -1.0;
    };
    std::vector<size_t> rank(order.size());
    std::iota(rank.begin(), rank.end(), size_t(0));
    std::stable_sort(rank.begin(), rank.end(),
                     [&size](size_t i, size_t j) { return size(i) > size(j); });
    std::vector<int> sorted(order.size()), sortedList(listOf.size());
    for (size_t k = 0; k < rank.size(); ++k) {
      sorted[k] = order[rank[k]];
      if (lists) sortedList[k] = listOf[rank[k]];
    }
    order.swap(sorted);
    listOf.swap(sortedList);
  }
  std::atomic<int> next{0};
  gLammKeyStop.store(false);
  std::vector<std::unique_ptr<MultiThreadCLammIdeal>> workers;
  for (int t = 0; t <= own; ++t) workers.push_back(std::make_unique<MultiThreadCLammIdeal>());
  if (bCLAMMDEBUG) tmpl.CLDebugFileWrite(" ... pLammThreads allocated");
  for (int t = 1; t <= own; ++t) {
    MultiThreadCLammIdeal& w = *workers[size_t(t)];
    w.SetThreadNb(t);
    w.LoadSchedule(order.data(), &next);
    w.LoadListandOutputParams(&tmpl, a.n, a.s, a.D, a.vbar, a.out, a.grid, a.nout, a.grids,
                              a.nouts);
    if (lists) w.LoadLists(lists, listOf.data(), int(order.size()));
    if (a.m > 0) w.LoadSpatialInitialParams(a.m, a.r, a.c);
    w.LoadErrorArrays(codes.data(), items.data());
  }
  if (bCLAMMDEBUG) tmpl.CLDebugFileWrite(", loaded");
  // Workers still running; the last one to end wakes the waiting thread at once.
  std::mutex endMutex;
  std::condition_variable ended;
  int running = N;
  // The workers' runs are held as the runs of the thread that hands them out (a fit's held
  // discretisation): the same rows whichever thread solves an item.
  LammStepHold* const hold = ActiveLammHold();
  {
    platform::WorkerGroup group;
    for (int t = 1; t <= N; ++t) {
      MultiThreadCLammIdeal* w = workers[size_t(t)].get();
      group.Start([w, hold, &running, &endMutex, &ended] {
        // Counted as ended however the run ends (a refused allocation included, which the
        // group hands to group.Wait()).
        struct CountEnd {
          int& running;
          std::mutex& m;
          std::condition_variable& ended;
          ~CountEnd() {
            std::lock_guard<std::mutex> lock(m);
            if (--running == 0) ended.notify_all();
          }
        } countEnd{running, endMutex, ended};
        ScopedLammHold join(hold);
        w->Run();
      });
      if (!BKBINTERRUPT.load() && tmpl.CLWinKbHit()) {
        BKBINTERRUPT.store(true);
        gLammKeyStop.store(true);
      }
    }
    if (bCLAMMDEBUG) tmpl.CLDebugFileWrite(", started ");
    // Serve the workers' window requests and watch the keyboard until all have ended, solving
    // items between the looks while any are left: the list does not wait for workers that the
    // machine has not given a core yet.
    for (;;) {
      platform::ServeWindowRequests();
      if (!BKBINTERRUPT.load() && tmpl.CLWinKbHit()) {
        BKBINTERRUPT.store(true);
        gLammKeyStop.store(true);
      }
      if (workers[size_t(own)]->RunNext()) continue;
      std::unique_lock<std::mutex> lock(endMutex);
      if (ended.wait_for(lock, std::chrono::milliseconds(kKeyPollMs), [&] { return running == 0; }))
        break;
    }
    group.Wait();
  }
  if (bCLAMMDEBUG) tmpl.CLDebugFileWrite(", exited ");
  int result = 0, failedItem = 0;
  for (int t = 1; t <= own; ++t) {
    if (codes[size_t(t)] > 0 && (failedItem == 0 || items[size_t(t)] < failedItem)) {
      result = codes[size_t(t)];
      failedItem = items[size_t(t)];
    }
  }
  if (lists)  // the number counted over the lists back to the index in its list
    for (size_t j = 0; j < lists->size() && failedItem > (*lists)[j].n; ++j)
      failedItem -= (*lists)[j].n;
  if (result > 0) ErrorMessage(PrintfText("error #%d in simulation #%d", result, failedItem), 0);
  if (bCLAMMDEBUG) tmpl.CLDebugFileWrite(", checked , all done , and deleted. ");
  if (result == 0 && BKBINTERRUPT.load()) return kLammInterrupted;
  return result;
}
}  // namespace

int CLammIdeal::CLRunMTList(int n, const double* s, const double* D, const double* vbar,
                            float*** out, float* grid, int nout, float** grids, int* nouts) {
  return RunThreaded(*this, {n, s, D, vbar, out, grid, nout, grids, nouts});
}

int CLRunMTLists(const std::vector<LammListParams>& lists) {
  if (lists.empty() || !lists[0].tmpl) return 0;
  const LammListParams& first = lists[0];
  return RunThreaded(*first.tmpl, {first.n, first.s, first.D, first.vbar, first.out, first.grid,
                                   first.nout, nullptr, nullptr},
                     &lists);
}

// No caller in the program: the threaded runner for items with measured initial profiles, beside
// CLRunMTList.
int CLammIdeal::CLRunMTListWithSpatialInitial(int n, const double* s, const double* D,
                                              float vbar, float*** out, float* grid, int nout,
                                              float** grids, int* nouts, int m, float* r,
                                              float** c) {
  const std::vector<double> v = SameVbar(n, vbar);
  ListArgs a{n, s, D, v.data(), out, grid, nout, grids, nouts};
  a.m = m;
  a.r = r;
  a.c = c;
  return RunThreaded(*this, a);
}

// ============================ Worker ============================

MultiThreadCLammIdeal::~MultiThreadCLammIdeal() {
  MTDebugFileWrite("\ndeleting MultiThreadCLammIdeal");
}

void MultiThreadCLammIdeal::SetThreadNb(int t) {
  ithreadnb = t;
  ixdispoffset = kDisplayOffsets[t % 8][0];
  iydispoffset = kDisplayOffsets[t % 8][1];
  MTDebugFileWrite(nullptr);
}

void MultiThreadCLammIdeal::LoadListandOutputParams(CLammIdeal* tmpl, int n, const double* s,
                                                    const double* D, const double* vbar,
                                                    float*** out, float* grid, int nout_,
                                                    float** grids, int* nouts) {
  pTemplate = tmpl;
  nList = n;
  slist = s;
  dlist = D;
  vbarlist = vbar;
  pppdataoutarray = out;
  poutgrid = grid;
  nout = nout_;
  ppoutgrid = grids;
  pnout = nouts;
}

void MultiThreadCLammIdeal::LoadSpatialInitialParams(int m, float* r, float** c) {
  iinidist = m;
  pRinidist = r;
  ppCinidist = c;
}

void MultiThreadCLammIdeal::LoadSchedule(const int* order, std::atomic<int>* next) {
  pOrder = order;
  pNextItem = next;
}

void MultiThreadCLammIdeal::LoadLists(const std::vector<LammListParams>* lists,
                                      const int* listOf, int total) {
  pLists = lists;
  pOrderList = listOf;
  nScheduled = total;
}

void MultiThreadCLammIdeal::LoadErrorArrays(int* codes, int* items) {
  perrorout = codes;
  perrorsim = items;
}

void MultiThreadCLammIdeal::MTDebugFileWrite(const char* text) {
  if (!bTHREADDEBUGFILEOUT || !bTHREADDEBUG) return;
  if (MTDebugFile.empty()) MTDebugFile = TempFolder() + PrintfText("MTdebug_t%d.txt", ithreadnb);
  std::string line;
  const char* mode = "a";
  if (!bMTDebugFilesInitialized) {
    MTDebugStop = ithreadnb == 0;
    line = MTDebugStop ? PrintfText("deleting threads (thread #%d)", ithreadnb)
                       : PrintfText("\nstarting new debugging session for thread #%d", ithreadnb);
    if (text) line += text;
    mode = "w";
  } else if (text) {
    line = text;
  } else {
    return;
  }
  if (!WriteDebugLog(MTDebugFile, mode, line)) return;
  bMTDebugFilesInitialized = true;
}

int MultiThreadCLammIdeal::Run() {
  MTDebugFileWrite("\nstart MultiThreadCLammIdeal::Run()");
  perrorout[ithreadnb] = 0;
  perrorsim[ithreadnb] = 0;
  while (RunNext()) {
  }
  MTDebugFileWrite("\nexit from MultiThreadCLammIdeal::Run()");
  return 0;
}

bool MultiThreadCLammIdeal::RunNext() {
  if (!(pLists || (slist && dlist && pppdataoutarray && pTemplate)) || !pOrder || !pNextItem)
    return false;
  if (perrorout[ithreadnb] != 0 || BKBINTERRUPT.load()) return false;
  const int k = pNextItem->fetch_add(1);
  if (k >= (pLists ? nScheduled : nList)) return false;
  const int i = pOrder[k];
  int number = i;  // the item's number for the error slot
  if (pLists) {
    const int j = pOrderList[k];
    const LammListParams& l = (*pLists)[size_t(j)];
    LoadListandOutputParams(l.tmpl, l.n, l.s, l.D, l.vbar, l.out, l.grid, l.nout, nullptr,
                            nullptr);
    for (int q = 0; q < j; ++q) number += (*pLists)[size_t(q)].n;
  }
  if (bTHREADDEBUG) {
    MTErrorString = PrintfText(
        "\nstarting new debugging session for Lamm equation #%d (s = %.4f S, D = %.3f F)", i,
        slist[i], dlist[i] * 1e7);
    MTDebugFileWrite(MTErrorString.c_str());
  }
  std::unique_ptr<CLammIdeal> item(pTemplate->CLPrepareListItem(
      i, slist, dlist, vbarlist, pppdataoutarray, poutgrid, nout, ppoutgrid, pnout));
  item->CLINOWNTHREAD = true;
  item->CLThreadNumber = ithreadnb;
  if (iinidist > 0 && pRinidist && ppCinidist)
    item->CLSetSpatialNonuniformInitialParams(iinidist, pRinidist, ppCinidist[i]);
  const int code = item->CLRunSedimentation();
  if (code > 0) {
    perrorout[ithreadnb] = code;
    perrorsim[ithreadnb] = number;
    BKBINTERRUPT.store(true);
  }
  if (item->CLINTERRUPT) BKBINTERRUPT.store(true);
  item.reset();
  MTDebugFileWrite(" -> OK");
  return true;
}

bool LammListKeyStop() { return gLammKeyStop.load(); }
void SetLammListKeyStop() { gLammKeyStop.store(true); }
void ClearLammListKeyStop() { gLammKeyStop.store(false); }
