#pragma once
// Keeping cairo's glyph cache from evicting, so that threads drawing text at once never
// deadlock inside cairo.
//
// cairo keeps the glyphs of all its scaled fonts in pages of one process-wide cache. Up to
// cairo 1.16, when a lookup leaves that cache over its 512 pages, cairo evicts pages of
// other fonts, and takes each such font's lock while it holds the cache's lock and its own
// font's; another thread that holds one of those fonts' locks while it waits for the
// cache's lock (it is adding a page, ending a lookup or freeing a font) then waits for the
// first for good, and the first for it. Any two threads that draw text in fonts of their
// own can meet so once enough fonts and glyphs are about, which many labels in many sizes
// and angles soon make.
//
// The cache evicts only when no lookup is under way anywhere (cairo "freezes" it during a
// lookup that adds a page and "thaws" it at the end). KeepCairoGlyphPages() starts one
// thread that begins a lookup and never ends it: the glyph of a font of our own whose
// drawing callback waits for the rest of the process. The cache then never evicts, and
// glyph pages go only with their fonts: the fonts the host holds (bounded by its font
// caches) and the 256 that cairo keeps after their last user. The thread holds no lock
// any other thread uses and costs no time.
//
// Threads: may be called from any thread at once; the first call starts the thread and
// returns once the cache is held, later calls return at once. Does nothing with a cairo
// from 1.18 on, which takes those fonts' locks only where it can have them at once.

namespace host {

// The name the holding thread carries (as /proc/PID/task/TID/comm shows it).
inline constexpr char kCairoGlyphPagesThreadName[] = "cairo-glyphs";

void KeepCairoGlyphPages();

// Tells the host that this process draws text on the calling thread alone: calls of
// KeepCairoGlyphPages() on this thread then start no thread (one costs a process about
// half a millisecond at start-up), while a call on any other thread still does, so that a
// thread of a program that calls it (relief-render outside --batch) that draws text after
// all, such as one painting a band of a large picture, calls KeepCairoGlyphPages() first.
void DrawTextOnThisThreadOnly();

}  // namespace host
