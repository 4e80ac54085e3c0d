// The co-sedimentation movie of the effective-particle explorer (A + B <-> AB): set up from a
// point of the map, played synchronously into the main window (frames paced by the clock at
// most 60 a second, a key press stops it after the current frame), then the map comes back.
#pragma once
#include "explorer/ept_movie_model.h"
#include "platform/types.h"

class CWINPlot;
namespace platform {
class AppWindow;
class DC;
}  // namespace platform

// The particle model of the movie being played (empty between movies).
PPMovieModel& ThePPMovie();

// What the last movie did: frames drawn, seconds of movie played, whether a key stopped it,
// the undisturbed molecules and how they were drawn, and how many movies were started.
struct PPMovieRecord {
  int starts = 0;
  int frames = 0;
  double played = 0;  // s
  bool stopped = false;
  int nund = 0;              // undisturbed molecules of the movie
  int undisturbedDrawn = 0;  // drawn in the last frame
  int undisturbedSymbol = 0;  // their SYMBOL (plot/symbol.h) when drawn
};
PPMovieRecord& PPMovieLastRun();

// Plays the movie of the model's totals Atot, Btot (µM) and K (1/µM); the sedimentation
// coefficients come from the model (the callers pass the same). Returns when the movie has
// ended and the map has been restored; a point whose formulas divide by zero shows why and
// restores the map at once.
void SetupPPMovie(platform::AppWindow* w, double Atot, double Btot, double K, double sa,
                  double sb, double sab);
// Plays the movie to its end (or a key), then KillPPMovie.
void PPPlayMovie(platform::AppWindow* w);
// One frame on a context of the given client size.
void PPPlayFrame(platform::DC& dc, platform::Size client);
// Frees the movie and rebuilds the explorer's map.
void KillPPMovie(platform::AppWindow* w);
// Frees the movie without touching the map (program reset).
void ResetPPMovie();
