// What looks wrong in a report: the findings, worked out from what the
// analysis says happened.
#pragma once

#include "analysis/analysis.h"
#include "finding.h"

#include <vector>

namespace input_report {

// Every finding, most important first.
std::vector<Finding> findings_of(const Report &report, const Analysis &analysis);

} // namespace input_report
