#pragma once
// --dump-state: a form and its components as one JSON object, every relief-text label
// with its properties, its cached angle and its scheme colour table.

#include <host/controls/form.h>

#include <string>

namespace relief_render {

std::string FormState(const host::TForm& form);

}  // namespace relief_render
