// The five corner buttons of an experiment plot: the experiment number inside the frame's top
// right corner, "i" above "X" in a half-width column right of the frame, "s" and "e" under the
// number. The main window hit-tests them and hands the button number to the experiment action.
#include <cstdio>
#include <cstring>

#include "plot/screen_button.h"
#include "plot/winplot.h"

namespace {

constexpr int kCornerButtons = 5;

struct CornerButtonStyle {
  const char* text;  // null: the experiment number
  bool moderate;     // text placement: low-moderate (else low)
  platform::Color color, colorOn;
};

constexpr CornerButtonStyle kCornerButtonStyles[kCornerButtons] = {
    {nullptr, true, 0xFFC796, 0x9696FF}, {"X", false, 0xC89664, 0x9696FF},
    {"i", false, 0x4BFF7D, 0xC8C8FF},    {"e", false, 0x70FFCA, 0xC8C8FF},
    {"s", false, 0x969696, 0x70C8FF},
};

}  // namespace

void CWINPlot::SetupTRButton_i(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", number);
  const int len = int(std::strlen(text));
  if (nButtons == 0) {
    ppButtons.assign(size_t(kCornerButtons) + 1, nullptr);
    for (int b = 1; b <= kCornerButtons; ++b) {
      const CornerButtonStyle& st = kCornerButtonStyles[b - 1];
      auto* button = new CScreenButton();
      button->nstates = 1;
      const char* t = st.text != nullptr ? st.text : text;
      int tl = int(std::strlen(t));
      button->SetButtonText(t, tl, t, tl);
      if (st.moderate)
        button->SetTextLowModerate();
      else
        button->SetTextLow();
      button->ButtonBackgroundColor = st.color;
      button->ButtonBackgroundColorON = st.colorOn;
      ppButtons[size_t(b)] = button;
    }
    nButtons = kCornerButtons;
  } else {
    ppButtons[1]->SetButtonText(text, len, text, len);
  }
  ResizeButtons();
}

void CWINPlot::ResizeButtons() {
  if (nButtons == 0 || ppButtons.size() < size_t(kCornerButtons) + 1) return;
  const float s = float(nButtonSize), half = float(nButtonSize / 2);
  const float T = float(YODMax + 1);
  const float R = float(XRMax);
  // top, left, bottom, right per button.
  const float frames[kCornerButtons][4] = {
      {T, R - s, T + s, R},
      {T + half, R + 1, T + s, R + 1 + half},
      {T, R + 1, T + half, R + 1 + half},
      {T + s, R + 1 - half, T + 1.5f * s, R},
      {T + s, R - s, T + 1.5f * s, R - half},
  };
  for (int b = 1; b <= kCornerButtons; ++b) {
    CScreenButton* button = ppButtons[size_t(b)];
    if (button == nullptr) continue;
    const float* f = frames[b - 1];
    button->SetFrame(f[0], f[1], f[2], f[3]);
    button->DrawScreenButtonMetaFile();
  }
}
