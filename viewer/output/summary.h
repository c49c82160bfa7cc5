// The plain-text summary: the verdict, each device and what was done with
// it, and the findings.
#pragma once

#include "analysis/analysis.h"
#include "findings/finding.h"

#include <ostream>
#include <vector>

namespace input_report {

void write_summary(std::ostream &out, const Reading &reading, const Analysis &analysis,
                   const std::vector<Finding> &findings);

} // namespace input_report
