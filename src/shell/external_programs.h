// Starting the external plotting and titration-integration programs: their paths below the
// program folder, the exchange files written whole (temporary name, rename) before a start, and
// the start itself from an argument list (never through a shell).
#pragma once
#include <string>
#include <vector>

class CExperiment;
class TXLAWindow;

// VELCAROPATH + "NOLBY/NOLBY.exe" and VELCAROPATH + "KESTIN/KESTIN.exe".
std::string NolbyProgramPath();
std::string KestinProgramPath();
// Writes an exchange file through a temporary name; false after "Attention: could not open %s".
bool WriteExchangeFile(const std::string& path, const std::string& text);
// Starts program with args without waiting; false after failText (caption "ERROR") when it cannot
// be started. owner may be null (a box without owner).
bool StartExchangeProgram(TXLAWindow* owner, const std::string& program,
                          const std::vector<std::string>& args, const char* failText);
// Writes an exchange file into the temporary folder and starts the plotting program on it with
// the mode ("--svdfr", ...) when the program exists; false when the file could not be written.
bool ExportToNolby(TXLAWindow* owner, const std::string& fileName, const std::string& text,
                   const std::string& mode);
// The export of command 592 for one experiment: the writer of its type (velocity, equilibrium,
// light scattering, isotherms, titrations), then the plotting program; nothing without data.
void XpNolbydfr(CExperiment& x, TXLAWindow* w);
