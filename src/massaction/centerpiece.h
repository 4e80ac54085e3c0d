// Cell geometry of an ultracentrifuge experiment, which decides how a sedimentation-equilibrium
// profile is averaged over the cell.
// Stand-in: the enum is shared by the whole system; it lives here until the experiment data
// model provides it, and then this header should include that one instead. The fixed underlying
// type makes any stored integer a valid value (unknown ones are refused, not undefined).
#pragma once

enum CENTERPIECETYPE : int {
  NOCENTERPIECE = 0,
  SINGLESECTOR = 1,
  DOUBLESECTOR = 2,
  EXTERNALLOADING = 3,
  SHORTCOLUMN = 4,
  DOUBLESECTOROIL = 5,
  SIXCHANNEL = 6
};
