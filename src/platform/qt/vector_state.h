// The processor's vector registers as Qt's drawing leaves them.
#pragma once

namespace platform {

// Clears the upper halves of the AVX registers. Qt's raster drawing runs AVX code that can
// leave them in use; the program's own code, built for SSE, then pays a transition penalty on
// every vector instruction (the numerical work ran 20-90 % slower between two screen updates)
// until they are cleared. Called where control returns from Qt to the work. Does nothing on a
// processor without AVX.
void ClearUpperVectorHalves();

}  // namespace platform
