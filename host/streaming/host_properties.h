#pragma once
// The published properties of the host's classes: the form, the timer and the rows that
// the label classes inherit from TControl and TCustomLabel.

#include <vector>

#include "host/streaming/property_table.h"

namespace host {

// Enumeration and event types shared with the classes built on the host.
const TPropertyType& AlignType();      // TAlign
const TPropertyType& AlignmentType();  // TAlignment
const TPropertyType& CursorType();     // TCursor, signed 16-bit, the host's cursors by name
const TPropertyType& DragModeType();   // TDragMode
const TPropertyType& MouseEventType();
const TPropertyType& MouseMoveEventType();

// Rows a label publishes before its own properties: Name, Tag, Left, Top, Width, Height,
// Cursor, Hint.
std::vector<TPropInfo> LabelLeadingProperties();
// Rows a label publishes after its own properties, Align to OnMouseUp. autoSizeDefault is
// the declared default of AutoSize, which a label class may redeclare.
std::vector<TPropInfo> LabelTrailingProperties(bool autoSizeDefault);

const TPropertyTable& FormProperties();
// Enabled, Interval, OnTimer, then Left and Top: where the timer sat on the design
// surface (TComponent::DesignInfo), stored always and without effect at run time.
const TPropertyTable& TimerProperties();

}  // namespace host
