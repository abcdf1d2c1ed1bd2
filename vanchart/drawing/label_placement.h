// Where a label may go: boxes, whether a box is crossed by the log line or overlaps another, and
// the choice of the first free place among a label's candidate places.
#pragma once

#include <vector>

#include "vanchart/drawing/drawing_canvas.h"

struct Box {
  double left;
  double top;
  double right;
  double bottom;
};

Box Grown(const Box& box, double margin);

bool BoxesOverlap(const Box& a, const Box& b);

bool BoxInside(const Box& inner, const Box& outer);

// True when the line through `points` (a lone point counts as a dot) touches `box`. The points
// run left to right, as the log's do in time.
bool LineCrossesBox(const std::vector<Point>& points, const Box& box);

// The index of the first candidate inside `bounds` that stays `clearance` away from the line
// and overlaps none of `taken`; -1 when there is none.
int FirstFreePlace(const std::vector<Box>& candidates, const Box& bounds,
                   const std::vector<Point>& line, double clearance, const std::vector<Box>& taken);
