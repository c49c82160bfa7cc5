// Text in the HTML page: every text from a report is outside input, so it
// is shown with its control characters visible and its markup quoted.
#pragma once

#include <string>

namespace input_report {

// Markup characters quoted, for text and attribute values alike.
std::string html_quoted(const std::string &text);

// A text from the report, safe in the page: control characters shown as in
// the summary, and markup quoted.
std::string html_escaped(const std::string &text);

} // namespace input_report
