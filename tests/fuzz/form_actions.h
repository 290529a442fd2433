#pragma once
// What a shown form goes through, checked on a description: the fuzz target
// fuzz-form_actions and the replay of its corpus share it.
//
// A description that is refused (host::EFormError) passes. A form that loads is shown
// when its client area fits kMaxSide pixels a side (a larger one stays without a surface,
// as during loading); every control, in z-order, is moved over, pressed, dragged out and
// back, released, double-clicked and right-clicked through the form's mouse dispatch; the
// timers fire kTicks times; the pending paints run; the client area is painted into an
// image, an SVG and a PDF held in memory, each at most kMaxSide a side. Then the form must
// pass the round trip of round_trip.h, comparing state and drawing when the description
// names none of the label's own properties.

#include <string>
#include <string_view>

namespace relief_test {

constexpr int kMaxSide = 512;
constexpr int kTicks = 9;  // a full turn of the sundial and one step more

// Returns an empty string when everything holds, else what failed. Needs
// demo::RegisterClasses().
std::string CheckActions(std::string_view text);

}  // namespace relief_test
