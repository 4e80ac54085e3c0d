// Particle model of the co-sedimentation movie of A + B <-> AB: the composition of the reaction
// boundary from mass action and the speeds, a chain of B molecules alternating between complex
// and free state, its copies, the undisturbed molecules of the partner in excess, and the step
// that advances them all. No window: the movie's playback (explorer/ept_movie_play.h) draws it.
// A is the slower partner, B the faster one; positions in the movie plot's data units, time in
// movie time units (the complex moves one x unit per unit).
#pragma once
#include <string>
#include <vector>

struct PPMovieModel {
  // ---- Constants ----
  static constexpr int nB = 50;              // length of the particle chain
  static constexpr int nBAll = 500;          // B particles: ten copies of the chain
  static constexpr float PLOTXMAX = 50;      // x ("space") from 0 to this
  static constexpr float PLOTYMAX = 100;     // y ("particle #") from 0 to this
  static constexpr int PLOTSYMBSIZE = 6;     // symbol size of the particles
  static constexpr float SPEEDFACT = 3.0f;   // movie time units per second of real time

  // ---- Inputs ----
  float movieAtot = 0, movieBtot = 0;        // totals of A and B, µM
  float movieK = 0;                          // association constant, 1/µM
  float movieva = 0, movievb = 0, movievab = 1;  // speeds relative to the complex's

  // ---- Derived values (set by SetPPMovieParams) ----
  float va = 0, vb = 0, vab = 0;
  float lifetimeAB = 0, lifetimeA = 0, lifetimeB = 0;  // mean lifetimes, movie time units
  float distAB = 0, distA = 0, distB = 0;    // distances covered in those lifetimes
  float vertivel = 0;                        // vertical speed of free molecules
  float vavgPP = 0;                          // speed of the reaction boundary
  float totaltimeacross = 0;                 // playing time, s
  float startlinex = 0;                      // start abscissa of the reference lines
  float Areflinex = 0, Breflinex = 0, ABreflinex = 0, PPreflinex = 0;
  int undistA = 0, undistB = 0;              // the undisturbed boundary consists of A / of B
  // Composition carried in the reaction boundary (µM) and the critical total of B.
  float a = 0, b = 0, ab = 0, Btotcrit = 0;
  float vavgA = 0, vavgB = 0;
  int nvertvis = 0;                          // B particles of the first chain inside the height
  int scaleCase = 0;                         // +1 case H (halved), -1 case D (doubled), 0 none

  // ---- Particle sets, 1-based (element 0 unused) ----
  std::vector<float> pBx, pBy, pBltimeleft;  // B particles (nBAll)
  std::vector<int> piBstate;                 // 1 in a complex, 0 free
  std::vector<float> pAx, pAy, pAltimeleft;  // A particles (nAAll)
  std::vector<int> piAstate;
  int nAAll = 0;
  std::vector<float> pABx, pABy;             // complexes: B particles in state 1 (capacity nABAll)
  int nABAll = 0, nABused = 0;
  std::vector<float> AundX, AundY, BundX, BundY;  // undisturbed A (undistA) or B (undistB)
  int nund = 0;

  // Computes every derived value and fills every particle set from the inputs. False, with the
  // reason in *why, when a divisor of the formulas vanishes or a value is not finite: nothing
  // is then filled (the sets are empty).
  bool SetPPMovieParams(std::string* why = nullptr);
  // Fills B particles 1..nB, sets startlinex; the number of them with 0 < y <= PLOTYMAX.
  float CalculateBIniDist(float lifetimeAB, float lifetimeA, float lifetimeB, float vertlinesep,
                          float vertivel);
  // Advances every particle and the reference lines by ddt seconds of real time.
  void Propagate3(double ddt);
  // Releases every particle set (counts 0).
  void Release();

  // Places nund undisturbed molecules on a grid with Gaussian scatter, leftovers near the centre,
  // every one inside the plot.
  void PlaceUndisturbed(std::vector<float>& x, std::vector<float>& y);

 private:
  void RebuildComplexes();
};
