// One-based arrays over caller-chosen index ranges (vectors, row-pointer matrices, views, a 3-d
// array). Each block keeps spare slots in front so that the returned handle never points before
// its allocation: a vector over [nl, nh] has max(1, nl) spare slots, and p[nl] .. p[nh] are the
// elements. Matrices keep their rows contiguous, row after row.
#pragma once

// Reports a fatal error through ErrorMessage and ends the program.
[[noreturn]] void nrerror(const char* error_text);

float* vector(long nl, long nh);
int* ivector(long nl, long nh);
unsigned long* lvector(long nl, long nh);
double* dvector(long nl, long nh);
unsigned char* cvector(long nl, long nh);
float** matrix(long nrl, long nrh, long ncl, long nch);
double** dmatrix(long nrl, long nrh, long ncl, long nch);
int** imatrix(long nrl, long nrh, long ncl, long nch);
// A view b[newrl..][newcl..] of a[oldrl..oldrh][oldcl..oldch]; shares a's data.
float** submatrix(float** a, long oldrl, long oldrh, long oldcl, long oldch, long newrl, long newcl);
// Row pointers over a contiguous 0-based array so that m[nrl][ncl] is a[0].
float** convert_matrix(float* a, long nrl, long nrh, long ncl, long nch);
float*** f3tensor(long nrl, long nrh, long ncl, long nch, long ndl, long ndh);

// Release with the bounds used to allocate (only the lower bounds matter). The vector and
// matrix forms ignore a null handle.
void free_vector(float* v, long nl, long nh);
void free_ivector(int* v, long nl, long nh);
void free_lvector(unsigned long* v, long nl, long nh);
void free_dvector(double* v, long nl, long nh);
void free_cvector(unsigned char* v, long nl, long nh);
void free_matrix(float** m, long nrl, long nrh, long ncl, long nch);
void free_dmatrix(double** m, long nrl, long nrh, long ncl, long nch);
void free_imatrix(int** m, long nrl, long nrh, long ncl, long nch);
void free_submatrix(float** b, long nrl, long nrh, long ncl, long nch);
void free_convert_matrix(float** b, long nrl, long nrh, long ncl, long nch);
void free_f3tensor(float*** t, long nrl, long nrh, long ncl, long nch, long ndl, long ndh);
