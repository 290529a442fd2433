#include "host/graphics/paint_trace.h"

#include <cstdio>
#include <ostream>
#include <sstream>

#include "host/controls/graphic_control.h"
#include "host/controls/win_control.h"
#include "host/core/json_text.h"

namespace host {
namespace {

TPaintTrace* gActive = nullptr;

void CollectCanvases(const TWinControl& parent, std::unordered_map<const TCanvas*, std::string>& names) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    if (auto* graphic = dynamic_cast<TGraphicControl*>(control)) names[graphic->Canvas()] = graphic->Name();
    if (auto* window = dynamic_cast<TWinControl*>(control)) CollectCanvases(*window, names);
  }
}

}  // namespace

TPaintTrace* TPaintTrace::Active() { return gActive; }

void TPaintTrace::Add(const TCanvas* canvas, TTraceRecord record) {
  if (canvas) {
    auto it = FNames.find(canvas);
    record.Control = it != FNames.end() ? it->second : std::string();
  } else {
    record.Control = FBoundName;
  }
  FRecords.push_back(std::move(record));
}

void TPaintTrace::CanvasBound(const TCanvas* canvas, bool bound) {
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

TPaintTraceScope::TPaintTraceScope(TPaintTrace& trace, const TWinControl& root) : FPrevious(gActive) {
  trace.FNames.clear();
  CollectCanvases(root, trace.FNames);
  trace.FBoundName.clear();
  gActive = &trace;
}

TPaintTraceScope::~TPaintTraceScope() { gActive = FPrevious; }

}  // namespace host
