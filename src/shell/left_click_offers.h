// The order in which a left press on the main window is offered to the drawn objects, as data:
// each offer has a condition (its object is on screen), a hit test on the press and an action,
// and after the action the press is taken or goes on to the next offer. One loop walks the table.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"
#include "shell/mouse_mapping.h"

class TXLAWindow;

// What an offer sees of the press, and what its hit test found for the action.
struct LeftClick {
  TXLAWindow& window;
  platform::Point pixel;  // client pixels
  ClickPoint click;       // click scale
  float x = -1, y = -1;   // plot values of a plot hit
  int slot = 0;           // experiment or plane slot of the hit
  int index = 0;          // 1-based button of a row, or the group within a plane
  int group = 0;
  float slider = -1;      // answer of a slider's hit test
  bool takenByAction = true;  // for offers whose action decides
};

enum class AfterOffer { Takes, GoesOn, ActionDecides };

struct LeftClickOffer {
  int step;                          // routing step 0..13
  const char* name;                  // the action called
  bool (*condition)();               // the object is present (and shown)
  bool (*hit)(LeftClick& c);         // the press hits it (null: always)
  void (*action)(LeftClick& c);      // what the hit does
  AfterOffer after;
};

// The offers in routing order.
const std::vector<LeftClickOffer>& LeftClickOffers();

// Routes one left press at a client pixel point through the offers; the names of the actions
// that ran are appended to *trace when given (the last one took the press, unless it went on).
void RouteLeftButtonDown(TXLAWindow& window, platform::Point pixel,
                         std::vector<std::string>* trace = nullptr);
