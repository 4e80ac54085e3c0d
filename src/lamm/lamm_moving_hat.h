// Fields of the Lamm solver: the state of the moving-hat propagation. Per object: a copy from a
// template starts with the constructor's values.
#pragma once

struct LammMovingHat {
  double CLoptifixdt = 0;  // the fixed time step when CLbFixedDt is set, s
  // Moving-hat state.
  double CLvn1 = 0;
  double CLvn2 = 0;
  double CLvn2low = 0;
  double CLvn3 = 0;
  double CLv3low = 0;
  double CLvnn = 0;
  double CLvnnm1 = 0;
  double CLvnnm1high = 0;
  double CLvonm1high = 0;
  double CLvnm2high = 0;
  double CLmold = 0;
  double CLcnnm1 = 0;
  double CLcnn = 0;
  double CLcn1 = 0;
  double CLcn2 = 0;
  double CLdistfac = 0;
  double CLomomS = 0;
  double CLomomSG = 0;
  int CLnswaps = 0;
  double CLzeitfact = 0;
  double CLMHpropag = 0;
  // Moving-hat corner elements of the next grid.
  double CLb11NEXT = 0;
  double CLb12NEXT = 0;
  double CLb21NEXT = 0;
  double CLb22NEXT = 0;
  double CLbmmNEXT = 0;
  double CLbmnNEXT = 0;
  double CLbnmNEXT = 0;
  double CLbnnNEXT = 0;
  double CLa111NEXT = 0;
  double CLa112NEXT = 0;
  double CLa121NEXT = 0;
  double CLa122NEXT = 0;
  double CLa1mmNEXT = 0;
  double CLa1mnNEXT = 0;
  double CLa1nmNEXT = 0;
  double CLa1nnNEXT = 0;
  double CLa211NEXT = 0;
  double CLa212NEXT = 0;
  double CLa221NEXT = 0;
  double CLa222NEXT = 0;
  double CLa2mmNEXT = 0;
  double CLa2mnNEXT = 0;
  double CLa2nmNEXT = 0;
  double CLa2nnNEXT = 0;
  double CLa3or411NEXT = 0;
  double CLa3or412NEXT = 0;
  double CLa3or421NEXT = 0;
  double CLa3or422NEXT = 0;
  double CLa3or4mmNEXT = 0;
  double CLa3or4mnNEXT = 0;
  double CLa3or4nmNEXT = 0;
  double CLa3or4nnNEXT = 0;
  // Moving-hat step control and mass check.
  bool CLbMaxSpeed = false;
  bool CLbstarttimerstep = false;
  bool CLbendtimerstep = false;
  bool CLbstartstep = false;
  bool CLboptistep = false;
  bool CLbArchiSwap = false;
  bool CLbextrastart = true;
  double CLMHlostmass = 0;
  bool CLMHDebug = false;
  double CLMHtestfact = 0;
  double CLMHoldMeniscus = 0;
  double CLMHoldBottom = 0;

  bool operator==(const LammMovingHat&) const = default;
};
