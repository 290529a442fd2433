#pragma once
// Everything a program needs of the headless host core to build forms and controls. The
// window side (application loop, SDL2 backend) is <host/window/application.h>.
//
// Threads. A form, a control and everything they own (canvases, TFont objects, timers)
// belong to one thread at a time. Different forms, controls and cairo surfaces may be used
// from different threads at once: what they share behind them (font faces and their
// FreeType objects, font handles and sized instances, cairo's scaled fonts and the glyph
// images drawn from them, the class and resource registries, notes and the counters) is
// safe for that, and painting does not take turns. Shared caches are locked only to find
// or add an entry, never while text is measured or drawn; each thread keeps caches of its
// own for laid-out text and glyph coverage; and glyphs on image surfaces are composed by
// the host itself, past cairo's process-wide glyph lock, pixel for pixel as cairo would.
// cairo up to 1.16 deadlocks threads that draw text once its glyph cache evicts; the host
// keeps that cache from evicting from its first font on, for the whole process (a program
// that draws text with cairo itself on several threads before that calls
// KeepCairoGlyphPages(), host/graphics/cairo_glyph_pages.h; one that draws text on one
// thread only calls DrawTextOnThisThreadOnly() and spares the thread that holds the cache).
// Process-wide settings (SetNotesSilenced, SetTimerService, the
// window backend factory) are best set before other threads start: a paint already under
// way may not see a change. A paint trace records the calls of the thread that activates
// it. The window library's application and windows belong to the thread that runs its loop.

#include "host/controls/control.h"
#include "host/controls/custom_label.h"
#include "host/controls/form.h"
#include "host/controls/graphic_control.h"
#include "host/controls/timer.h"
#include "host/controls/win_control.h"
#include "host/controls/window_backend.h"
#include "host/core/color.h"
#include "host/core/component.h"
#include "host/core/cursor.h"
#include "host/core/message_text.h"
#include "host/core/notes.h"
#include "host/core/types.h"
#include "host/graphics/canvas.h"
#include "host/graphics/font.h"
#include "host/graphics/font_face.h"
#include "host/graphics/font_handle.h"
