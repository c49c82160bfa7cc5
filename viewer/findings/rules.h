// What the rule files share: where a rule puts its findings, and the row
// each kind of finding has beside its rule (its code, its severity, its
// words). Each rule file gives the rows of its findings; the table of
// findings (findings.cpp) merges them.
#pragma once

#include "analysis/analysis.h"
#include "finding.h"

#include <span>
#include <string>
#include <vector>

namespace input_report::rules {

// Where a rule puts what it finds; the kind is its rule's.
class Found {
  public:
    Found(FindingKind kind, std::vector<Finding> &findings) : kind(kind), findings(findings) {}

    void add(std::optional<std::size_t> device, std::string message,
             std::optional<ControlRef> control = std::nullopt)
    {
        findings.push_back({kind, device, std::move(message), control});
    }

  private:
    FindingKind kind;
    std::vector<Finding> &findings;
};

// A rule: most judge by the analysis alone; those that judge by what the
// report holds beside it (which of its parts were read whole, its window,
// its events, whether a launcher made it) read the report too.
class Rule {
  public:
    using OfAnalysis = void (*)(const Analysis &analysis, Found &found);
    using OfReport = void (*)(const Report &report, const Analysis &analysis, Found &found);

    // Not explicit: a row names its rule function as it is.
    constexpr Rule(OfAnalysis rule) : of_analysis(rule) {}
    constexpr Rule(OfReport rule) : of_report(rule) {}

    void operator()(const Report &report, const Analysis &analysis, Found &found) const
    {
        if (of_report) {
            of_report(report, analysis, found);
        } else {
            of_analysis(analysis, found);
        }
    }

  private:
    OfAnalysis of_analysis = nullptr;
    OfReport of_report = nullptr;
};

enum class Severity { problem, warning, note };

// A kind of finding: its rule, and what the viewer and the support page say
// of it. The rule in words is built from the thresholds its rule judges by,
// so changing one changes both, and the docs test then asks for the support
// page to follow.
struct Row {
    FindingKind kind;
    Severity severity;
    ControlFault fault; // what it says of the control it names
    bool about_players; // rather than one device
    const char *code;   // stable: programs that read the JSON document match it
    Rule rule;
    // The support page (docs/support.md) gives these three as the viewer does:
    const char *meaning;   // what it means, in one line
    const char *advice;    // one sentence for the player, to paste into a reply
    std::string (*when)(); // the exact rule in words
};

// The rows of each rule file, in the order their findings are listed.
std::span<const Row> device_rows();
std::span<const Row> control_rows();
std::span<const Row> player_rows();

} // namespace input_report::rules
