// The findings about the devices themselves: none there, input cut off,
// devices that came, went, came back or fell silent, sent nothing or
// updated slowly, or are not who a launcher takes them for.

#include "rule_helpers.h"
#include "rules.h"
#include "text.h"

#include "analysis/motion.h"
#include "plural.h"
#include "report_format.h"
#include "sdl/usb_ids.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace input_report::rules {
namespace {

// Devices named in one finding before "and N more".
constexpr std::size_t devices_named = 8;

// Controls named as the ones that used the event limit.
constexpr std::size_t limit_users_named = 3;
// Updates this far apart while moving are slow: SDL's HIDAPI drivers read
// wired pads every 1 to 8 ms and Bluetooth ones every 8 to 16 ms.
constexpr std::uint32_t slow_gap_ms = 20;
// Axes moving this far between two updates, four steps of an 8-bit stick,
// moved fast enough for a device that reports often to report in between.
constexpr int slow_min_step = 1024;
// Every device this close in its gap is one program's loop reading them all.
constexpr std::uint32_t same_gap_ms = 2;
// Hitches this many times are a link that keeps losing updates, not one
// late report.
constexpr std::size_t hitches_for_finding = 5;

// Counts the texts give as words rather than from their thresholds.
static_assert(hitch_pace_ratio == 2, "stutter's text says \"from half to twice\"");

// True for a device on either side of a reconnection: the one that left (came_back_as, or
// reconnections when it happened repeatedly) and the one that returned (came_back_from,
// reconnection_of). The disconnected, no_input, connected_late and held_joystick_limit rules skip
// such devices, because reconnected or reconnect_loop already tells their story and a second
// finding would describe the same event twice.
bool came_and_went(const DeviceUse &use)
{
    return use.came_back_as || use.came_back_from || !use.reconnections.empty() ||
           use.reconnection_of;
}

// "axis 0 (leftx) of "Pad" (instance 1): 3900 (95 %); ...": the controls
// that sent the most events.
std::string limit_users(const Report &report, const Analysis &analysis)
{
    // Events carry an instance number, not a position in analysis.devices, so labels need this
    // lookup. try_emplace keeps the first device should an instance number appear twice.
    std::map<std::uint32_t, const DeviceUse *> by_instance;
    for (const DeviceUse &use : analysis.devices) {
        by_instance.try_emplace(use.device.instance, &use);
    }
    // The key is instance, kind of control and index together, so axis 0 and button 0 of one pad,
    // or axis 0 of two pads, are counted apart.
    std::map<std::tuple<std::uint32_t, Control, std::uint32_t>, std::size_t> counts;
    for (const Event &event : report.events) {
        ++counts[{event.instance, event.control, event.index}];
    }
    std::vector<std::pair<std::tuple<std::uint32_t, Control, std::uint32_t>, std::size_t>> ranked(
        counts.begin(), counts.end());
    // Sorts by descending count. The vector starts in the map's key order and the sort is stable,
    // so controls with equal counts stay ordered by instance, control and index, and the same
    // report gives the same text each time.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    std::string text;
    for (std::size_t i = 0; i < std::min(ranked.size(), limit_users_named); ++i) {
        const auto &[instance, control, index] = ranked[i].first;
        // at() throws for an unknown instance, so this relies on the analysis holding a DeviceUse
        // for each instance that sent an event, including those that neither snapshot lists.
        const DeviceUse &use = *by_instance.at(instance);
        // Multiplying before dividing keeps the whole-number percentage: 3000 of 4000 events gives
        // 300000 / 4000 = 75, while 12 of 4000 gives 1200 / 4000 = 0, which the text below shows
        // as "under 1 %" instead of "0 %". The division cannot meet zero events, since ranked is
        // then empty and the loop does not run.
        const std::size_t share = ranked[i].second * 100 / report.events.size();
        text += (i ? "; " : "") + control_label(use, control, static_cast<int>(index)) + " of " +
                device_label(use) + ": " + std::to_string(ranked[i].second) + " (" +
                (share ? std::to_string(share) + " %" : "under 1 %") + ")";
    }
    return text;
}

// "\"Pad\" (instance 3), \"Pad\" (instance 4) and 2 more".
std::string named_devices(const Analysis &analysis, const std::vector<std::size_t> &devices)
{
    std::string names;
    // The values in devices are positions in analysis.devices, not instance numbers. With ten of
    // them, eight labels are written and the tail below adds " and 2 more"; with exactly eight
    // there is no tail.
    for (std::size_t i = 0; i < devices.size() && i < devices_named; ++i) {
        names += (i ? ", " : "") + device_label(analysis.devices[devices[i]]);
    }
    if (devices.size() > devices_named) {
        names += " and " + std::to_string(devices.size() - devices_named) + " more";
    }
    return names;
}

// Only a whole start snapshot says none was there: an empty file, a header
// alone or a snapshot with a line lost say nothing of the devices.
void no_joystick(const Report &report, const Analysis & /*analysis*/, Found &found)
{
    if (report.start_snapshot && report.start_devices.empty()) {
        // std::nullopt files the finding under the recording as a whole, as there is no device to
        // attach it to. The rules about one device pass its position in analysis.devices instead.
        found.add(std::nullopt, "No joystick was attached when the recording started.");
    }
}

// Tells when the recording filled up and which controls filled it. It gives one finding for the
// whole report, and its wording depends on how much of the report could be read: the number of
// dropped events and the length of the window may each be unknown.
void event_limit(const Report &report, const Analysis &analysis, Found &found)
{
    if (!analysis.event_limit_ms) {
        return;
    }
    const std::uint32_t at = *analysis.event_limit_ms;
    // A dropped count of zero here means the report reached its limit but ends before giving the
    // number. Input is then said to be possibly missing ("may be"), whereas a known count states
    // the loss as a fact ("is missing").
    const std::string lost = report.dropped
                                 ? plural(report.dropped, "later event was", "later events were") +
                                       " not recorded, so input after " + std::to_string(at) +
                                       " ms is missing."
                                 : "the report stops before it says how many later events were "
                                   "dropped, so input after " +
                                       std::to_string(at) + " ms may be missing.";
    // A header that could not be read leaves the window unknown.
    const std::string window = report.duration_ms
                                   ? "the " + std::to_string(report.duration_ms) + " ms window"
                                   : "the window";
    found.add(std::nullopt, "The event limit of " + std::to_string(INPUT_REPORT_MAX_EVENTS) +
                                " was reached " + std::to_string(at) + " ms into " + window + ": " +
                                lost + " Most events came from " + limit_users(report, analysis) +
                                ".");
}

// Reports devices listed at the start and absent at the end, leaving those that returned under
// another instance to the reconnection rules.
void disconnected(const Report &report, const Analysis &analysis, Found &found)
{
    // Absence from the end snapshot proves something only if that snapshot was read whole. With a
    // line lost, a pad that is still attached would look like start_only and be reported as
    // unplugged.
    if (!report.end_snapshot) {
        return;
    }
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (use.presence == Presence::start_only && !came_and_went(use)) {
            // The time given is that of the device's last event, so the device may have gone at
            // any moment after it. A device without events gets the sentence without a time, which
            // also keeps back() off an empty list.
            found.add(d, device_named(analysis, d) + " was disconnected during the recording" +
                             (use.events.empty()
                                  ? "."
                                  : ", after its last input at " +
                                        std::to_string(use.events.back()->elapsed_ms) + " ms."));
        }
    }
}

