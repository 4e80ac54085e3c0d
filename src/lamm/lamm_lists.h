// Worker of a threaded Lamm list: takes the next item of the runner's order from the counter
// that all workers share, until none is left, and solves each on a fresh solver object copied
// from the template, writing only its own error slot and the rows of its own items. Everything
// it points to is borrowed from the runner.
#pragma once
#include <atomic>
#include <string>

class CLammIdeal;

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
  void MTDebugFileWrite(const char* text);
  // Solves this worker's items; returns 0.
  int Run();

  int ithreadnb = 0;  // 1..N (0 for the spare object)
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
};
