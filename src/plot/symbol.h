// The kinds of mark of a plot curve. Values are those stored by callers and files.
#pragma once

enum SYMBOL {
  LINE = -1,
  NO = 0,
  CROSS = 1,
  CIRCLE = 2,
  TRIANGLE = 3,
  NUMBER = 4,
  SQUARE = 5,
  FULLCIRCLE = 6,
  SYMPOINT = 7,
  CIRCLEDROP = 8,
  SOLIDSQUARE = 9,
  BOLDCROSS = 10,
  SOLIDRECT = 11,
  BOLDLINE = 12,
  ERASEBOLDLINE = 13,
  DASH = 14,
  OPENCIRCLE = 15,
  DOT = 16,
  BOLDLINECIRCLES = 17,
  EXTRABOLDLINECIRCLES = 18,
  SOLIDRECT2 = 19,
  FILLEDPOLYGON = 20,
  BARGRAPH = 21
};