// Reports a device that went away and returned once. The finding belongs to the instance that
// left; the one that returned is named in the text by its instance number and gets no finding of
// its own here.
void reconnected(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &first = analysis.devices[d];
        // A device with entries in reconnections is left to reconnect_loop even if came_back_as is
        // set as well, so one pad does not get both findings.
        if (!first.came_back_as || !first.reconnections.empty()) {
            continue; // once, or one of many times
        }
        // came_back_as holds a position in analysis.devices. The number shown to the reader is the
        // SDL instance found there, which is a different value.
        const DeviceUse &second = analysis.devices[*first.came_back_as];
        const std::string when =
            first.events.empty()
                ? " disconnected during the recording"
                : " disconnected after " + std::to_string(first.events.back()->elapsed_ms) + " ms";
        found.add(d, device_named(analysis, d) + when + " and came back as instance " +
                         std::to_string(second.device.instance) +
                         (second.events.empty() ? ", whose input was not recorded." : "."));
    }
}

// Follows one pad through the instances it returned as and writes a single finding for the whole
// chain, attached to the first instance. Two lists grow side by side, the instance numbers and the
// interruptions, so the nth interruption in the text is the one that ended with the nth instance.
void reconnect_loop(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &pad = analysis.devices[d];
        if (pad.reconnections.empty()) {
            continue;
        }
        std::string instances;
        std::string gaps;
        // The instance whose input stopped last, starting with the pad itself. It moves one link
        // along the chain in each round, so each gap runs from one instance's last event to the
        // next one's first.
        const DeviceUse *before = &pad;
        for (std::size_t i = 0; i < pad.reconnections.size(); ++i) {
            const DeviceUse &back = analysis.devices[pad.reconnections[i]];
            // Joins a list as "4", "4 and 7" or "4, 7 and 9". The test for the first entry comes
            // before the one for the last, or a list of one would begin with " and ".
            const char *separator = i == 0                              ? ""
                                    : i + 1 == pad.reconnections.size() ? " and "
                                                                        : ", ";
            instances += separator + std::to_string(back.device.instance);
            // Needs an event in the instance before. The pad and each link but the last must
            // therefore have sent input; only the last may have none, as no later round reads its
            // events.
            const std::uint32_t stopped = before->events.back()->elapsed_ms;
            // For example, a pad silent after 5000 ms whose next instance first sends at 5600 ms
            // and last at 9000 ms, followed by one that starts at 9350 ms, reads "at 5000 ms for
            // 600 ms and at 9000 ms for 350 ms". The subtraction is unsigned, so reconnections
            // must be in order of time: a first event earlier than the stop would wrap to a huge
            // number.
            gaps +=
                separator + std::string("at ") + std::to_string(stopped) + " ms " +
                (back.events.empty()
                     ? "(and was not recorded again)"
                     : "for " + std::to_string(back.events.front()->elapsed_ms - stopped) + " ms");
            before = &back;
        }
        // Whether the pad survived the recording is decided by the last link alone: if neither
        // snapshot lists it, the text adds that the pad was gone at the end. back() is valid
        // because pads without reconnections were skipped above.
        const DeviceUse &last = analysis.devices[pad.reconnections.back()];
        std::string message = device_named(analysis, d) + " dropped out and came back " +
                              std::to_string(pad.reconnections.size()) + " times, as instances ";
        message += instances;
        message += ": its input stopped ";
        message += gaps;
        message += last.listed() ? "" : ", and it was gone at the end";
        message += ". A link that keeps failing: a wireless pad far from its receiver or low on "
                   "charge, or a worn cable or port.";
        found.add(d, message);
    }
}

