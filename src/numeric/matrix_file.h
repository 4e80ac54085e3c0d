// Plain text files of matrices: one line per row (or per column for the Inverted writers), each
// value written as a tab and "%f".
#pragma once

bool SaveMatrix(double** m, int rl, int rh, int cl, int ch, const char* name);
bool SaveMatrix(float** m, int rl, int rh, int cl, int ch, const char* name);
// Line j holds m[rl][j] ... m[rh][j].
bool SaveMatrixInverted(double** m, int rl, int rh, int cl, int ch, const char* name);
bool SavefMatrixInverted(float** m, int rl, int rh, int cl, int ch, const char* name);

// Reads ncols numbers per line into a new matrix(1, ncols, 1, nlines) indexed [column][line];
// null with *nlines = 0 on failure. Release with free_matrix.
float** ReadNRCMatrix(const char* name, int ncols, int* nlines);
// The same file into matrix(1, nlines, 1, ncols) indexed [line][column].
float** ReadNRCMatrixRC(const char* name, int ncols, int* nlines);
