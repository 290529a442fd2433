#pragma once
// Paint traces: while a trace is active, every drawing call of a canvas (FillRect,
// Polygon, TextOut), every DrawText and every CreateFontIndirect is recorded in order, in
// the painting control's own coordinates, by the same paint that draws the pixels.
// Tracing costs one pointer test per call while no trace is active. A trace is active on
// the thread that activated it and records that thread's calls only.

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/color.h"
#include "host/core/types.h"
#include "host/graphics/font_handle.h"

namespace host {

class TCanvas;

// Canvases and the names their calls are recorded under.
using TCanvasNames = std::unordered_map<const TCanvas*, std::string>;

enum TTraceOp : std::uint8_t { opFillRect, opPolygon, opTextOut, opDrawText, opCreateFontIndirect };

// One drawing call; only the fields of its operation are meaningful.
struct TTraceRecord {
  std::string Control;  // name of the painting control; empty when it is not known
  TTraceOp Op = opFillRect;
  TRect Rect;                  // FillRect, DrawText
  unsigned Format = 0;         // DrawText
  TColor Colour = 0;           // FillRect: brush; TextOut, DrawText: font
  std::string Text;            // TextOut, DrawText: the bytes drawn
  int X = 0, Y = 0;            // TextOut
  std::vector<TPoint> Points;  // Polygon
  TColor Brush = 0, Pen = 0;   // Polygon
  TLogFont Font;               // CreateFontIndirect
};

class TPaintTrace {
 public:
  const std::vector<TTraceRecord>& Records() const { return FRecords; }
  void Clear() { FRecords.clear(); }
  // One JSON object per line, in call order.
  void WriteJson(std::ostream& out) const;
  static std::string ToJson(const TTraceRecord& record);

  // The trace being recorded into on this thread, or null.
  static TPaintTrace* Active();
  // Called by the drawing calls: records one call made on canvas (or, for a call without
  // a canvas, on the canvas that is bound at the time).
  void Add(const TCanvas* canvas, TTraceRecord record);
  // Called by a canvas when it is bound to a context for a paint (bound) and released.
  void CanvasBound(const TCanvas* canvas, bool bound);

 private:
  friend class TPaintTraceScope;
  std::vector<TTraceRecord> FRecords;
  TCanvasNames FNames;
  std::string FBoundName;
};

// Makes a trace the active one on this thread for its lifetime (the previous one comes
// back after). The calls on a canvas of names are recorded under its name, which names the
// control painting on it; the layers above, which know the controls, say which those are.
class TPaintTraceScope {
 public:
  TPaintTraceScope(TPaintTrace& trace, TCanvasNames names);
  ~TPaintTraceScope();
  TPaintTraceScope(const TPaintTraceScope&) = delete;
  TPaintTraceScope& operator=(const TPaintTraceScope&) = delete;

 private:
  TPaintTrace* FPrevious;
};

}  // namespace host
