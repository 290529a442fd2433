#include "tools/relief_view/relief_view_caption.h"

#include <host/controls/control.h>
#include <host/core/utf8.h>
#include <host/graphics/unicode_text.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace relief_view {
namespace {

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) host::DecodeUtf8(text, pos);
  return count;
}

// The grapheme boundary next to the byte offset pos of text, which starts a code point:
// before it (forward false) or after it. The host's rules decide, on the code points
// (each malformed byte one U+FFFD of its own, as DecodeUtf8 reads it).
std::size_t Boundary(std::string_view text, std::size_t pos, bool forward) {
  std::u32string points;
  std::vector<std::size_t> offsets;  // where each code point starts, then text.size()
  for (std::size_t at = 0; at < text.size();) {
    offsets.push_back(at);
    points += host::DecodeUtf8(text, at);
  }
  offsets.push_back(text.size());
  const std::size_t index =
      static_cast<std::size_t>(std::lower_bound(offsets.begin(), offsets.end(), pos) - offsets.begin());
  if (forward) return index >= points.size() ? text.size() : offsets[host::GraphemeEnd(points, index)];
  return index == 0 ? 0 : offsets[host::GraphemeStart(points, index)];
}

}  // namespace

TCaptionEditor::TCaptionEditor(std::string text) : FText(std::move(text)), FCursor(FText.size()) {}

bool TCaptionEditor::Fits(std::size_t moreCodePoints) const {
  return CodePoints(FText) + moreCodePoints <= host::TControl::kMaxCaption;
}

bool TCaptionEditor::Insert(char32_t cp) {
  if (host::IsControl(cp) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || !Fits(1)) return false;
  std::string bytes;
  host::AppendUtf8(bytes, cp);
  FText.insert(FCursor, bytes);
  FCursor += bytes.size();
  return true;
}

bool TCaptionEditor::LineBreak() {
  if (!Fits(2)) return false;
  FText.insert(FCursor, "\r\n");
  FCursor += 2;
  return true;
}

std::size_t TCaptionEditor::Previous() const { return Boundary(FText, FCursor, false); }
std::size_t TCaptionEditor::Next() const { return Boundary(FText, FCursor, true); }

void TCaptionEditor::Backspace() {
  const std::size_t from = Previous();
  FText.erase(from, FCursor - from);
  FCursor = from;
}

void TCaptionEditor::Delete() { FText.erase(FCursor, Next() - FCursor); }
void TCaptionEditor::Left() { FCursor = Previous(); }
void TCaptionEditor::Right() { FCursor = Next(); }

}  // namespace relief_view
