// Time-step and geometry limits that the Claverie and the moving-hat evolutions share.
#pragma once

constexpr double kEquilibriumStepMin = 30;     // s: shortest step once near equilibrium
constexpr int kEquilibriumSteps = 10;          // steps over which equilibrium is approached
constexpr double kLongestStep = 1000;          // s
constexpr double kShortestUpperStep = 10;      // s: the upper step limit never drops below it
constexpr double kRunToEquilibriumTime = 1e8;  // s: the scan output's "no further scan is due"
constexpr double kSectorFactor = 1.2 * 0.03490658503988659;  // 1.2 cm long sector of 2 degrees
