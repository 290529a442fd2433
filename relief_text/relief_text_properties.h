#pragma once
// The published properties of TReliefText, in published order: the host's leading label
// rows (Name to Hint), the label's own ten properties through their setters, then the
// host's trailing label rows (Align to OnMouseUp) with AutoSize declared False, and
// Transparent, ParentFont and (unless ParentColor) Color stored whatever their values.

#include <host/streaming/property_table.h>

namespace relief_text {

const host::TPropertyTable& ReliefTextProperties();

// Registers TReliefText (and the host's classes) with the host's class registry, so form
// descriptions can name it. Idempotent.
void RegisterClasses();

}  // namespace relief_text
