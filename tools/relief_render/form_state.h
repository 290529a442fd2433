#pragma once
// --dump-state: a form and its components as one JSON object, every relief-text label
// with its properties, its cached angle and its scheme colour table.

#include <host/controls/form.h>

#include <functional>
#include <string_view>

namespace relief_render {

// Writes the form's state, followed by a line end, piece by piece to sink: the components
// one at a time, so that a form of any size never has its whole text in memory.
void WriteFormState(const host::TForm& form, const std::function<void(std::string_view)>& sink);

}  // namespace relief_render