// Writes out the silences the analysis has already picked for each device, one finding per silence
// instead of one per device, so each can give its own time, length and axis positions.
void dropout(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // A device with dropouts must also have an update_rate, as the text dereferences it to set
        // the jump against the usual gap between two updates. Whoever fills dropouts has to keep
        // the two together.
        for (const Dropout &silence : use.dropouts) {
            const std::string axis = control_label(use, Control::axis, silence.axis);
            found.add(d, device_named(analysis, d) + " sent nothing for " +
                             duration(silence.until_ms - silence.from_ms) + " from " +
                             duration(silence.from_ms) + " while its " + axis +
                             " was moving, and came back with it at " +
                             std::to_string(silence.after) + " from " +
                             std::to_string(silence.before) +
                             ": a jump no hand makes between two updates " +
                             std::to_string(use.update_rate->median_gap_ms) +
                             " ms apart. A wireless dropout: the player's input was lost for that "
                             "time; a cable, or the pad nearer its receiver, helps.");
        }
    }
}

// Works in two passes. The first compares the update gaps of all measured devices, to see whether
// they share one pace; the second writes a finding for each slow device and adds a doubt about the
// recording program where the first pass, or the origin of the report, gives reason for it.
void slow_updates(const Report &report, const Analysis &analysis, Found &found)
{
    std::size_t measured = 0;
    std::uint32_t fastest = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t slowest = 0;
    // Takes in fast devices as well as slow ones, since a single fast pad shows that the reading
    // loop is not what holds the others back.
    for (const DeviceUse &use : analysis.devices) {
        if (use.update_rate) {
            ++measured;
            fastest = std::min(fastest, use.update_rate->median_gap_ms);
            slowest = std::max(slowest, use.update_rate->median_gap_ms);
        }
    }
    // Medians of 30 and 31 ms differ by 1 and count as one loop; 30 and 8 ms differ by 22 and do
    // not. At least two measured devices are required, because a lone device differs from itself
    // by 0 and would always seem to match. The same test keeps the starting values of fastest and
    // slowest out of the comparison when nothing was measured.
    const bool one_loop = measured > 1 && slowest - fastest <= same_gap_ms;
    // Any one of these marks the report as a launcher's: a configuration path, or a model at the
    // beginning or the end. A launcher may poll its devices at its own pace, so its reports get
    // the caveat even with a single device.
    const bool launcher =
        !report.config_path.empty() || with_model(report.begin) || with_model(report.end);
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // Both conditions must hold. A long gap with small steps, say 40 ms and a median step of
        // 256, may just be a hand moving slowly on a coarse stick, which produces no update in
        // between. A device at exactly 20 ms and a step of exactly 1024 is reported.
        if (!use.update_rate || use.update_rate->median_gap_ms < slow_gap_ms ||
            use.update_rate->median_step < slow_min_step) {
            continue;
        }
        const std::string gap = std::to_string(use.update_rate->median_gap_ms) + " ms";
        std::string message = device_named(analysis, d) + " updated only every " + gap;
        message += " while its sticks or triggers moved (the median; they moved " +
                   std::to_string(use.update_rate->median_step);
        message += " between two updates): the game gets the player's input up to " + gap;
        message += " late, and quick moves lose their detail. Pads report every 1 to 8 ms wired "
                   "and 8 to 16 ms over Bluetooth; a weak or crowded wireless link can slow them.";
        // When both reasons apply the shared gap is the one given, as it is evidence from this
        // recording itself, while a launcher's report is only a possible cause.
        if (one_loop || launcher) {
            message += one_loop ? " But every device here shows the same gap"
                                : " But this report comes from a launcher";
            message += ": the recording program may be what reads the devices that slowly. The "
                       "console program reads them every few milliseconds: a recording made with "
                       "it tells the two apart.";
        }
        found.add(d, message);
    }
}

