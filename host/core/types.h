#pragma once
// Small value types shared by the whole host: rectangles, points, sets, the mouse and
// alignment enumerations and the event signatures.

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "host/core/event_handler.h"

namespace host {

class TObject;

// Pixel rectangle, right and bottom exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TRect&) const = default;
};

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A set of up to eight enumerators of E, as a bit mask indexed by ordinal.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TSet FromBits(std::uint8_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr bool Contains(E e) const { return (FBits >> static_cast<unsigned>(e)) & 1u; }
  constexpr void Include(E e) { FBits = static_cast<std::uint8_t>(FBits | (1u << static_cast<unsigned>(e))); }
  constexpr void Exclude(E e) { FBits = static_cast<std::uint8_t>(FBits & ~(1u << static_cast<unsigned>(e))); }
  constexpr std::uint8_t Bits() const { return FBits; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TSet&) const = default;

 private:
  std::uint8_t FBits = 0;
};

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };

// Key and button state of a mouse or key message: a bit set of the flags below.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;
constexpr TShiftState ssDouble = 64;

// The events' handler types (host/core/event_handler.h: used as std::function is).
using TNotifyEvent = TEventHandler<void(TObject* Sender)>;
using TMouseEvent = TEventHandler<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEventHandler<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TDragDropEvent = TEventHandler<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDragOverEvent = TEventHandler<void(TObject* Sender, TObject* Source, int X, int Y, bool& Accept)>;
using TEndDragEvent = TEventHandler<void(TObject* Sender, TObject* Target, int X, int Y)>;
// Key is a virtual key code (host/controls/key_message.h); a handler may set it to 0.
using TKeyEvent = TEventHandler<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
// Key is the character typed; a handler may set it to 0.
using TKeyPressEvent = TEventHandler<void(TObject* Sender, char& Key)>;

}  // namespace host
