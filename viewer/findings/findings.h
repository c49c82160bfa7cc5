// What looks wrong in a report: the findings of an analysis, with the
// rule for each.
#pragma once

#include "analysis/analysis.h"

namespace input_report {

// Fills `analysis.findings`, most important first, and
// `analysis.event_limit_ms`, from the devices' use already worked out.
void add_findings(const Report &report, Analysis &analysis);

} // namespace input_report
