// The scan reader as it was before (one stream of tokens over all lines), the reference that
// the line-by-line reader must equal on every intact file.
#pragma once
#include "experiment/scan_file.h"

namespace token_stream_reader {

// As ReadXlaScan read a scan before its rows were read line by line.
void ReadByTokenStream(const char* filename, bool wantThird, float resolution,
                       const XlaReadSettings& settings, XlaScan* out);

}  // namespace token_stream_reader
