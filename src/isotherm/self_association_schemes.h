// The three self-association schemes of component A shared by the isotherm and
// light-scattering models: monomer and n-mer, monomer-dimer-tetramer, monomer-m-mer-n-mer, with
// their stoichiometries and constants from the global model and their plain mass action.
#pragma once

enum class SelfAssociationScheme { MonoN, MoDiTe, MN };

// Monomer and one or two oligomers with their stoichiometries, the stoichiometry an incompetent
// species must have to join each population, and the overall constants of the oligomers.
struct SelfAssociationSpecies {
  int count = 0;
  double stoich[3] = {1, 0, 0};
  double incompetentMatch[3] = {1, 0, 0};
  double K[2] = {};
};

// The species of a scheme from the global model: n = ihomoassocn with 10^HomoAssocKa;
// 2 and 4 with 10^logKaMoTe148 and 10^logKaMoOct148; MoMNassocM and MoMNassocN with the same
// constants (the second from the first step's when Vary148SecondStepDiff is set).
SelfAssociationSpecies SelfAssociationSpeciesOf(SelfAssociationScheme scheme);

// Molar concentrations of monomer and oligomers (c[0 .. count - 1]) for the total ctot under
// plain mass action; the monomer-m-mer-n-mer scheme solves with m and n truncated to integers.
void SpeciateSelfAssociation(SelfAssociationScheme scheme, const SelfAssociationSpecies& s,
                             double ctot, double* c);