// Sums up a device's short silences in one finding, unlike dropout, which reports each long one by
// itself. Single hitches are ordinary, so nothing is said below hitches_for_finding.
void stutter(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (use.hitches.size() < hitches_for_finding) {
            continue;
        }
        // Starts at the largest value so that the first hitch replaces it. The check above
        // guarantees hitches to go through, so this starting value does not reach the text.
        std::uint32_t shortest = UINT32_MAX;
        std::uint32_t longest = 0;
        std::uint32_t lost = 0;
        for (const Hitch &hitch : use.hitches) {
            const std::uint32_t silence = hitch.until_ms - hitch.from_ms;
            shortest = std::min(shortest, silence);
            longest = std::max(longest, silence);
            lost += silence;
        }
        // Relies on the analysis setting update_rate, with a motion_ms above zero, for any device
        // that has hitches: the rate is dereferenced here and motion_ms is the divisor of the
        // share below.
        const UpdateRate &rate = *use.update_rate;
        // Five hitches adding up to 250 ms in 5000 ms of motion give 250 * 100 / 5000 = 5 %,
        // rounded down. When the shortest and longest are equal, one length is written instead of
        // a range such as "40 to 40".
        found.add(
            d, device_named(analysis, d) + " updated every " + std::to_string(rate.median_gap_ms) +
                   " ms while its sticks or triggers moved (the median), but fell silent " +
                   std::to_string(use.hitches.size()) + " times for " +
                   (shortest == longest ? "" : std::to_string(shortest) + " to ") +
                   std::to_string(longest) +
                   " ms and came back where the motion had gone on to: " + std::to_string(lost) +
                   " ms in all, " + std::to_string(lost * 100 / rate.motion_ms) + " % of its " +
                   std::to_string(rate.motion_ms) +
                   " ms of motion. The game sees the stick stutter: wireless interference "
                   "(a Bluetooth pad far from its receiver, a crowded 2.4 GHz band) or a busy "
                   "USB port or hub.");
    }
}

// Silent joysticks past the ones the recorder holds may well have been
// used: one finding for all of them instead of a "no input" each.
void held_joystick_limit(const Report &report, const Analysis &analysis, Found &found)
{
    // Which devices are past those held takes every line of the start
    // snapshot, and which sent nothing every event line.
    if (!report.start_snapshot || !report.events_whole) {
        return;
    }
    std::vector<std::size_t> silent;
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // The third condition spares a device past the limit that did send input, which means the
        // recording program held it open itself.
        if (use.beyond_held_joysticks && !came_and_went(use) && !use.sent_input) {
            silent.push_back(d);
        }
    }
    // Besides avoiding a finding about nobody, this return protects silent.front() below, which
    // needs at least one entry.
    if (silent.empty()) {
        return;
    }
    const std::string held = std::to_string(INPUT_REPORT_MAX_HELD_JOYSTICKS);
    // The shared finding is attached to the first silent device, while the text names the group
    // through named_devices, which shortens a long list.
    found.add(silent.front(),
              "The recorder holds only the first " + held +
                  " joysticks open, and SDL sends input only for joysticks a program holds open: " +
                  plural(silent.size(), "device", "devices") + " listed after them sent nothing, " +
                  "and their input is missing unless the recording program held them open " +
                  "itself: " + named_devices(analysis, silent) + ".");
}

