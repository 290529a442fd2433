#pragma once
// The round trip every form description that loads must survive:
// (a) what the writer writes loads;
// (b) writing settles: a written description, read and written again, gives the same
//     text from the second write on (the first write of a hand-made description may still
//     add values that the label's coupling produced while it was read);
// (c) a description that sets none of the label's own properties reads back, after a
//     write and a read, to the same state and the same drawing. The label's own
//     properties are exempt: applied in published order through coupling setters, some
//     states they reach cannot be written back in that order.
// Shared by the fuzz targets, the corpus replay and the property tests.

#include <string>
#include <string_view>

namespace host {
class TForm;
}

namespace relief_test {

// Every published value of the form and its components, read through their property
// tables (sub-objects as dotted names, events as handler names), and the label's inner
// state (its scheme table and angle cache): one "Component.Property=value" line each.
std::string FormState(const host::TForm& form);
// The drawing calls of one full paint of the form's client area, one JSON line each.
std::string FormTrace(host::TForm& form);
// Whether the description names any of the label's own properties (as an identifier).
// Call only with a description that loads.
bool NamesOwnLabelProperties(std::string_view text);

// Checks (a), (b) and, when compareState is set, (c) for a form loaded from a description.
// Returns an empty string when they hold, else what failed, with the texts involved.
std::string CheckRoundTrip(host::TForm& loaded, bool compareState);
// Loads text as a description; one that is refused (host::EFormError) passes, one that
// loads must pass CheckRoundTrip, with (c) when it names no own label property. Other
// exceptions go to the caller. Needs demo::RegisterClasses().
std::string CheckDescription(std::string_view text);

}  // namespace relief_test
