// What the rule files share: where a rule puts its findings, and the row
// each kind of finding has beside its rule (its code, its severity, its
// words). Each rule file gives the rows of its findings; the table of
// findings (findings.cpp) merges them.
#pragma once

#include "analysis/analysis.h"
#include "finding.h"

#include <span>
#include <string>
#include <type_traits>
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

using Rule = void (*)(const Report &report, const Analysis &analysis, Found &found);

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

// A rule in words: its texts and its thresholds, in order.
template <typename... Parts> std::string words(const Parts &...parts)
{
    std::string text;
    const auto add = [&text](const auto &part) {
        if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(part)>>) {
            text += std::to_string(part);
        } else {
            text += part;
        }
    };
    (add(parts), ...);
    return text;
}

// "two": a small count as a word, as the rules' texts give counts of things.
std::string in_words(std::size_t count);

// "\"Pad\" (instance 3)", or "instance 3" for a device known only from its
// events; a long name cut short, with an ellipsis.
std::string device_label(const DeviceUse &use);
// "Device \"Pad\" (instance 3)": the device at `d` at the start of a sentence.
std::string device_named(const Analysis &analysis, std::size_t d);

// Whether axis `a` of the device drifts by stick_drift's rule: the player
// rules tell a pad lying on the desk from one in a player's hands by it.
bool stick_drifts(const DeviceUse &use, int a);

} // namespace input_report::rules
