// Any bytes as a report: the reader comes to a verdict, and the viewer
// summarises, draws and describes whatever it read, invalid reports
// included, without crashing, hanging or holding more memory than the
// input warrants. What it writes is valid UTF-8 whatever the report held,
// and the JSON document is one line that a JSON parser reads.

#include "analysis/analysis.h"
#include "findings/findings.h"
#include "output/json_document.h"
#include "output/page/html_page.h"
#include "output/summary.h"
#include "report_reader.h"
#include "utf8_text.h"

#include <nlohmann/json.hpp>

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
    std::ostringstream summary;
    input_report::write_summary(summary, reading, analysis, findings);
    std::ostringstream page;
    input_report::write_html(page, reading, analysis, findings);
    // The path is the one text that reaches the outputs without the reader:
    // a stray byte, an overlong form and a surrogate.
    std::ostringstream json;
    input_report::write_json(json, "fuzz \xff\xe0\x80\xaf\xed\xa0\x80", reading, &analysis,
                             findings);
    const std::string document = json.str();
    if (!is_utf8(summary.str()) || !is_utf8(page.str()) || !is_utf8(document) ||
        document.find('\n') != document.size() - 1 ||
        nlohmann::json::parse(document, nullptr, false).is_discarded()) {
        std::abort();
    }
    return 0;
}
