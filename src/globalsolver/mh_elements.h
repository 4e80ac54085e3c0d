// Element integrals of the moving-hat reference grid `mhr`[1..nGridSize] of the global-state
// evolutions (closed forms of lamm/hat_integrals.h on mhr), the conversion between reference
// and physical positions, and the mapping of the current node positions into Grid. φ_k is the
// hat of node k on mhr; every integral runs over [mhr[1], mhr[N]] and is 0 for an index outside
// 1..N or hats that share no element.
#pragma once

// The bottom lets material leave (back-diffusion shut off): bForceShutOffBackDiffusion, or
// bShutOffBackDiffusion with bTmpShutOffBackDiffusion.
bool MHBottomOutflow();

double MHB(int i, int j);   // ∫ r φi φj dr
double MHA1(int i, int j);  // ∫ r φi' φj' dr, with the bottom outflow row
double MHA2(int i, int j);  // ∫ r² φi' φj dr, with the bottom outflow row
double MHA3(int i, int j);  // −∫ r w φi φj' dr (w: r inside, 0 at nodes 1 and N)
double MHA4(int i, int j);  // MHA3 − MHA2
double MHMass(int i);       // ∫ r φi dr

double Ukji(int k, int j, int i);  // ∫ φk' φj φi r² dr
double Wkji(int k, int j, int i);  // ∫ φk' φj' φi r dr

// The further integrals of the family (no solver uses them).
double Bmat(int i, int j);          // MHB
double A1(int i, int j);            // MHA1 without the outflow row
double A2(int i, int j);            // MHA2 without the outflow row
double A3(int i, int j);            // MHA3
double mhrMass(int i);              // MHMass
double Tkji(int k, int j, int i);   // ∫ r φk φj φi dr
double Ykji(int k, int j, int i);   // −∫ r w φk φj φi' dr
double Ybarkji(int k, int j, int i);  // Ykji(k,j,i) + Ykji(k,i,j); Ykji(k,i,i) for j = i
double Wbarkji(int k, int j, int i);  // Wkji(k,i,i) for j = i, else 0
// ∫ r φk φj φi dr on the equidistant Claverie grid Grid with the spacing DZ =
// (SimBottom − SimMeniscus)/(N − 1), which it stores.
double A3kji(int k, int j, int i);

// exp(omomSG·τ): the expansion of the grid τ s after the last swap.
double MHalpha(double tau);
// Places the reference end nodes for τ: mhr[1] = m/α, mhr[N] = b/α (distfac = α).
void TempUpdateMHGrid(double tau);
// Grid[2..N−1] = α·mhr at ElapsedTime (Grid[1], Grid[N] untouched); nothing without mhr.
void MapCurrentGrid();
