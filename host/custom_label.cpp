/*
 * Keeps a label's size in step with its caption and fills its background when it is not
 * transparent. Each setter returns early on an unchanged value, otherwise stores it and asks for a
 * repaint; all but SetAlignment and SetTransparent also call AdjustBounds, which measures the
 * caption line by line and sets the new bounds.
 */
#include "host/custom_label.h"

#include <algorithm>

namespace host {

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csOpaque);
  FWidth = 65;
  FHeight = 17;
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  // Has an effect only when turning on; turning off leaves the last size in place.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (value == FShowAccelChar) return;
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (value == Transparent()) return;
  if (value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::TextChanged() {
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || (ComponentState() & csReading)) return;
  // FIXME: word-wrapped captions are measured line by line at their natural width, not
  // wrapped to the current width.
  std::string text = FText.empty() ? std::string(" ") : FText;
  int width = 0, lines = 0;
  std::size_t start = 0;
  // The <= lets a final line break open one more, empty line: "A\n" is measured as two lines.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (FShowAccelChar) {
      std::string shown;
      for (std::size_t i = 0; i < line.size(); ++i) {
        // A double & shows one, and a single & is dropped while the next character is kept: "&Save
        // && Exit" is measured as "Save & Exit".
        if (line[i] == '&' && i + 1 < line.size()) ++i;
        else if (line[i] == '&') continue;
        shown += line[i];
      }
      line = shown;
    }
    width = std::max(width, FFont->TextWidth(line));
    ++lines;
    if (end == text.size()) break;
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  const int height = lines * FFont->TextHeight();
  int left = FLeft;
  // Keeps the right edge still: at left 10, shrinking from 65 to 40 wide moves left to 35, and the
  // edge stays at 75.
  if (FAlignment == taRightJustify) left += FWidth - width;
  SetBounds(left, FTop, width, height);
}

}  // namespace host

namespace host {

// FIXME: the caption is not drawn yet; this only fills the background of an opaque label.
void TCustomLabel::Paint() {
  if (!Transparent()) {
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(ClientRect());
  }
}

}  // namespace host
