/*
 * Collects the paint operations handed to a trace and writes them as JSON, one object a line, each
 * tagged with the control it was drawn for. A TPaintTraceScope first maps the canvases of the
 * graphic controls under a root window to their names, then makes its trace the one Active()
 * returns until the scope ends. Add() takes a record's name from that map, or from what
 * CanvasBound() last left when no canvas is given.
 */
#include "host/output/paint_trace.h"

#include <cstdio>
#include <ostream>
#include <sstream>

#include "host/controls/graphic_control.h"
#include "host/controls/win_control.h"

namespace host {
namespace {

// Null outside any scope; one pointer for the whole process, not one a thread.
TPaintTrace* gActive = nullptr;

// A JSON string: quotes, backslashes and control characters escaped, invalid UTF-8 as
// U+FFFD, everything else as it stands.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // DecodeUtf8 moves pos past the sequence it read; the loop has no step of its own.
    const char32_t cp = DecodeUtf8(text, pos);
    if (cp == U'"' || cp == U'\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      out += buf;
    } else if (cp == 0xFFFD && text.substr(start, pos - start) != "\xEF\xBF\xBD") {
      // A U+FFFD really present in the text is copied as its three bytes; only one that stands for
      // undecodable bytes is escaped.
      out += "\\ufffd";
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out + "\"";
}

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

// Unbinding, or binding a canvas not in the map, clears the name, so later records without a
// canvas don't inherit the previous control's.
void TPaintTrace::CanvasBound(const TCanvas* canvas, bool bound) {
  auto it = FNames.find(canvas);
  FBoundName = bound && it != FNames.end() ? it->second : std::string();
}

std::string TPaintTrace::ToJson(const TTraceRecord& r) {
  std::ostringstream out;
  out << "{";
  if (!r.Control.empty()) out << "\"control\": " << Quote(r.Control) << ", ";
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
          << ", \"text\": " << Quote(r.Text);
      break;
    case opDrawText:
      out << "\"op\": \"DrawText\", ";
      rect();
      out << ", \"format\": " << r.Format << ", \"colour\": " << r.Colour << ", \"text\": " << Quote(r.Text);
      break;
    case opCreateFontIndirect:
      out << "\"op\": \"CreateFontIndirect\", \"height\": " << r.Font.lfHeight << ", \"weight\": " << r.Font.lfWeight
          << ", \"escapement\": " << r.Font.lfEscapement
          << ", \"outprecision\": " << static_cast<int>(r.Font.lfOutPrecision)
          << ", \"face\": " << Quote(r.Font.FaceName());
      break;
  }
  out << "}";
  return out.str();
}

void TPaintTrace::WriteJson(std::ostream& out) const {
  for (const TTraceRecord& r : FRecords) out << ToJson(r) << "\n";
}

TPaintTraceScope::TPaintTraceScope(TPaintTrace& trace, const TWinControl& root) : FPrevious(gActive) {
  // Only the names are renewed; records already in the trace stay.
  trace.FNames.clear();
  CollectCanvases(root, trace.FNames);
  trace.FBoundName.clear();
  // Set last: if collecting the names throws, no destructor runs to restore the pointer.
  gActive = &trace;
}

// Nested scopes must end in reverse order for the outer trace to become active again.
TPaintTraceScope::~TPaintTraceScope() { gActive = FPrevious; }

}  // namespace host
