// Any bytes as a report: the reader comes to a verdict, and the viewer
// summarises, draws and describes whatever it read, invalid reports
// included, without crashing, hanging or holding more memory than the
// input warrants.

#include "analysis/analysis.h"
#include "findings/findings.h"
#include "output/json_document.h"
#include "output/page/html_page.h"
#include "output/summary.h"
#include "report_reader.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    const input_report::Reading reading = input_report::read_report(in);
    if (reading.verdict != input_report::Verdict::valid && reading.problem.empty()) {
        std::abort(); // every refusal says why
    }
    const input_report::Analysis analysis = input_report::analyse(reading.report);
    const auto findings = input_report::findings_of(reading.report, analysis);
    std::ostringstream out;
    input_report::write_summary(out, reading, analysis, findings);
    input_report::write_html(out, reading, analysis, findings);
    input_report::write_json(out, "fuzz", reading, &analysis, findings);
    return 0;
}