// A device's input may be in event lines the report lacks.
void no_input(const Report &report, const Analysis &analysis, Found &found)
{
    if (!report.events_whole) {
        return;
    }
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // Each exclusion hands the device to another rule: one not listed at the start to
        // connected_late or known_from_events, a returning one to the reconnection rules, and one
        // past the recorder's limit to held_joystick_limit. The start snapshot need not be whole,
        // because a device that is listed there was certainly present.
        if (!use.listed_at_start() || came_and_went(use) || use.sent_input ||
            use.beyond_held_joysticks) {
            continue;
        }
        // When the event limit was reached, silence is claimed only up to that moment, since later
        // input may have been dropped.
        found.add(d, device_named(analysis, d) + " sent no input" +
                         (analysis.event_limit_ms
                              ? " before the event limit was reached at " +
                                    std::to_string(*analysis.event_limit_ms) + " ms."
                              : " during the recording."));
    }
}

// A device whose line in a start snapshot not read whole was lost is at the
// end only too.
void connected_late(const Report &report, const Analysis &analysis, Found &found)
{
    if (!report.start_snapshot) {
        return;
    }
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // The end snapshot is not required to be whole: being listed in it is proof enough, and a
        // lost line could only hide a device, not invent one. An instance that is really a
        // returning pad is left to the reconnection rules.
        if (use.presence != Presence::end_only || came_and_went(use)) {
            continue;
        }
        // An empty event list does not show that the device was idle, only that nothing of it was
        // recorded, and the wording keeps to that.
        found.add(d, use.events.empty()
                         ? device_named(analysis, d) +
                               " was connected during the recording: its input was not recorded."
                         : device_named(analysis, d) +
                               " was connected during the recording; its first input came at " +
                               std::to_string(use.events.front()->elapsed_ms) + " ms.");
    }
}

// Only two whole snapshots say that neither lists the instance.
void known_from_events(const Report &report, const Analysis &analysis, Found &found)
{
    if (!report.start_snapshot || !report.end_snapshot) {
        return;
    }
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // Instances in the middle of a reconnection chain are in neither snapshot either;
        // reconnection_of keeps them out, as reconnect_loop has already named them. The rest are
        // named by instance number alone, without the device label the other rules use.
        if (!use.listed() && !use.reconnection_of) {
            found.add(d, "Instance " + std::to_string(use.device.instance) +
                             " sent input but is in neither snapshot: a device opened after the "
                             "start that went away before the end.");
        }
    }
}

// SDL keeps a binding to a control the device lacks and never reads it: the
// element never moves, and the rest of the mapping is likely another
// model's layout too.
void mapping_mismatch(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (use.bound_to_nothing.empty()) {
            continue;
        }
        std::string elements;
        // Gathers all the mismatched bindings of a device into one finding, separated by
        // semicolons. The count quoted for each is that of the binding's own kind of control, so a
        // button binding is set against the number of buttons and an axis binding against the
        // number of axes.
        for (const SDL_GamepadBinding &binding : use.bound_to_nothing) {
            const std::string has = counted(use.device, raw_control(binding).control);
            elements += (elements.empty() ? "" : "; ") + element_name(binding) + " is " +
                        bound_control(binding) + ", but the device has " + has;
        }
        found.add(d, device_named(analysis, d) +
                         " has a gamepad mapping that names controls it does not have, as a "
                         "mapping made for another model would: " +
                         elements + ".");
    }
}

// Reports Sony and Nintendo pads that SDL reads through the operating system's driver. The
// evidence is the GUID, so devices whose GUID could not be parsed are passed over, as are those in
// neither snapshot.
void system_driver(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (!use.guid || !use.listed()) {
            continue;
        }
        // The GUID must carry IDs and point to a system driver. Devices on the virtual bus are
        // left out even if the vendor matches, because they are made by software and SDL's HIDAPI
        // driver would not be the one to read them.
        if (is_sony_or_nintendo(use.device.vendor) && use.guid->ids &&
            is_system_driver(*use.guid) && use.guid->bus != bus_virtual) {
            found.add(d, device_named(analysis, d) + " is seen through " +
                             driver_name(*use.guid, analysis.platform) +
                             ", not SDL's HIDAPI driver: SDL's own driver is not in use (another "
                             "program may hold the device, or SDL's HIDAPI sees no device, as "
                             "under Wine); button labels and rumble may be wrong.");
        }
    }
}

