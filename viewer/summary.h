#pragma once

#include "analysis.h"

#include <ostream>

namespace input_report {

// The plain-text summary: the verdict, each device and what was done with
// it, and the findings.
void write_summary(std::ostream &out, const Reading &reading, const Analysis &analysis);

// The same as one self-contained HTML page, with a timeline per device.
void write_html(std::ostream &out, const Reading &reading, const Analysis &analysis);

// One line saying whether the report is valid, unfinished or invalid.
std::string verdict_line(const Reading &reading);

} // namespace input_report
