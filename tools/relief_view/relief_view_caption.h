#pragma once
// TCaptionEditor: a caption being typed in place. The text is UTF-8 and the cursor a byte
// offset that always lies on a grapheme boundary (the host's extended grapheme clusters,
// host::IsGraphemeBoundary, so "é" written as e and a combining accent, an emoji sequence,
// a flag, a Hangul syllable of jamo, an Indic conjunct and the CR LF of a line break each
// count as one): Backspace and Delete remove a whole grapheme, Left and Right step over one. A line break is CR LF, as
// a description writes it (#13#10). The text holds at most host::TControl::kMaxCaption characters (code points), as a
// caption does.

#include <cstddef>
#include <string>
#include <string_view>

namespace relief_view {

class TCaptionEditor {
 public:
  // Starts on text with the cursor at its end.
  explicit TCaptionEditor(std::string text);

  const std::string& Text() const { return FText; }
  std::size_t Cursor() const { return FCursor; }

  // Inserts one character (a code point, printable: no control character) at the cursor.
  // Returns false, changing nothing, for a control character or when the caption is full.
  bool Insert(char32_t cp);
  // Inserts a line break (CR LF) at the cursor; false when the caption is full.
  bool LineBreak();
  // Removes the grapheme before (Backspace) or after (Delete) the cursor.
  void Backspace();
  void Delete();
  // Moves the cursor over one grapheme, or to either end.
  void Left();
  void Right();
  void Home() { FCursor = 0; }
  void End() { FCursor = FText.size(); }

 private:
  // The grapheme boundary before or after the cursor (the cursor itself at either end).
  std::size_t Previous() const;
  std::size_t Next() const;
  bool Fits(std::size_t moreCodePoints) const;

  std::string FText;
  std::size_t FCursor;
};

}  // namespace relief_view
