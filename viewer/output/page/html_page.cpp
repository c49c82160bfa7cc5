// The HTML page: the findings first, the launcher's players, then per
// device its identity beside a picture of what happened to its controls,
// and its timeline. No scripts and no outside resources, so the page can be
// attached to a support ticket and opened anywhere; it fits a window's width
// and prints on A4.

#include "html_page.h"
#include "control_states.h"
#include "gamepad_picture.h"
#include "html_text.h"
#include "output/descriptions.h"
#include "output/summary.h"
#include "sdl/usb_ids.h"
#include "text.h"
#include "timeline.h"

#include "plural.h"

#include <algorithm>
#include <sstream>

namespace input_report {
namespace {

// Adjacent literals join without a separator, so a selector split across two lines keeps its space
// at the break, as after ".legend" before ".drifting". Each control state sets both background and
// fill because the same class colours HTML boxes, which use background, and SVG shapes, which use
// fill. The finding classes problem, warning and note have to equal the words finding_severity
// returns, since write_html uses that text as the class. In print the width limit goes and the
// text copy of the summary is hidden.
constexpr char style[] =
    "body{font:14px/1.4 sans-serif;color:#222;max-width:1100px;margin:0 auto;padding:1em 2em}"
    "h1{font-size:1.5em;margin:.3em 0}h2{font-size:1.2em;border-bottom:1px solid #ccc;"
    "padding-bottom:.2em;margin-top:1.5em}h3{font-size:1em;margin:.8em 0 .3em}"
    "a{color:#1a5490}.verdict{font-weight:bold}"
    ".findings{list-style:none;padding:0}.findings li{margin:.3em 0;padding:.3em .6em;"
    "border-left:4px solid}.findings .problem{border-color:#c0392b;background:#fdecea}"
    ".findings .warning{border-color:#d68910;background:#fef5e7}"
    ".findings .note{border-color:#2874a6;background:#eaf2f8}"
    ".findings .advice{margin-top:.2em}"
    ".severity{font-weight:bold;font-size:.8em;text-transform:uppercase;margin-right:.5em}"
    "table{border-collapse:collapse}th,td{border:1px solid #ccc;padding:.2em .5em;"
    "text-align:left;vertical-align:top}.changed{background:#fff0a8}"
    ".unlisted,.shared{color:#c0392b;font-weight:bold}.slow{background:#fef5e7;"
    "border-left:4px solid #d68910;padding:0 .3em}.bindings td,.bindings th{font-size:.9em}"
    ".device-head{display:flex;flex-wrap:wrap;gap:1em 2em;align-items:flex-start}"
    ".identity{flex:1 1 20em;display:grid;grid-template-columns:max-content 1fr;"
    "gap:.1em 1em;margin:0}.identity dt{color:#666}.identity dd{margin:0;"
    "overflow-wrap:anywhere}.picture{flex:0 1 440px;min-width:0}"
    "svg{display:block}svg.gamepad{width:100%;max-width:440px;height:auto}"
    "svg.timeline{width:100%;height:auto}svg text{font-family:sans-serif}"
    ".gamepad text{font-size:8px;fill:#222}"
    ".gamepad .figure{font-weight:bold}.gamepad .range{font-size:7px}"
    ".gamepad .body{fill:#eee;stroke:#999}.element .shape{stroke:#555}"
    ".used .shape,.controls .used,.legend .used::before{background:#7bc67e;fill:#7bc67e}"
    ".untouched .shape,.controls .untouched,.legend .untouched::before{background:#fff;fill:#fff}"
    ".worn .shape,.controls .worn,.legend .worn::before{background:#b57edc;fill:#b57edc}"
    ".held .shape,.controls .held,.legend .held::before{background:#e0533f;fill:#e0533f}"
    ".drifting .shape,.controls .drifting,.legend "
    ".drifting::before{background:#f0a030;fill:#f0a030}"
    ".noisy .shape,.controls .noisy,.legend .noisy::before{background:#6cb4e4;fill:#6cb4e4}"
    ".nowhere .shape,.legend .nowhere::before{background:#fff;fill:#fff;stroke:#8e44ad;"
    "stroke-width:2;stroke-dasharray:3 2;border:2px dashed #8e44ad}.nowhere text{fill:#8e44ad}"
    ".absent .shape{fill:none;stroke:#bbb;stroke-dasharray:2 2}.absent text{fill:#aaa}"
    ".gamepad .area{fill-opacity:.45}.gamepad .path{fill:none;stroke:#1f4e79}"
    ".gamepad .reach{fill:#1f4e79;fill-opacity:.18;stroke:#1f4e79;stroke-width:.6;"
    "stroke-dasharray:1.5 1}"
    ".gamepad .rest{fill:#000}"
    ".legend{list-style:none;padding:0;margin:.3em 0;font-size:.85em}.legend li{display:inline;"
    "margin-right:1em}.legend li::before{content:'';display:inline-block;width:.9em;"
    "height:.9em;border:1px solid #555;margin-right:.3em;vertical-align:-.1em}"
    ".controls{display:grid;grid-template-columns:repeat(auto-fill,minmax(10em,1fr));gap:4px;"
    "list-style:none;padding:0;margin:0}.controls li{border:1px solid #888;padding:.15em .4em;"
    "font-size:.9em}.controls .left-out{grid-column:1/-1;border:none;color:#666}"
    ".timeline text{font-size:12px;fill:#333}.timeline .scale{font-size:9px;fill:#777}"
    ".timeline .left-out{fill:#666}"
    ".timeline .row{fill:#fafafa;stroke:#bbb}.timeline .centre{stroke:#ccc}"
    ".timeline .grid line{stroke:#e2e2e2}.timeline .time line{stroke:#666}"
    ".timeline .time text{text-anchor:middle;font-size:11px}"
    ".timeline .axis,.timeline .hat{fill:none;stroke-width:1.5}.timeline .axis{stroke:#1f6fb2}"
    ".timeline .hat{stroke:#2b9d4a}.timeline .trigger{fill:#a9cce3;stroke:#1f6fb2}"
    ".timeline .pressed{fill:#d9822b}.timeline .opposite{fill:#b57edc;fill-opacity:.6}.marker "
    "line{stroke-width:2;stroke-dasharray:5 3}"
    ".marker.limit line{stroke:#c0392b}.marker.limit text{fill:#c0392b}"
    ".marker.gone line{stroke:#7d3c98}.marker.gone text{fill:#7d3c98}"
    ".marker.late line{stroke:#117a65}.marker.late text{fill:#117a65}"
    ".marker.dropout rect{fill:#c0392b;fill-opacity:.12;stroke:#c0392b;stroke-dasharray:5 3}"
    ".marker.dropout text{fill:#c0392b}"
    "pre{background:#f4f4f4;padding:1em;white-space:pre-wrap;overflow-wrap:anywhere}"
    "@page{size:A4;margin:12mm}"
    "@media print{body{max-width:none;padding:0;font-size:11px}"
    "svg,.device-head,tr{break-inside:avoid}h2,h3{break-after:avoid}.text{display:none}}";

// Links to the section write_device writes: both use the place in analysis.devices plus one, so
// place 1 gives "#device-2" and the text "Device 2". An unlisted device gets its number only,
// without a name. The index must be within analysis.devices, as it is not checked here.
std::string device_link(const Analysis &analysis, std::size_t device)
{
    const DeviceUse &use = analysis.devices[device];
    const std::string number = std::to_string(device + 1);
    return "<a href=\"#device-" + number + "\">Device " + number +
           (use.listed() ? ": " + html_escaped(use.device.name) : "") + "</a>";
}

// The device a player is assigned, `device` when it is listed.
std::string assignment(const Analysis &analysis, const Player &player,
                       const std::optional<std::size_t> &device)
{
    // Instance 0 together with an empty GUID counts as no assignment. Either one being set is
    // enough to go on to the link or to the "not listed" text.
    if (!player.instance && player.guid.empty()) {
        return "none";
    }
    // A known place in analysis.devices wins over the raw assignment. Without one, the reader sees
    // the assigned name as the player record gives it, marked in red.
    if (device) {
        return device_link(analysis, *device);
    }
    return "<span class=\"unlisted\">" + html_escaped(assigned_name(player)) +
           ": not listed</span>";
}

// The result goes into the page as it stands, so both names are escaped here and callers must not
// escape it again. The numbers need no escaping.
std::string binding_text(const Binding &binding)
{
    return "keyboard \"" + html_escaped(binding.keyboard) + "\" (" +
           std::to_string(binding.key_value) + "), gamepad \"" + html_escaped(binding.gamepad) +
           "\" (" + std::to_string(binding.pad_value) + ")";
}

// The launcher's players: the device each is assigned, and its bindings with
// the ones changed during the recording marked.
void write_players(std::ostream &out, const Analysis &analysis)
{
    // Without players there is no heading and no "players" anchor. write_html tests the same
    // condition before it links to that anchor, so the two tests have to stay alike.
    if (analysis.players.empty()) {
        return;
    }
    out << "<h2 id=\"players\">Players</h2>\n<table class=\"players\"><tr><th>Player</th>"
           "<th>Source</th><th>Device</th><th>Bindings</th></tr>";
    for (std::size_t p = 0; p < analysis.players.size(); ++p) {
        const PlayerUse &use = analysis.players[p];
        const Player &player = *use.player;
        // May be null, in which case the comparison with the start of the recording is skipped
        // below.
        const Player *before = use.at_start;
        out << "<tr class=\"player\"><td>" << player.player << "</td><td>" << player.source
            << "</td><td>" << assignment(analysis, player, use.device);
        std::string sharing;
        int others = 0;
        // The entries are places in analysis.players and can include this player, who is skipped.
        // For p = 0 and places 0, 2 and 3 holding players 1, 3 and 4, the cell says "also assigned
        // to players 3, 4". The count is kept only to choose between "player" and "players".
        for (const std::size_t other : use.on_its_device) {
            if (other != p) {
                sharing += (sharing.empty() ? "" : ", ") +
                           std::to_string(analysis.players[other].player->player);
                ++others;
            }
        }
        if (others) {
            out << "<br><span class=\"shared\">also assigned to "
                << plural_word(others, "player", "players") << " " << sharing << "</span>";
        }
        if (!player.name.empty()) {
            out << "<br>" << html_escaped(player.name);
        }
        // A difference in either the instance or the GUID counts as a changed assignment. The old
        // one is resolved with device_at_start, not with the present device, so its link leads to
        // the device held at that time.
        if (before && (before->instance != player.instance || before->guid != player.guid)) {
            out << "<br><span class=\"changed\">at the start: "
                << assignment(analysis, *before, use.device_at_start) << "</span>";
        }
        out << "</td><td>";
        std::string changed;
        std::string rows;
        // One pass fills two strings: the list of rebound slots and the rows of the full table.
        // They are kept apart because the list is written first, ahead of the folded table.
        for (std::size_t s = 0; s < player.bindings.size(); ++s) {
            const Binding &now = player.bindings[s];
            // The match is by address, not by slot number or content: a changed binding's "after"
            // points at the very element of player.bindings. So "now" has to stay a reference, as
            // a copy would never match, and the vector must not be copied or reallocated between
            // the analysis and this loop.
            const auto change =
                std::find_if(use.changed_bindings.begin(), use.changed_bindings.end(),
                             [&now](const ChangedBinding &slot) { return slot.after == &now; });
            const bool rebound = change != use.changed_bindings.end();
            if (rebound) {
                // The three escaped bytes are a right arrow in UTF-8, which shows correctly
                // because the page declares that charset in its head.
                changed += "<li class=\"changed\">slot " + std::to_string(now.slot) + ": " +
                           binding_text(*change->before) + " \xe2\x86\x92 " + binding_text(now) +
                           "</li>";
            }
            rows += std::string("<tr") + (rebound ? " class=\"changed\"" : "") + "><td>" +
                    std::to_string(now.slot) + "</td><td>" + html_escaped(now.keyboard) +
                    "</td><td>" + std::to_string(now.key_value) + "</td><td>" +
                    html_escaped(now.gamepad) + "</td><td>" + std::to_string(now.pad_value) +
                    "</td></tr>";
        }
        if (!changed.empty()) {
            // The changed slots stand outside the details element, which starts closed, so a
            // reader sees them without opening the full table.
            out << "<ul class=\"rebound\">" << changed << "</ul>";
        }
        // With 12 bindings the fold reads "12 bindings, none changed" when no slot was rebound and
        // just "12 bindings" otherwise, as the list above then tells the rest.
        out << "<details><summary>" << player.bindings.size()
            << (changed.empty() ? " bindings, none changed" : " bindings")
            << "</summary><table class=\"bindings\"><tr><th>slot</th><th>keyboard</th>"
               "<th>value</th><th>gamepad</th><th>value</th></tr>"
            << rows << "</table></details></td></tr>";
    }
    out << "</table>\n";
}

// `slow`: a finding says its updates come too seldom.
void write_identity(std::ostream &out, const Report &report, const Analysis &analysis,
                    const DeviceUse &use, bool slow)
{
    const Device &device = use.device;
    // Writes its second argument as HTML without escaping it, so that a row can hold markup such
    // as the code element around the mapping. A caller passing text from the report has to escape
    // it first.
    const auto row = [&out](const char *term, const std::string &html) {
        out << "<dt>" << term << "</dt><dd>" << html << "</dd>";
    };
    out << "<dl class=\"identity\">";
    row("Instance", std::to_string(device.instance));
    row("Present", presence_text(use, report));
    // An unlisted device has no identity to show: it keeps its instance and presence, and
    // whichever later rows have data.
    if (use.listed()) {
        row("Name", html_escaped(device.name));
        const std::string maker = vendor_name(device.vendor);
        row("Maker", maker.empty() ? "not known" : maker);
        row("Vendor, product", hex(device.vendor) + ", " + product_text(device));
        row("GUID", html_escaped(device.guid));
        // Empty when the GUID could not be read as one of SDL's. The Bus row then says so and
        // there is no driver row, since the driver is worked out from the parsed GUID. A GUID
        // without ids shows its bus but no version.
        if (use.guid) {
            row("Bus", bus_name(use.guid->bus) +
                           (use.guid->ids ? ", version " + hex(use.guid->version) : ""));
            row("SDL driver", html_escaped(driver_name(*use.guid, analysis.platform)));
        } else {
            row("Bus", "not a GUID SDL makes");
        }
        row("Gamepad", device.mapped ? "mapped" : "not mapped");
        row("Controls", counted_controls(device));
    }
    if (use.beyond_held_joysticks) {
        row("Recorded", beyond_held_text());
    }
    // Absent when there is no rate to show, and then the silences are not mentioned either, as
    // their length comes from the same record.
    if (use.update_rate) {
        const std::string gap = std::to_string(use.update_rate->median_gap_ms) + " ms";
        // Whole-number division rounds down, which suits "at least": a median of 8 ms gives 125 a
        // second, 3 ms gives 333, and more than 1000 ms gives 0. The median must not be zero.
        std::string rate = "at least " + std::to_string(1000 / use.update_rate->median_gap_ms) +
                           " a second while moving (median " + gap + " apart)";
        // The first of the longest gaps is given as the upper bound, so the list has to be sorted
        // longest first and hold an entry whenever there are hitches. One hitch with a first gap
        // of 180 ms reads "silent once for up to 180 ms".
        if (!use.hitches.empty()) {
            rate += ", silent " +
                    (use.hitches.size() == 1 ? std::string("once")
                                             : std::to_string(use.hitches.size()) + " times") +
                    " for up to " + std::to_string(use.update_rate->longest_gaps_ms.front()) +
                    " ms";
        }
        // The rate is not judged here. The caller passes whether a finding called it slow, so the
        // highlight agrees with the findings list.
        row("Updates",
            slow ? "<span class=\"slow\">" + rate + ": slow, input up to " + gap + " late</span>"
                 : rate);
    }
    if (device.mapped) {
        row("Mapping", "<code>" + html_escaped(device.mapping) + "</code>");
    }
    out << "</dl>";
}

// `slow`: as write_identity's.
void write_device(std::ostream &out, const Reading &reading, const Analysis &analysis,
                  const FlaggedControls &flags, std::size_t d, bool slow)
{
    const DeviceUse &use = analysis.devices[d];
    const std::string number = std::to_string(d + 1);
    // The id has to match the links made by device_link and by the findings list, which count
    // devices from one in the same way.
    out << "<section class=\"device\" id=\"device-" << number << "\"><h2>Device " << number << ": "
        << html_escaped(device_title(use)) << "</h2>\n<div class=\"device-head\">";
    write_identity(out, reading.report, analysis, use, slow);
    // The picture and its legend are drawn for listed devices only. An unlisted one still gets its
    // identity and its timeline.
    if (use.listed()) {
        out << "<div class=\"picture\">" << device_picture(analysis, flags, d)
            << picture_legend(use) << "</div>";
    }
    // The head is closed before the timeline so that the timeline lies below the flex row and
    // takes the full width of the page.
    out << "</div>\n<h3>Timeline</h3>" << timeline_svg(reading.report, analysis, d)
        << "</section>\n";
}

} // namespace

// Writes the page from top to bottom into the stream: verdict and window, findings, players, one
// section per device, then the text summary. The devices named in findings are places in
// analysis.devices, so both must come from the same analysis.
void write_html(std::ostream &out, const Reading &reading, const Analysis &analysis,
                const std::vector<Finding> &findings)
{
    const Report &report = reading.report;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\">"
           "<title>Controller input report</title><style>"
        << style << "</style></head><body>\n<h1>Controller input report</h1>\n<p class=\"verdict\">"
        << html_escaped(verdict_line(reading)) << "</p>\n<p>Window " << window_text(report) << "; "
        << plural(analysis.devices.size(), "device", "devices") << ".";
    // One known path is enough for the sentence. The other then appears as an empty pair of
    // quotes.
    if (!report.config_path.empty() || !report.keybinds_path.empty()) {
        out << " Launcher: configuration \"" << html_escaped(report.config_path)
            << "\", key bindings \"" << html_escaped(report.keybinds_path) << "\".";
    }
    out << "</p>\n<h2>Findings</h2>\n<ul class=\"findings\">";
    if (findings.empty()) {
        out << "<li class=\"note\">none</li>";
    }
    // Decides whether the "players" anchor will exist, since write_players runs only after the
    // findings are written.
    const bool players = !analysis.players.empty();
    for (const Finding &finding : findings) {
        out << "<li class=\"" << finding_severity(finding.kind) << "\" data-code=\""
            << finding_code(finding.kind) << "\"><span class=\"severity\">"
            << finding_severity(finding.kind) << "</span>";
        // A finding tied to a device links there, even if its kind is also about players. One with
        // neither link starts directly with its message.
        if (finding.device) {
            out << "<a href=\"#device-" << *finding.device + 1 << "\">Device "
                << *finding.device + 1 << "</a>: ";
        } else if (about_players(finding.kind) && players) {
            out << "<a href=\"#players\">Players</a>: ";
        }
        // The message can carry names from the report, so its control characters are made visible
        // as well. The advice depends on the kind alone and needs only its markup quoted.
        out << html_escaped(finding.message)
            << "<div class=\"advice\">Advice: " << html_quoted(finding_advice(finding.kind))
            << "</div></li>";
    }
    out << "</ul>\n";
    write_players(out, analysis);
    // What the findings say of each device, gathered once for all of them.
    const FlaggedControls flags(findings);
    // One flag per device, false at first. Several slow findings for one device set the same flag,
    // and a finding without a device is passed over, as there is no section to mark.
    std::vector<bool> slow(analysis.devices.size());
    for (const Finding &finding : findings) {
        if (finding.kind == FindingKind::slow_updates && finding.device) {
            slow[*finding.device] = true;
        }
    }
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        write_device(out, reading, analysis, flags, d, slow[d]);
    }
    // The summary is first collected in a string because its markup has to be quoted before it
    // goes inside the pre element. Writing straight to the page would skip that step.
    std::ostringstream summary;
    write_summary(summary, reading, analysis, findings);
    // The summary has made its texts visible already.
    out << "<details class=\"text\"><summary>The summary as text</summary><pre>"
        << html_quoted(summary.str()) << "</pre></details>\n</body></html>\n";
}

} // namespace input_report
