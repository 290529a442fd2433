#pragma once
// The demonstration window built in code with the values and in the order of its form
// description, for the benchmarks: sixteen relief-text labels on a 387 x 282 form.

#include <host/host.h>

#include <memory>

namespace relief_bench {

// The form, shown, with its surface; lblSundial is the sundial label.
std::unique_ptr<host::TForm> MakeDemoForm();

}  // namespace relief_bench
