// Worker of a threaded Lamm list: takes the next item of the runner's order from the counter
// that all workers share, until none is left, and solves each on a fresh solver object copied
// from the template, writing only its own error slot and the rows of its own items. Everything
// it points to is borrowed from the runner.
#pragma once
#include <atomic>
#include <string>
#include <vector>

class CLammIdeal;

// One list of a run of several lists (CLRunMTLists): n species (1-based s, D, vbar) solved on
// copies of tmpl into the rows out[1..n] on the common grid (nout radii).
struct LammListParams {
  CLammIdeal* tmpl = nullptr;
  int n = 0;
  const double* s = nullptr;
  const double* D = nullptr;
  const double* vbar = nullptr;
  float*** out = nullptr;
  float* grid = nullptr;
  int nout = 0;
};

// Several lists (the experiments of a global model, each with its own template) solved on the
// Lamm worker threads as one list: the items of all lists are handed out together, the largest
// |s| first, so that the workers do not wait at the end of each list for its last items.
// Returns 0, the code of the failing item that comes first (by list, then by index) with its
// message, or kLammInterrupted (7) when interrupted.
int CLRunMTLists(const std::vector<LammListParams>& lists);
// A key seen while a threaded list runs (cleared when one starts): the workers end their items.
// Every run that hands Lamm solutions to workers clears it at its start, so that a key that
// stopped an earlier run does not stop it.
bool LammListKeyStop();
void SetLammListKeyStop();
void ClearLammListKeyStop();

class MultiThreadCLammIdeal {
 public:
  MultiThreadCLammIdeal() = default;
  ~MultiThreadCLammIdeal();
  MultiThreadCLammIdeal(const MultiThreadCLammIdeal&) = delete;
  MultiThreadCLammIdeal& operator=(const MultiThreadCLammIdeal&) = delete;

  void SetThreadNb(int t);
  void LoadListandOutputParams(CLammIdeal* tmpl, int n, const double* s, const double* D,
                               const double* vbar, float*** out, float* grid, int nout,
                               float** grids, int* nouts);
  void LoadSpatialInitialParams(int m, float* r, float** c);
  void LoadErrorArrays(int* codes, int* items);
  // The items' order (1-based indices, n of them) and the shared count of items handed out.
  void LoadSchedule(const int* order, std::atomic<int>* next);
  // Several lists in one schedule of `total` entries: entry k is item order[k] of list
  // listOf[k] (0-based) of `lists`; replaces the single list's parameters.
  void LoadLists(const std::vector<LammListParams>* lists, const int* listOf, int total);
  void MTDebugFileWrite(const char* text);
  // Solves this worker's items; returns 0.
  int Run();
  // Solves the next item handed out; false when none is left, or after a failure or an
  // interrupt. Error slot ithreadnb cleared before the first.
  bool RunNext();

  int ithreadnb = 0;  // 1..N, N + 1 the window thread's share (0 for the spare object)
  int ixdispoffset = 0, iydispoffset = 0;
  int* perrorout = nullptr;  // 1-based error codes, one per worker
  int* perrorsim = nullptr;  // 1-based failing item indices, one per worker
  CLammIdeal* pTemplate = nullptr;
  int nList = 0;
  const double* slist = nullptr;
  const double* dlist = nullptr;
  const double* vbarlist = nullptr;  // null: the template's vbar
  float*** pppdataoutarray = nullptr;
  float* poutgrid = nullptr;
  int nout = 0;
  float** ppoutgrid = nullptr;
  int* pnout = nullptr;
  std::string MTErrorString;
  std::string MTDebugFile;
  bool bMTDebugFilesInitialized = false;
  bool MTDebugStop = false;
  int iinidist = 0;
  float* pRinidist = nullptr;
  float** ppCinidist = nullptr;
  const int* pOrder = nullptr;                 // the items in the order they are handed out
  std::atomic<int>* pNextItem = nullptr;       // items handed out so far, shared by all workers
  // Several lists (LoadLists): the lists, the list of each schedule entry and the entries; the
  // error slot then holds the failing item's number counted over the lists in order (1-based).
  const std::vector<LammListParams>* pLists = nullptr;
  const int* pOrderList = nullptr;
  int nScheduled = 0;
};
