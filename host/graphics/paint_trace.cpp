/*
 * Records drawing calls into the trace that a thread-local pointer names, and writes them out as
 * JSON lines. A scope gives the trace its canvas names and sets the pointer, then puts the former
 * one back. Calls without a canvas take the name last stored by CanvasBound, which looks it up in
 * the scope's names, so a canvas has to be bound after the scope begins.
 */
#include "host/graphics/paint_trace.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <utility>

#include "host/core/json_text.h"

namespace host {
namespace {

// The trace being recorded on this thread: a trace records the paints of the thread that
// made it active, so paints on other threads at the same time are not mixed into it.
thread_local TPaintTrace* gActive = nullptr;

}  // namespace

TPaintTrace* TPaintTrace::Active() { return gActive; }

void TPaintTrace::Add(const TCanvas* canvas, TTraceRecord record) {
  if (canvas) {
    // A canvas without a name is still recorded, with an empty Control, which ToJson leaves out.
    auto it = FNames.find(canvas);
    record.Control = it != FNames.end() ? it->second : std::string();
  } else {
    record.Control = FBoundName;
  }
  FRecords.push_back(std::move(record));
}

void TPaintTrace::CanvasBound(const TCanvas* canvas, bool bound) {
  // Releasing a canvas, or binding one without a name, clears the stored name, so that later calls
  // without a canvas are not put down to the control before.
  auto it = FNames.find(canvas);
  FBoundName = bound && it != FNames.end() ? it->second : std::string();
}

std::string TPaintTrace::ToJson(const TTraceRecord& r) {
  std::ostringstream out;
  out << "{";
  if (!r.Control.empty()) out << "\"control\": " << JsonQuote(r.Control) << ", ";
  auto rect = [&] {
    out << "\"rect\": [" << r.Rect.Left << ", " << r.Rect.Top << ", " << r.Rect.Right << ", " << r.Rect.Bottom << "]";
  };
  switch (r.Op) {
    case opFillRect:
      out << "\"op\": \"FillRect\", ";
      rect();
      out << ", \"colour\": " << r.Colour;
      break;
    case opPolygon:
      out << "\"op\": \"Polygon\", \"points\": [";
      for (std::size_t i = 0; i < r.Points.size(); ++i)
        out << (i ? ", " : "") << "[" << r.Points[i].X << ", " << r.Points[i].Y << "]";
      out << "], \"brush\": " << r.Brush << ", \"pen\": " << r.Pen;
      break;
    case opTextOut:
      out << "\"op\": \"TextOut\", \"x\": " << r.X << ", \"y\": " << r.Y << ", \"colour\": " << r.Colour
          << ", \"text\": " << JsonQuote(r.Text);
      break;
    case opDrawText:
      out << "\"op\": \"DrawText\", ";
      rect();
      out << ", \"format\": " << r.Format << ", \"colour\": " << r.Colour << ", \"text\": " << JsonQuote(r.Text);
      break;
    case opCreateFontIndirect:
      out << "\"op\": \"CreateFontIndirect\", \"height\": " << r.Font.lfHeight << ", \"weight\": " << r.Font.lfWeight
          << ", \"escapement\": " << r.Font.lfEscapement
          << ", \"outprecision\": " << static_cast<int>(r.Font.lfOutPrecision)
          << ", \"face\": " << JsonQuote(r.Font.FaceName());
      break;
  }
  out << "}";
  return out.str();
}

void TPaintTrace::WriteJson(std::ostream& out) const {
  for (const TTraceRecord& r : FRecords) out << ToJson(r) << "\n";
}

// FPrevious is read before the body replaces gActive. Records already in the trace are kept, so a
// second scope on the same trace appends to them.
TPaintTraceScope::TPaintTraceScope(TPaintTrace& trace, TCanvasNames names) : FPrevious(gActive) {
  trace.FNames = std::move(names);
  trace.FBoundName.clear();
  gActive = &trace;
}

// Nested scopes have to end in reverse order, on the thread that made them, for the right trace to
// come back.
TPaintTraceScope::~TPaintTraceScope() { gActive = FPrevious; }

}  // namespace host
