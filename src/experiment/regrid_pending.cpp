// TEMPORARY until the re-gridding of the numeric utilities is available: plain linear
// interpolation with the end segments extended. Removed when numeric/regrid.h exists.
#if !__has_include("numeric/regrid.h")
void O1LinearMapToNewGrid(int nt, float* xt, float* yt, int ns, float* xs, float* ys) {
  if (ns < 2) return;
  int j = 2;
  for (int i = 1; i <= nt; ++i) {
    while (j < ns && xs[j] < xt[i]) ++j;
    const double x0 = xs[j - 1], x1 = xs[j];
    yt[i] = static_cast<float>(ys[j - 1] + (xt[i] - x0) * (ys[j] - ys[j - 1]) / (x1 - x0));
  }
}
#endif
