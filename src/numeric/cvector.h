// CVector: the float vector with 0-based storage that carries plotted x and y values, the number
// lists of the preference files and axis labels. It either owns its elements or views elements of
// an existing array without copying (UseNRCArray(v, n, 1) presents the one-based v[1..n]).
#pragma once

class CVector {
 public:
  // Fields are public: plots and experiments reach the elements through pData directly.
  float* pData = nullptr;    // element 0; null when the vector is empty
  unsigned lnElements = 0;   // number of elements
  unsigned TrueSize = 0;     // elements the storage holds; always lnElements (no spare room)
  int VectorOwner = 1;       // 1: the vector releases pData; 0: a view of someone else's array
  int PROOVE_RANGE = 1;      // operator[] and operator() check their index

  CVector();                                   // empty, owner, range checking on
  CVector(const unsigned n, int check);        // n elements set to 0, owner
  CVector(const CVector& other);               // own copy of other's elements and range flag
  CVector(unsigned n, float* src, int check);  // own copy of src[0 .. n-1] (zeros for null src)
  ~CVector();

  // Becomes a view (not owner) of p[0 .. n-1]; n = 0 makes it empty; a null p with n > 0 keeps
  // the present pData as the viewed storage. Elements of magnitude below 1e-30 are set to 0 in
  // the viewed array itself. Result n, or 0 when there is no storage.
  unsigned UseArray(float* p, unsigned n);
  // A view of a[first] .. a[first + n - 1].
  unsigned UseNRCArray(float* a, unsigned n, unsigned first);
  unsigned GetSize() const { return lnElements; }

  // Sizes differ: takes other's size and range flag with own storage. Sizes equal: copies the
  // elements into the present storage (a view's array) and keeps its flag and ownership.
  CVector& operator=(const CVector& other);
  CVector& operator<<(float x);  // as Append
  bool operator==(const CVector& other) const;
  bool operator!=(const CVector& other) const { return !(*this == other); }
  CVector& Append(float x);
  CVector& operator*=(const float f);
  // Range checking on. Keeps the first min(size, n) elements; new elements are 0.
  CVector& Resize(unsigned n);

  // Element i counted from 0 ([]) or from 1 (()); with PROOVE_RANGE an index outside the vector
  // is a programming error and ends the program.
  float& operator[](unsigned i);
  float operator[](unsigned i) const;
  float& operator()(unsigned i);
  float operator()(unsigned i) const;

  // Element i for 0 <= i < size, else 0.
  float GetValue(int i) const;
  // Largest / smallest element (the first of equals); 0 when empty.
  float GetMax() const;
  float GetMin() const;
  // Extremes over the indices max(i1, 0) .. min(i2, size - 1), the upper clip compared as
  // unsigned so that a negative i2 runs to the end; 0 when empty, when i2 < i1 or when the
  // range holds no element.
  float GetMaxLimit(int i1, int i2) const;
  float GetMinLimit(int i1, int i2) const;
  // The same over the elements greater than 0; when there is none sets *failed to true (never
  // to false: callers preset it) and returns 1.
  float GetMaxLimitPositive(int i1, int i2, bool* failed) const;
  float GetMinLimitPositive(int i1, int i2, bool* failed) const;

  // Axis label of factor x element i: a whole number as an integer, else six significant
  // digits ("%g"); the text up to its first blank, at most min(buflen - 1, 19) characters, is
  // copied to buf. Result the number of characters; 0 and buf untouched when i is outside.
  int WriteInString(unsigned i, char* buf, int buflen, float factor) const;
  // The same for 10 to the power (factor x element i), rounded to float.
  int WriteInStringpow10(unsigned i, char* buf, int buflen, float factor) const;

  // Number-list files, one "%f" line per element.
  bool WriteToFile(const char* name) const;
  bool WriteToFilePower10(const char* name) const;
  // With storage: reads up to size numbers; without: appends every number read and becomes
  // owner. Reading stops at the first line that does not begin with a number; the rest of each
  // line is ignored. False (vector unchanged) when the file cannot be opened.
  bool ReadFromFile(const char* name);
  void DisplayContents() const;

  // Savitzky-Golay smoothing in place with nl points left, nr right and polynomial order m;
  // false (vector unchanged) when the window does not fit.
  bool SavitzkyGolaySmooth(int nl, int nr, int m);
  // The same as a function of the ascending abscissa x through an equidistant grid of N points;
  // false (vector unchanged) when the sizes differ or the grids cannot carry the values.
  bool SavitzkyGolaySmoothEquidist(int N, CVector* x, int nl, int nr, int m);

  // Heap storage for n floats (contents undefined); failure is fatal ("Could not allocate
  // Vector"). Deallocate releases p and returns null.
  static float* Allocate(unsigned n);
  static float* Deallocate(float* p);

 private:
  // Releases owned storage and becomes an empty owner.
  void Clear();
  // Replaces the storage by n own elements holding the first min(size, n) old ones, the rest 0.
  void Reallocate(unsigned n);
};

// Reads one leading number per line of a file into a new vector(nl, nl + L - 1) (L lines) and
// sets *nh = nl + L - 1; a line without a number repeats the previous value (0 for the first).
// Null with *nh = 0 when the file cannot be opened. Release with free_vector(v, nl, *nh).
float* FileToNRCVector(const char* name, int* nh, int nl);
// Writes v[first] .. v[last], one "%f" line each.
bool NRCVectorToFile(const char* name, float* v, int last, int first);
