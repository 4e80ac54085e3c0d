// Screen slider: a bevelled track (a screen button) with a knob whose position is a fraction
// between 0 and 1, horizontal (0 at the left) or vertical (0 at the lower edge).
#pragma once
#include "plot/screen_button.h"

namespace platform {
class Window;
}

// None of the slider classes has virtual operations: an operation of a derived class hides the
// base operation of the same name, and callers name the class whose operation they want.
class CScreenSlider : public CScreenButton {
 public:
  // Empties both texts of the button.
  CScreenSlider();

  // Half the knob's extent along the track, canvas units (at least 1).
  int sliderhalfwidth = 3;
  // Divisor that gives the half width from the track length (a reference into plot/state.h).
  static float& sliderhalfwidthsizefraction;
  // Canvas coordinate of the knob's centre along the track.
  int sliderpos = 0;
  // Knob position as a fraction 0..1.
  float sliderpercent = 0.0f;
  // Vertical slider (fraction 0 at the lower edge) or horizontal (0 at the left edge).
  bool bsliderup = false;
  bool bsliderright = true;
  // Knob fill.
  platform::Color SliderColor = 0x000000;

  void SetRight() { bsliderright = true, bsliderup = false; }
  void SetUp() { bsliderright = false, bsliderup = true; }
  // Frames the track (canvas units) and places the knob at sliderpercent.
  void SetFrame(float top, float left, float bottom, float right);
  // Moves the knob; ignored unless 0 <= f <= 1. Does not re-record.
  void SetSliderFraction(float f);
  // The fraction under a click on the 1000-unit frame scale, clamped to 0..1.
  float CalculateSliderPercent(float x, float y) const;
  // On a hit of the track: moves the knob there, re-records and answers the fraction; else -1.
  float CheckChangeSliderPos(float x, float y);
  // Draws track and knob into the caller's recording (always true).
  bool AddScreenSliderToMetaFileDC(platform::DC& dc);
  // Records the slider into a new metafile of its own (a hidden slider too).
  bool DrawScreenSliderMetaFile();
  void PlaySlider(platform::Window* window) { PlayButton(window); }

 protected:
  bool Vertical() const { return bsliderup; }
};
