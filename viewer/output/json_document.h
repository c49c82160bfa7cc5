// A report as one JSON document on one line, for support desks that triage
// many reports with tools that read JSON.
#pragma once

#include "analysis/analysis.h"
#include "findings/finding.h"

#include <ostream>

namespace input_report {

// `path` is the report's path as given; `analysis` is null, and `findings`
// empty, when the report could not be read.
void write_json(std::ostream &out, const char *path, const Reading &reading,
                const Analysis *analysis, const std::vector<Finding> &findings);

} // namespace input_report