// Groups the listed devices by GUID and reports each group of two or more. Findings come out in
// the order of the GUID text, as the map is sorted, and within a group the devices keep their
// order in analysis.devices.
void shared_guid(const Analysis &analysis, Found &found)
{
    std::map<std::string, std::vector<std::size_t>> by_guid;
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // A pad that was unplugged and returned has the same GUID under two instances. Leaving out
        // the returned one counts the pad once, so it is not said to share a GUID with itself.
        if (!use.came_back_from && use.listed()) {
            by_guid[use.device.guid].push_back(d);
        }
    }
    for (const auto &[guid, group] : by_guid) {
        if (group.size() < 2) {
            continue;
        }
        const std::string &name = analysis.devices[group[0]].device.name;
        // Compares each name with that of the first device, which is enough to know that they are
        // all equal. A single different name drops the remark that sharing is normal.
        const bool identical = std::all_of(group.begin(), group.end(), [&](std::size_t d) {
            return analysis.devices[d].device.name == name;
        });
        const std::string names = named_devices(analysis, group);
        const DeviceUse &first = analysis.devices[group[0]];
        // Looking at one device is enough, since the whole group has the same GUID text. A GUID
        // that could not be parsed counts as not HIDAPI.
        const bool hidapi = first.guid && is_hidapi(*first.guid);
        // This piece ends in "; but" so that the sentence about settings can follow it in lower
        // case. If it is empty, that sentence starts by itself with a capital; the two branches
        // below must stay in step with this wording.
        const std::string normal =
            identical && hidapi
                ? " That is normal for identical pads on SDL's HIDAPI driver, whose GUID "
                  "holds no serial number; but"
                : "";
        std::string message = std::to_string(group.size()) + " devices share GUID ";
        message += guid;
        message += ": " + names + ".";
        message += normal.empty() ? " Settings" : normal + " settings";
        message += " kept by GUID, such as a launcher's bindings, cannot tell them apart.";
        found.add(group[0], message);
    }
}

// Recognises the device by its USB vendor and product numbers and not by its name. It is a note,
// not a fault: the device matters because a game may see both it and the physical pad, and so
// receive the input twice.
void steam_virtual_gamepad(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (use.guid && use.listed() &&
            is_steam_virtual_gamepad(use.device.vendor, use.device.product)) {
            found.add(d, device_named(analysis, d) +
                             " is Steam's virtual gamepad: Steam Input made it from a physical "
                             "controller, which a game may also see.");
        }
    }
}

