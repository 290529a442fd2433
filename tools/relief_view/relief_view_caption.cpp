#include "tools/relief_view/relief_view_caption.h"

#include <host/controls/control.h>
#include <host/core/utf8.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

namespace relief_view {
namespace {

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) host::DecodeUtf8(text, pos);
  return count;
}

// A character break iterator over text, or null when ICU cannot make one.
struct TBreakCloser {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
struct TTextCloser {
  void operator()(UText* t) const { utext_close(t); }
};

// The grapheme boundary next to pos in text: before it (forward false) or after it.
// Without ICU's break data, one code point.
std::size_t Boundary(const std::string& text, std::size_t pos, bool forward) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, TTextCloser> utext(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
  std::unique_ptr<UBreakIterator, TBreakCloser> it(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  if (U_SUCCESS(status)) ubrk_setUText(it.get(), utext.get(), &status);
  if (U_SUCCESS(status)) {
    // UTF-8 text is indexed by its bytes.
    const int32_t at = forward ? ubrk_following(it.get(), static_cast<int32_t>(pos))
                               : ubrk_preceding(it.get(), static_cast<int32_t>(pos));
    if (at != UBRK_DONE) return static_cast<std::size_t>(at);
    return forward ? text.size() : 0;
  }
  if (forward) {
    std::size_t next = pos;
    if (next < text.size()) host::DecodeUtf8(text, next);
    return next;
  }
  std::size_t back = pos;
  while (back > 0 && (static_cast<unsigned char>(text[--back]) & 0xC0) == 0x80) {
  }
  return back;
}

}  // namespace

TCaptionEditor::TCaptionEditor(std::string text) : FText(std::move(text)), FCursor(FText.size()) {}

bool TCaptionEditor::Fits(std::size_t moreCodePoints) const {
  return CodePoints(FText) + moreCodePoints <= host::TControl::kMaxCaption;
}

bool TCaptionEditor::Insert(char32_t cp) {
  const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
  if (control || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || !Fits(1)) return false;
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

std::size_t TCaptionEditor::Previous() const { return FCursor == 0 ? 0 : Boundary(FText, FCursor, false); }
std::size_t TCaptionEditor::Next() const {
  return FCursor >= FText.size() ? FText.size() : Boundary(FText, FCursor, true);
}

void TCaptionEditor::Backspace() {
  const std::size_t from = Previous();
  FText.erase(from, FCursor - from);
  FCursor = from;
}

void TCaptionEditor::Delete() { FText.erase(FCursor, Next() - FCursor); }
void TCaptionEditor::Left() { FCursor = Previous(); }
void TCaptionEditor::Right() { FCursor = Next(); }

}  // namespace relief_view
