// The concentration lines of the interacting models drawn after the parameter texts.
#pragma once
#include <functional>

class CExperiment;

// Receives each concentration line with its slot (16 for a single line, 15 + f for file f).
using ConcentrationLineSink = std::function<void(int slot, const char* text)>;

// Builds the concentration lines of experiment x in Ctext, one after the other, and hands each
// to draw, for the screen or for print.
void DrawConcentrationLines(const CExperiment& x, bool print, const ConcentrationLineSink& draw);
