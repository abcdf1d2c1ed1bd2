// The looks that the chart and the printed report share: colours and the text styles of the
// chart's parts, each a multiple of one base font size so that a chart keeps its proportions
// at any size.
#pragma once

#include "vanchart/drawing/drawing_canvas.h"

inline constexpr Colour COLOUR_TEXT = {0.13, 0.13, 0.13};
inline constexpr Colour COLOUR_QUIET_TEXT = {0.33, 0.33, 0.33};
inline constexpr Colour COLOUR_PAPER = {1, 1, 1};
inline constexpr Colour COLOUR_FRAME = {0.27, 0.27, 0.27};
inline constexpr Colour COLOUR_GRID = {0.886, 0.886, 0.886};
inline constexpr Colour COLOUR_RULE = {0.75, 0.75, 0.75};
// The log's own colour, used by nothing else, so that it can be told from every other mark.
inline constexpr Colour COLOUR_LOG = {0.0, 0.412, 0.361};
inline constexpr Colour COLOUR_HIGH = {0.776, 0.157, 0.157};
inline constexpr Colour COLOUR_LOW = {0.082, 0.396, 0.753};
inline constexpr Colour COLOUR_BAR = {0.31, 0.486, 0.675};

inline constexpr double ALARM_BAND_ALPHA = 0.13;
inline constexpr double HALO_ALPHA = 0.88;

inline TextStyle TitleStyle(double base) {
  return {base * 1.6, TextFace::kSansBold, COLOUR_TEXT};
}
inline TextStyle SubtitleStyle(double base) {
  return {base * 1.1, TextFace::kSans, COLOUR_TEXT};
}
inline TextStyle PanelTitleStyle(double base) {
  return {base * 1.2, TextFace::kSansBold, COLOUR_TEXT};
}
inline TextStyle AxisTitleStyle(double base) {
  return {base * 1.05, TextFace::kSans, COLOUR_TEXT};
}
inline TextStyle TickStyle(double base) {
  return {base, TextFace::kSans, COLOUR_TEXT};
}
inline TextStyle DateStyle(double base) {
  return {base, TextFace::kSans, COLOUR_QUIET_TEXT};
}
inline TextStyle EmptyNoteStyle(double base) {
  return {base * 1.3, TextFace::kSans, COLOUR_QUIET_TEXT};
}
inline TextStyle ThresholdStyle(double base, bool high) {
  return {base, TextFace::kSans, high ? COLOUR_HIGH : COLOUR_LOW};
}
