// The summary as one self-contained HTML page, with a timeline per device.
#pragma once

#include "analysis/analysis.h"
#include "findings/finding.h"

#include <ostream>

namespace input_report {

void write_html(std::ostream &out, const Reading &reading, const Analysis &analysis,
                const std::vector<Finding> &findings);

} // namespace input_report
