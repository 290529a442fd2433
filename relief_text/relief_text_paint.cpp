#include "relief_text/relief_text.h"

namespace relief_text {

// FIXME: the three layers are not painted yet.
void TReliefText::Paint() {}

void TReliefText::RotateCanvasFont(host::TCanvas&, int) const {}

}  // namespace relief_text
