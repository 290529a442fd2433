#pragma once
// A bad command line. main prints it as one line, "relief-render: " what() ". Try
// 'relief-render --help'." (no full stop after a question), with exit code 2.

#include <stdexcept>

namespace relief_render {

struct EUsage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace relief_render
