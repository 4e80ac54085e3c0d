/*
 * Passes the caller's buffer, length and start text through shared variables around a platform
 * text window, then copies the edited result back, cut to fit.
 */
#include "numeric/rich_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "numeric/state.h"
#include "platform/services.h"

bool GetRichText(char* buffer, int len, bool withinitext, const char* initext) {
  pEditTextBuffer = buffer;
  iEditTextBufferLen = len;
  bwithinitext = withinitext;
  pInitext = withinitext ? initext : nullptr;
  std::string result;
  platform::ShowRichText(bwithinitext && pInitext ? pInitext : "", result);
  if (pEditTextBuffer && iEditTextBufferLen > 0) {
    // With a length of 8, a 10-character result keeps 7 bytes plus the terminator.
    size_t n = std::min(result.size(), size_t(iEditTextBufferLen - 1));
    std::memcpy(pEditTextBuffer, result.data(), n);
    pEditTextBuffer[n] = '\0';
  }
  iEditTextBufferLen = 0;
  return true;
}
