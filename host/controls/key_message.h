#pragma once
// A key message as the window backend (or a test) delivers it to a form, and the virtual
// key codes it carries. The codes are the classic Windows ones: letters and digits are
// their upper-case ASCII codes ('A' is 0x41, '7' is 0x37), the other keys have names.

#include <cstdint>

#include "host/core/types.h"

namespace host {

constexpr std::uint16_t VK_BACK = 0x08;
constexpr std::uint16_t VK_TAB = 0x09;
constexpr std::uint16_t VK_RETURN = 0x0D;
constexpr std::uint16_t VK_SHIFT = 0x10;
constexpr std::uint16_t VK_CONTROL = 0x11;
constexpr std::uint16_t VK_MENU = 0x12;  // Alt
constexpr std::uint16_t VK_ESCAPE = 0x1B;
constexpr std::uint16_t VK_SPACE = 0x20;
constexpr std::uint16_t VK_PRIOR = 0x21;  // Page Up
constexpr std::uint16_t VK_NEXT = 0x22;   // Page Down
constexpr std::uint16_t VK_END = 0x23;
constexpr std::uint16_t VK_HOME = 0x24;
constexpr std::uint16_t VK_LEFT = 0x25;
constexpr std::uint16_t VK_UP = 0x26;
constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint16_t VK_DOWN = 0x28;
constexpr std::uint16_t VK_INSERT = 0x2D;
constexpr std::uint16_t VK_DELETE = 0x2E;
constexpr std::uint16_t VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F12

enum TKeyMessageKind : std::uint8_t { kmKeyDown, kmKeyUp, kmChar };

struct TKeyMessage {
  TKeyMessageKind Kind = kmKeyDown;
  // kmKeyDown, kmKeyUp: the virtual key code. A held key repeats its key-down.
  std::uint16_t Key = 0;
  // kmChar: the character typed when it is printable ASCII, else 0; Shift already chose it
  // ('E', '}').
  char Char = 0;
  // Shift, Ctrl and Alt held at the time of the message (ssShift, ssCtrl, ssAlt).
  TShiftState Shift = 0;
  // kmChar: the character typed, any printable one, as its Unicode code point (an input
  // method's text comes as one message per code point); 0 from a sender that gives Char
  // alone.
  char32_t CodePoint = 0;
};

}  // namespace host
