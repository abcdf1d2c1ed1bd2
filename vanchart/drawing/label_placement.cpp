// Box geometry for placing labels.
#include "vanchart/drawing/label_placement.h"

#include <algorithm>

namespace {

// Tests candidate boxes against a polyline, the bounds and boxes already placed. FirstFreePlace
// tries candidates in the order given, so callers put preferred places first. Touching counts as a
// crossing for the line, through PointInBox or SegmentCrossesBox, but not as an overlap between
// boxes.
bool PointInBox(Point p, const Box& box) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

// Liang-Barsky: does the segment from a to b meet the box?
bool SegmentCrossesBox(Point a, Point b, const Box& box) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  double enter = 0;
  double leave = 1;
  for (int i = 0; i < 4; ++i) {
    // A zero means the segment runs parallel to this edge, so dividing would fail; it misses if it
    // lies outside.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    // The fraction of the way from a to b where this edge is met: x from 0 to 10 against a box
    // from 4 to 6 enters at 0.4 and leaves at 0.6.
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

Box Grown(const Box& box, double margin) {
  return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

bool BoxesOverlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool BoxInside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

bool LineCrossesBox(const std::vector<Point>& points, const Box& box) {
  if (points.size() == 1) return PointInBox(points.front(), box);
  // Only the segments that reach into the box's columns can touch it.
  const auto first = std::lower_bound(points.begin(), points.end(), box.left,
                                      [](const Point& p, double x) { return p.x < x; });
  // Starts with the segment ending at the first point not left of the box. Without points, or with
  // all of them to its left, the loop never runs.
  std::size_t i = first == points.begin() ? 1 : static_cast<std::size_t>(first - points.begin());
  for (; i < points.size() && points[i - 1].x <= box.right; ++i) {
    if (SegmentCrossesBox(points[i - 1], points[i], box)) return true;
  }
  return false;
}

int FirstFreePlace(const std::vector<Box>& candidates, const Box& bounds,
                   const std::vector<Point>& line, double clearance,
                   const std::vector<Box>& taken) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Box& place = candidates[i];
    // Only the line test uses the grown box; bounds and taken boxes are compared with the place
    // itself.
    if (!BoxInside(place, bounds) || LineCrossesBox(line, Grown(place, clearance))) continue;
    const bool clear = std::none_of(taken.begin(), taken.end(),
                                    [&](const Box& other) { return BoxesOverlap(place, other); });
    if (clear) return static_cast<int>(i);
  }
  return -1;
}