// The rows of these findings, in the order they are listed.
constexpr Row rows[] = {
    {FindingKind::no_joystick, Severity::problem, ControlFault::none, false, "no_joystick",
     no_joystick, "no controller was seen",
     "Check the controller's cable and port, or its pairing if it is wireless, close any other "
     "program that may hold it, and record again.",
     [] { return words("the start snapshot lists none"); }},
    {FindingKind::event_limit, Severity::problem, ControlFault::none, false, "event_limit",
     event_limit, "the recording filled up, so its last input is missing",
     "Record again with fewer and slower movements, so the whole recording fits.",
     [] {
         // These descriptions are put together from the constants the rules use, so a changed
         // limit shows up here without an edit. Values spelled out as plain words do not follow
         // and have to be changed by hand.
         return words("the report holds ", INPUT_REPORT_MAX_EVENTS,
                      " events and dropped more (or stops there, unfinished): says when the limit "
                      "was reached and that later input is missing; the page marks that point and "
                      "draws nothing after it; names the ",
                      in_words(limit_users_named),
                      " controls that sent the most events, with their counts and shares");
     }},
    {FindingKind::disconnected, Severity::problem, ControlFault::none, false, "disconnected",
     disconnected, "a controller went away during the recording",
     "Try another cable or USB port (a wireless pad: charge it and keep it near its receiver), "
     "then record again.",
     [] { return words("a device listed at the start and not at the end"); }},
    {FindingKind::reconnected, Severity::problem, ControlFault::none, false, "reconnected",
     reconnected, "a controller went away and came back",
     "Try another cable or USB port (a wireless pad: charge it and keep it near its receiver), "
     "then record again.",
     [] {
         return words("a device only at the start and one only at the end with the same GUID and "
                      "name, the second's first event after the first's last: one finding, "
                      "\"disconnected after X ms and came back as instance N\", and neither counts "
                      "as disconnected, late or sharing a GUID");
     }},
    {FindingKind::reconnect_loop, Severity::problem, ControlFault::none, false, "reconnect_loop",
     reconnect_loop, "a controller keeps dropping out and coming back",
     "Charge the pad and keep it near its receiver, or try another cable or USB port, then "
     "record again.",
     [] {
         return words("a device listed at the start and not at the end that came back at least ",
                      in_words(reconnects_for_loop),
                      " times, each time as a new instance that neither snapshot lists (SDL "
                      "numbers them upwards; the next one to send input after the last one's "
                      "input, with a higher number and only controls the device has) or at the "
                      "end as one with the same GUID and name: one finding naming the instances, "
                      "when its input stopped each time and how long until it came back, and "
                      "none of them counts as came back, disconnected, late or known only from "
                      "its events. Only a launcher's report shows the instances between, as a "
                      "launcher opens each pad that comes; the console program records the "
                      "devices of the start, and reads such a pad as one that came back once");
     }},
    {FindingKind::dropout, Severity::problem, ControlFault::none, false, "dropout", dropout,
     "a wireless controller fell silent while moving",
     "Charge the pad and bring it closer to its receiver, or use a cable, then record again.",
     [] {
         // The thresholds come from the motion analysis, which does the detecting; the dropout
         // rule above tests none of them. "A quarter of its range" is fixed text and must be kept
         // in agreement with dropout_jump.
         return words("a device whose axes moved continuously (updates at most ", motion_gap_ms,
                      " ms apart, at least ", in_words(motion_min_gaps), "), usually at most ",
                      judged_gap_max_ms, " ms apart, sends nothing for at least ", silence_min_ms,
                      " ms and ", silence_gaps,
                      " of its usual update gaps, and an axis other than a trigger that was "
                      "mid-way (out of its rest zone, more than ",
                      travel_end_margin,
                      " short of its end) comes back out of its rest zone and at least ",
                      dropout_jump,
                      " (a quarter of its range) from where it was: a wireless dropout; says when "
                      "and for how long; the page marks the silence on the timeline");
     }},
    {FindingKind::mapping_mismatch, Severity::problem, ControlFault::none, false,
     "mapping_mismatch", mapping_mismatch, "the gamepad mapping was made for another model",
     "Remove any custom controller mapping set for this pad, then record again.",
     [] {
         return words("a gamepad mapping that binds an element to a button, axis or hat beyond the "
                      "device's counts, as a mapping made for another model does: names each such "
                      "element (\"guide is button 14, but the device has 11 buttons\"), which SDL "
                      "keeps and never reads; not judged where the counts are unknown");
     }},
    {FindingKind::held_joystick_limit, Severity::warning, ControlFault::none, false,
     "held_joystick_limit", held_joystick_limit, "more joysticks than the recorder holds",
     "Unplug the controllers you do not use, then record again.",
     [] {
         return words(
             "the start snapshot lists more than ", INPUT_REPORT_MAX_HELD_JOYSTICKS,
             " joysticks SDL could open: the recorder holds only the first ",
             INPUT_REPORT_MAX_HELD_JOYSTICKS,
             " open, and SDL sends input only for joysticks a program holds open, so one finding "
             "names those after them that sent nothing, whose input is missing unless the "
             "recording program held them open itself; they get no \"no input\"");
     }},
    {FindingKind::no_input, Severity::warning, ControlFault::none, false, "no_input", no_input,
     "a device sent nothing",
     "If you used this controller, check its cable and port, or its pairing, and record again; if "
     "you did not, nothing needs doing.",
     [] {
         return words("a device listed at the start sent nothing (before the event limit, when it "
                      "was reached), unless it is past the recorder's ",
                      INPUT_REPORT_MAX_HELD_JOYSTICKS, " joysticks");
     }},
    {FindingKind::slow_updates, Severity::warning, ControlFault::none, false, "slow_updates",
     slow_updates, "a device updates slowly: input lag",
     "Use a cable in a USB port of the computer itself (not a hub), close programs that remap "
     "controllers, and record again.",
     [] {
         // "Four steps of an 8-bit stick" is fixed text for slow_min_step: a 16-bit axis has 65536
         // values, an 8-bit stick 256 positions, so one step is 256 and four are 1024. Change the
         // words along with the constant.
         return words(
             "a device whose updates while its axes moved are a median ", slow_gap_ms,
             " ms or more apart, its axes moving a median ", slow_min_step,
             " or more from one update to the next (four steps of an 8-bit stick: not a slow hand "
             "on a coarse stick): says the input lag; says the recording program may be the cause "
             "when every device with a measured rate shows the same gap (within ",
             same_gap_ms,
             " ms) or the report is a launcher's; the page marks the device's update rate");
     }},
    {FindingKind::stutter, Severity::warning, ControlFault::none, false, "stutter", stutter,
     "a device keeps falling silent for a moment while moving",
     "Use a cable, or bring the pad closer to its receiver and away from other wireless devices; "
     "with a cable, use a USB port of the computer itself, not a hub.",
     [] {
         // "From half to twice" is written out as words; the static_assert on hitch_pace_ratio
         // near the top stops the build if the ratio moves away from 2, as a reminder to reword
         // this text and the assertion together.
         return words(
             "a device whose axes moved continuously, usually at most ", judged_gap_max_ms,
             " ms apart, that fell silent at least ", hitches_for_finding, " times for ",
             hitch_min_ms, " to under ", silence_min_ms, " ms, with continuous motion (",
             in_words(motion_min_gaps), " updates at most ", motion_gap_ms,
             " ms apart) on both sides, each time coming back with the axis that moved furthest "
             "across the silence moved from half to twice what its pace over the ",
             in_words(motion_min_gaps),
             " gaps before would have carried it (a player who pauses comes back one step away, "
             "one who flicks after a pause far further): wireless interference or a busy USB port; "
             "says how many, how long and their share of the motion; the summary's update line "
             "gives the longest gaps");
     }},
    {FindingKind::system_driver, Severity::warning, ControlFault::none, false, "system_driver",
     system_driver, "SDL's own driver is not reading the pad",
     "Close any other program that uses the controller, such as a remapping program or the maker's "
     "tool, then record again.",
     [] {
         return words(
             "a Sony or Nintendo pad whose GUID names no SDL driver (DirectInput on Windows): "
             "another program may hold the device, or SDL's HIDAPI sees no device (under Wine "
             "it does not); button labels and rumble may be wrong");
     }},
    {FindingKind::shared_guid, Severity::warning, ControlFault::none, false, "shared_guid",
     shared_guid, "several devices share one GUID",
     "If the launcher mixes these pads up, assign the right pad to each player in the launcher "
     "after plugging them all in.",
     [] {
         return words("one finding per GUID that several devices share, naming them; said to be "
                      "normal for identical pads on SDL's HIDAPI driver, whose GUIDs hold no "
                      "serial number; settings kept by GUID cannot tell them apart");
     }},
    {FindingKind::steam_virtual_gamepad, Severity::note, ControlFault::none, false,
     "steam_virtual_gamepad", steam_virtual_gamepad, "Steam Input's virtual controller",
     "Nothing needs doing unless the input is doubled; then turn Steam Input off for this game.",
     [] {
         return words("vendor ", hex(usb_vendor_valve), ", product ",
                      hex(usb_product_steam_virtual_gamepad),
                      ": Steam Input's controller made from a physical one");
     }},
    {FindingKind::connected_late, Severity::note, ControlFault::none, false, "connected_late",
     connected_late, "a device was plugged in during the recording",
     "Plug the controller in before starting, then record again.",
     [] {
         return words("a device listed only at the end; \"its input was not recorded\" only when "
                      "it sent nothing");
     }},
    {FindingKind::known_from_events, Severity::note, ControlFault::none, false, "known_from_events",
     known_from_events, "a device came and went during the recording",
     "Keep the controller plugged in for the whole recording, then record again.",
     [] {
         return words("events of an instance that neither snapshot lists: a pad a launcher opened "
                      "after the start that went away before the end");
     }},
};

} // namespace

std::span<const Row> device_rows()
{
    // The span points into the constexpr array, which lives as long as the program, so callers may
    // keep it. Its length comes from the array: a new rule needs only its function and a row,
    // placed where its finding should be listed. Rules that work from the analysis alone leave out
    // the Report parameter, and Row takes both forms.
    return rows;
}

} // namespace input_report::rules
