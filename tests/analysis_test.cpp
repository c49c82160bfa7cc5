// The viewer's analysis on small hand-made reports: the findings each must
// give, and the false ones each must not.

#include "analysis/analysis.h"
#include "findings/findings.h"
#include "output/summary.h"
#include "report_builder.h"
#include "sdl/joystick_guid.h"
#include "visible_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <sstream>

namespace {

using namespace report_builder;
using input_report::FindingKind;

// Writes the recording out as report text and reads it back with read_report, so a case goes
// through the parser a report file goes through, and its expectations cover reading as well as
// analysis. The text from text_of has to stay in the format read_report accepts; when the two
// part, the verdict check after each call stops the test before any finding is looked at.
input_report::Reading read(const Recording &recording)
{
    std::istringstream in(text_of(recording));
    return input_report::read_report(in);
}

// Pad's defaults make the standard pad of these cases. The expected messages spell it out:
// instance 1, 6 axes with the triggers on axes 2 and 5, 11 buttons and 1 hat. Changing a default
// therefore changes many messages at once. Constants further down, such as `unread`, are built
// from this one at start-up, in the order they stand in the file, so it has to stay above them.
const Pad pad;
// A pad with 4 axes, 14 buttons and no mapping. Its GUID repeats the vendor and product with their
// bytes swapped, 4c05 for 0x054c and cc09 for 0x09cc, so the three fields have to be changed
// together. Cases that need several identical pads copy this one under other instance numbers and
// leave the GUID shared.
const Pad hidapi_sony{.instance = 1,
                      .name = "Wireless Controller",
                      .guid = "050000004c050000cc09000000006800",
                      .vendor = 0x054c,
                      .product = 0x09cc,
                      .mapping = "",
                      .axes = {0, 0, 0, 0},
                      .buttons = std::vector<int>(14, 0)};

// Takes the pad by value, so hidapi_sony itself keeps its GUID and stays usable for the HIDAPI
// cases.
Pad through_directinput(Pad pad)
{
    // Overwrites hex digits 28 to 31, the last two bytes of the 32-digit GUID, which name the
    // driver: 050000004c050000cc09000000006800 becomes 050000004c050000cc09000000000000. Vendor
    // and product, earlier in the string, stay as they are, so it is still a Sony pad. A GUID
    // shorter than 28 digits would make replace throw.
    pad.guid.replace(28, 4, "0000");
    return pad;
}

// The left stick of `instance` pushed to each side in turn, as far as
// `reach` gives (x left, x right, y up, y down), back to the centre after
// each.
std::vector<Input> pushed(std::array<int, 4> reach, unsigned instance = 1)
{
    // Eight events result, a push and a return for each side, in time order: pushes at 100, 300,
    // 500 and 700 ms, returns at 200, 400, 600 and 800 ms. The return from down is the last
    // element, which one case relies on when it removes it.
    std::vector<Input> inputs;
    // The reaches are given as positive distances and get their sign here: left and up are
    // negative on SDL's axes. Full travel is thus 32768 for left and up but 32767 for right and
    // down, as 32768 is one beyond what a 16-bit axis value holds on the positive side.
    const int towards[] = {-reach[0], reach[1], -reach[2], reach[3]};
    for (unsigned i = 0; i < 4; ++i) {
        // i / 2 turns the four sides into axes: 0 and 1 are axis 0 (x), 2 and 3 are axis 1 (y).
        // With {32768, 19005, 32768, 32767}, i = 1 sends 19005 on axis 0 at 300 ms. That is just
        // over 58 % of 32767, the figure the short-reach case expects.
        inputs.push_back({100 + i * 200, "axis", instance, i / 2, towards[i]});
        inputs.push_back({200 + i * 200, "axis", instance, i / 2, 0});
    }
    return inputs;
}

// A pad whose first report reached SDL after the start snapshot: every
// axis reads 0 there, triggers included.
const Pad unread = axes(pad, {0, 0, 0, 0, 0, 0});
// Its first report at `ms`: the left stick off centre, the left trigger at
// rest and the right one pulled, SDL sending the stick's first value twice.
std::vector<Input> first_report(unsigned ms)
{
    // The four events share one time, and their order matters. 9000 comes before 9400, and the
    // drift message expects 9000 as the resting value, so the first value of the update is the one
    // that counts. The right trigger's -20000 is 12768 of 65535 above its rest, the 19 % of the
    // expected message. Axes 1, 3 and 4 send nothing and keep the start snapshot's 0.
    return {{ms, "axis", 1, 0, 9000},
            {ms, "axis", 1, 0, 9400},
            {ms, "axis", 1, 2, -32768},
            {ms, "axis", 1, 5, -20000}};
}

// A mapping made for a bigger pad: its guide button, right trigger and
// second hat are beyond the counts of `pad` (6 axes, 11 buttons, 1 hat).
Pad with_bigger_pads_mapping(Pad pad)
{
    // Each pair is the binding as the standard mapping has it and the one that replaces it. The
    // originals name the last control of each sort, button 10 of 11, axis 5 of 6 and hat 0 of 1.
    // The replacements go past the end, to button 14, axis 6 and hat 1. The first text of a pair
    // has to match the mapping exactly, so the pairs follow any change to it.
    for (const auto &[from, to] :
         {std::pair{"guide:b10", "guide:b14"}, std::pair{"righttrigger:a5", "righttrigger:a6"},
          std::pair{"dpup:h0.1", "dpup:h1.1"}}) {
        // Works on the parameter, a copy, one binding after another, so all three end up in the
        // same mapping. The case built on this expects a single finding that lists the three
        // controls together.
        pad.mapping = small::replaced(pad.mapping, from, to);
    }
    return pad;
}

// `count` pads from instance 1 on; the first `pressing` press a button once.
Recording many_pads(unsigned count, unsigned pressing, const Pad &first = pad)
{
    // The same list serves as both snapshots, so no pad comes or goes and the cases turn on the
    // number of pads and on which of them are silent. With (66, 64), instances 65 and 66 send
    // nothing.
    Recording recording;
    for (unsigned i = 1; i <= count; ++i) {
        // `first` replaces instance 1 alone. One case passes a pad without axes, buttons or hats
        // there, a joystick SDL could not open, and expects the 65th pad to count as held because
        // the first takes no place.
        recording.start.push_back(with(i == 1 ? first : pad, i));
        if (i <= pressing) {
            // Pad i presses button 0 once, at 10 * i ms for 5 ms: pad 1 at 10 ms, pad 64 at 640
            // ms. Each press is over before the next pad's begins, so no two pads press at the
            // same time.
            recording.inputs = merged(recording.inputs, presses(i, 0, 1, 10 * i, 0, 5));
        }
    }
    recording.end = recording.start;
    return recording;
}

// Fills the recorder up to its event limit with changes of a single axis. The loop runs to
// INPUT_REPORT_MAX_EVENTS itself, so the report stays exactly full if the limit is changed.
std::vector<Input> limit_inputs()
{
    std::vector<Input> inputs;
    for (unsigned i = 0; i < INPUT_REPORT_MAX_EVENTS; ++i) {
        // Spreads the events evenly over the first 1600 ms. The division drops the fraction, so
        // with a limit of at least 1600 events the last one falls at 1599 ms, the time the
        // expected messages name. The value is the event's own number, so it differs from one
        // event to the next.
        inputs.push_back({i * 1600 / INPUT_REPORT_MAX_EVENTS, "axis", 1, 0, static_cast<int>(i)});
    }
    return inputs;
}

// The event limit used mostly by one axis, then a button, a hat and another
// button.
std::vector<Input> limit_used_by_a_few()
{
    // The parts add up to 3900 + 150 + 40 + 6 = 4096 events, and the expected shares follow from
    // that total: 3900 is 95 %, 150 is 3 % and 40 is under 1 %. A change to one loop has to be
    // made up for in another, and the percentages in the case checked again.
    std::vector<Input> inputs;
    for (unsigned i = 0; i < 3900; ++i) {
        // Climbs by 16 at each event, from -32000 to -32000 + 3899 * 16 = 30384, so it stays
        // inside the 16-bit range and no two events carry the same value.
        inputs.push_back({i * 1600 / 3900, "axis", 1, 3, -32000 + static_cast<int>(i) * 16});
    }
    for (unsigned i = 0; i < 75; ++i) {
        inputs.push_back({i * 20, "button", 1, 0, 1});
        inputs.push_back({i * 20 + 10, "button", 1, 0, 0});
    }
    for (unsigned i = 0; i < 20; ++i) {
        inputs.push_back({i * 50, "hat", 1, 0, 1});
        inputs.push_back({i * 50 + 25, "hat", 1, 0, 0});
    }
    for (unsigned i = 0; i < 3; ++i) {
        // Six events of a fourth control. The expected sentence ends after the third, so they
        // check that the list of busiest controls leaves this one out.
        inputs.push_back({1000 + i * 100, "button", 1, 1, 1});
        inputs.push_back({1050 + i * 100, "button", 1, 1, 0});
    }
    // The four runs were appended one after another although they overlap in time, so the list is
    // not in time order here. It leaves through merged, with nothing to add to it.
    return merged(inputs, {});
}

// A healthy 8-bit left stick at rest: x a count either way of its centre
// (127, 128, 129 on SDL's scale), 40 ms apart from `from`.
std::vector<Input> eight_bit_jitter(unsigned from)
{
    // One count of an 8-bit axis is 257 on SDL's scale: 127 * 257 - 32768 = -129, 128 gives 128
    // and 129 gives 385. The centre stands twice in the cycle, so the value passes through it
    // between the two sides and moves one count at a time. This is the harmless counterpart of the
    // jitter cases, which expect noisy_axis.
    const int values[] = {-129, 128, 385, 128};
    std::vector<Input> inputs;
    for (unsigned i = 0; i < 60; ++i) {
        // Sixty changes 40 ms apart last 2360 ms. Started at 500 ms, they end at 2860 ms, before
        // the other stick's circling begins at 3000 ms in the case that joins the two.
        inputs.push_back({from + i * 40, "axis", 1, 0, values[i % 4]});
    }
    return inputs;
}

// A thumb circling the right stick inside its dead zone, a turn every
// 400 ms, both axes updated every 8 ms from `from`.
std::vector<Input> circled_in_dead_zone(unsigned from)
{
    std::vector<Input> inputs;
    // 150 updates at 50 to a turn make three full turns in 1200 ms. Both axes are sent with the
    // same time, as one position of the stick.
    for (unsigned i = 0; i < 150; ++i) {
        const double turn = 2 * std::numbers::pi * i / 50;
        // A radius of 5000 keeps both axes inside the right stick's dead zone of 8689 at every
        // angle. The values change direction over and over, as noise does, but follow a smooth
        // circle, and the case expects no noisy_axis for them.
        inputs.push_back({from + i * 8, "axis", 1, 3, static_cast<int>(5000 * std::cos(turn))});
        inputs.push_back({from + i * 8, "axis", 1, 4, static_cast<int>(5000 * std::sin(turn))});
    }
    return inputs;
}

// An arcade stick's left stick pushed around at the player's pace, every
// 33 ms: its axes only ever at their ends or `centre`.
std::vector<Input> arcade_stick(unsigned from, int centre = 0)
{
    // Both neighbours of an end are the centre, so the stick goes left, centre, right, centre.
    // `centre` can be -129 for a device reporting 8 bits, or 12000 for a stick that is no digital
    // one, for which the case expects slow_updates instead of silence.
    const int values[] = {-32768, centre, 32767, centre};
    std::vector<Input> inputs;
    for (unsigned i = 0; i < 40; ++i) {
        // i % 2 alternates the axes while (i / 2) % 4 moves on after both have had a value: x
        // -32768, y -32768, x centre, y centre, x 32767 and so on. Events are 33 ms apart, but a
        // given axis changes every 66 ms. Events 38 and 39 take the fourth value, so both axes
        // finish at `centre`, as the end snapshots of the digital cases have it.
        inputs.push_back({from + i * 33, "axis", 1, i % 2, values[(i / 2) % 4]});
    }
    return inputs;
}

// The right stick's x aimed slowly, 120 a step every 8 ms, held still on
// the target for 90 ms, then flicked 6000 in one update, seven times.
std::vector<Input> aimed_and_flicked()
{
    // Each turn sends twelve steps and one flick in 194 ms. The silence in it resembles a
    // stutter's, but the stick comes back far from where its motion was heading. At 120 per 8 ms
    // it would have covered about 1470 in the 98 ms, not 6000. The case checks that this
    // difference is told.
    std::vector<Input> inputs;
    unsigned t = 100;
    int value = 0;
    for (int turn = 0; turn < 7; ++turn) {
        // Turns go right and left by turns, so the value stays between 0 and 7440 (12 * 120 +
        // 6000) instead of climbing by that much each time. It would otherwise pass 32767 on the
        // fifth turn.
        const int way = turn % 2 ? -1 : 1;
        for (int step = 0; step < 12; ++step, t += 8) {
            value += 120 * way;
            inputs.push_back({t, "axis", 1, 3, value});
        }
        // The loop has already moved t 8 ms past its last step, so the flick comes 98 ms after
        // that step, not 90.
        t += 90;
        value += 6000 * way;
        inputs.push_back({t, "axis", 1, 3, value});
        t += 8;
    }
    return inputs;
}

// A trigger of `pad` squeezed `count` times to `percent` of its travel and
// let go, a squeeze every 300 ms from `from`, 8192 an update 8 ms apart:
// through 0, the middle of its range, on the way up and down.
std::vector<Input> squeezes_through_middle(unsigned axis, int count, int percent, unsigned from)
{
    // Multiplies before it divides, so 60 % gives 39321 above the rest, a peak of 6553, and 100 %
    // gives exactly 32767. The division drops the fraction, so a peak may lie just under the
    // percentage asked for.
    const int peak = -32768 + 65535 * percent / 100;
    std::vector<int> values;
    // Starts one step above the rest and stops short of the peak, which is added by itself below.
    // For 60 % the steps are -24576, -16384, -8192 and 0. The fourth is exactly 0 because 4 * 8192
    // = 32768. That is the point of this builder, as 0 is also how an axis that SDL has not read
    // yet shows.
    for (int value = -32768 + 8192; value < peak; value += 8192) {
        values.push_back(value);
    }
    // Copied before the peak is added, for two reasons: the way down must not repeat the peak, and
    // inserting a range of a vector into that same vector is undefined.
    const std::vector<int> up = values;
    values.push_back(peak);
    values.insert(values.end(), up.rbegin(), up.rend());
    values.push_back(-32768);
    std::vector<Input> inputs;
    for (int c = 0; c < count; ++c) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            // A squeeze to 60 % takes 10 updates, or 72 ms, and one to 100 % takes 16, or 120 ms.
            // Both end well inside the 300 ms slot, so the trigger rests between squeezes and the
            // events stay in time order.
            inputs.push_back(
                {from + static_cast<unsigned>(c * 300 + 8 * k), "axis", 1, axis, values[k]});
        }
    }
    return inputs;
}

// A DualSense on SDL's HIDAPI driver, whose D-pad is four buttons, and the
// Xbox 360 pad a remapping program makes from it: XInput's layout, its
// D-pad a hat.
const Pad dualsense{.instance = 1,
                    .name = "DualSense Wireless Controller",
                    .guid = "050000004c050000e60c000000006800",
                    .vendor = 0x054c,
                    .product = 0x0ce6,
                    .mapping =
                        "050000004c050000e60c000000006800,DualSense Wireless Controller,a:b0,"
                        "b:b1,back:b4,dpdown:b12,dpleft:b13,dpright:b14,dpup:b11,guide:b5,"
                        "leftshoulder:b9,leftstick:b7,lefttrigger:a4,leftx:a0,lefty:a1,"
                        "rightshoulder:b10,rightstick:b8,righttrigger:a5,rightx:a2,"
                        "righty:a3,start:b6,x:b2,y:b3,",
                    .axes = {0, 0, 0, 0, -32768, -32768},
                    .buttons = std::vector<int>(15, 0),
                    .hats = {}};

// The same DualSense as the system's own driver lists it beside SDL's
// HIDAPI (DirectInput on Windows), its controls laid out as XInput's.
const Pad directinput_dualsense{.instance = 2,
                                .name = "Wireless Controller",
                                .guid = "03009b514c050000e60c000000000000",
                                .vendor = 0x054c,
                                .product = 0x0ce6};

// What a remapping program's virtual pad, `instance`, sends for each of the
// DualSense's changes, 1 to 10 ms later: its sticks pass the program's dead
// zone, resting at exactly 0 inside it.
std::vector<Input> remapped(const std::vector<Input> &inputs, unsigned instance = 2)
{
    // Looked up by the DualSense's button number, giving the XInput pad's: 4 (back) becomes 6, 5
    // (guide) becomes 10, 9 (left shoulder) becomes 4. It has 11 entries, for buttons 0 to 10; the
    // D-pad's 11 to 14 are handled apart. A repeated input therefore arrives under another number,
    // and the mirror cases check that it is recognised by its meaning.
    const int buttons[] = {0, 1, 2, 3, 6, 10, 7, 8, 9, 4, 5};
    // The DualSense's axes 2 and 3, its right stick, become 3 and 4, and its triggers 4 and 5
    // become 2 and 5. The name hides the `axes` helper inside this function.
    const int axes[] = {0, 1, 3, 4, 2, 5};
    // In the order of the DualSense's buttons 11 to 14: up, down, left, right. Each has one bit,
    // so two held directions add up to a diagonal.
    const int dpad[] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
    std::vector<Input> copies;
    // Kept across the whole loop, because a hat event carries the full position while each D-pad
    // button reports its own change only.
    int hat = SDL_HAT_CENTERED;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input &input = inputs[i];
        // The delay cycles from 1 to 10 ms with the event's place in the list, so it varies like a
        // real program's yet is the same in each run. Source events less than 9 ms apart can have
        // their copies out of time order: at the end of a cycle, +10 is followed by +1. The
        // callers pass the result to merged together with the source events.
        const unsigned at = input.ms + 1 + static_cast<unsigned>(i % 10);
        if (std::string(input.control) == "axis") {
            int value = input.value;
            // Axes 0 to 3 are the sticks. The triggers, 4 and 5, skip the dead zone and keep their
            // values.
            if (input.index < 4) {
                const int dead_zone = 7849;
                // What is left beyond the dead zone is stretched so that full deflection stays
                // full. 14000 leaves 6151, which becomes 6151 * 32767 / 24918 = 8088. 7000 is
                // inside and becomes 0. The copy's values thus differ from the source's, and
                // comparing raw values would not pair them. The largest product, about 817
                // million, fits an int.
                const int beyond = std::max(0, std::abs(value) - dead_zone);
                value = (value < 0 ? -1 : 1) * beyond * 32767 / (32767 - dead_zone);
            }
            copies.push_back(
                {at, "axis", instance, static_cast<unsigned>(axes[input.index]), value});
        } else if (input.index >= 11) {
            const int bit = dpad[input.index - 11];
            // A press sets its direction's bit and a release clears that bit alone, so letting go
            // of one direction of a diagonal leaves the other held. Sending the bit by itself
            // would centre the hat on each release.
            hat = input.value ? hat | bit : hat & ~bit;
            copies.push_back({at, "hat", instance, 0, hat});
        } else {
            // Reached for buttons 0 to 10 only, the range of the table. A source pad with more
            // than 15 buttons would run past `dpad` in the branch above.
            copies.push_back(
                {at, "button", instance, static_cast<unsigned>(buttons[input.index]), input.value});
        }
    }
    return copies;
}

// A player in a game's menu on the DualSense: down the list with the D-pad
// and the left stick, one confirm, a trigger squeezed, two presses in all.
std::vector<Input> menu_navigation(unsigned instance = 1, unsigned from = 100)
{
    // Button 12 is the DualSense's D-pad down: six presses of 80 ms, 400 ms apart, the last let go
    // 2080 ms after `from`. The four parts follow one another without overlap: D-pad, stick from
    // 2600 ms, button 0 from 4000 ms, trigger from 5200 ms. Button presses proper are just two, so
    // a mirror cannot be recognised by matching presses alone.
    std::vector<Input> inputs = presses(instance, 12, 6, from, 400, 80);
    for (unsigned push = 0; push < 4; ++push) {
        const unsigned at = from + 2600 + push * 300;
        for (unsigned k = 0; k < 5; ++k) {
            // Pushes the left stick down in steps of 7000 to 28000. The first step off centre,
            // 7000, lies inside the dead zone of `remapped`, so the copy still rests at 0 when the
            // source has already moved.
            inputs.push_back({at + k * 8, "axis", instance, 1, static_cast<int>(k) * 7000});
        }
        inputs.push_back({at + 120, "axis", instance, 1, 3000});
        inputs.push_back({at + 128, "axis", instance, 1, 0});
    }
    // Joined before the trigger's events are appended, so those stand after the presses in the
    // list as well as in time.
    inputs = merged(inputs, presses(instance, 0, 2, from + 4000, 500, 90));
    for (unsigned k = 1; k <= 6; ++k) {
        // k % 4 runs 1, 2, 3, 0, 1, 2, so the trigger goes to -16768, -768 and 15232, drops to its
        // rest at -32768, then goes to -16768 and -768. Six updates 8 ms apart thus hold one
        // complete pull and release and the start of another.
        inputs.push_back(
            {from + 5200 + k * 8, "axis", instance, 5, -32768 + static_cast<int>(k % 4) * 16000});
    }
    return merged(inputs, {});
}

// Two players in co-op on a launcher that reads SDL every 60 Hz frame: every
// event lands on a frame, both pads' often on the same one, each player
// pressing and pushing their own way.
std::vector<Input> coop_in_frames()
{
    // Two pads sharing event times is what a mirror looks like too. What tells them apart here is
    // the content: at a shared frame one pad presses a button while the other moves its hat, or
    // their sticks go different ways on different axes. The case expects no mirrored_input.
    std::vector<Input> inputs;
    // Frame 6 is at 100 ms and frame 299 at 4983 ms. Starting at 6 also leaves out frame 5, whose
    // remainder would send a release before the first press at frame 25.
    for (unsigned frame = 6; frame < 300; ++frame) {
        // The division drops the fraction, so frame 25 is at 416 ms. Both players' events use this
        // one value, which makes their times equal and not merely close.
        const unsigned at = frame * 1000 / 60;
        if (frame % 25 == 0) {
            inputs.push_back({at, "button", 1, 0, 1});
            inputs.push_back({at, "hat", 2, 0, SDL_HAT_DOWN});
        } else if (frame % 25 == 5) {
            inputs.push_back({at, "button", 1, 0, 0});
            inputs.push_back({at, "hat", 2, 0, SDL_HAT_CENTERED});
        }
        if (frame % 40 < 8) {
            // For eight frames out of 40, pad 1's x climbs from 0 to 28000 while pad 2's y goes
            // from -9000 to -30000. The motions overlap in time, but on another axis, with another
            // size and sign.
            inputs.push_back({at, "axis", 1, 0, static_cast<int>(frame % 40) * 4000});
            inputs.push_back({at, "axis", 2, 1, -static_cast<int>(frame % 40) * 3000 - 9000});
        }
        if (frame % 60 == 30) {
            // Here both pads do press the same button in the same frame, once a second, and let go
            // three frames (50 ms) later. A few true coincidences like this must not outweigh the
            // inputs that differ.
            inputs.push_back({at, "button", 2, 0, 1});
            inputs.push_back({at, "button", 1, 0, 1});
        } else if (frame % 60 == 33) {
            inputs.push_back({at, "button", 2, 0, 0});
            inputs.push_back({at, "button", 1, 0, 0});
        }
    }
    return inputs;
}

// A wireless pad that drops and comes back three times, each time as a new
// instance, `gap_ms` after its last input, with input in between.
std::vector<Input> reconnecting(unsigned gap_ms)
{
    std::vector<Input> inputs;
    for (unsigned instance = 1; instance <= 4; ++instance) {
        // Each instance presses three times in its first 250 ms, so the silence before the next is
        // gap_ms + 150. With 700, instance 1 stops at 350 ms and instance 2 starts at 1200 ms, the
        // 850 ms of the expected message. With 300 the silences are 450 ms, from 350, 1050 and
        // 1750 ms.
        const unsigned from = 100 + (instance - 1) * (400 + gap_ms);
        inputs = merged(inputs, presses(instance, 0, 3, from, 100, 50));
    }
    return inputs;
}

// A trigger squeezed to its full travel `count` times from `from`, each
// release settling at `rest_percent` of its travel.
std::vector<Input> settling_at(unsigned axis, int count, int rest_percent, unsigned from)
{
    std::vector<Input> inputs;
    // For 15 % this is -32768 + 9830 = -22938, a hair under 15 % once the fraction is dropped.
    // Taken back to a percentage it reads 14, which is why the case that settles at 15 expects 14
    // % in its message.
    const int rest = -32768 + 65535 * rest_percent / 100;
    for (int c = 0; c < count; ++c) {
        const unsigned at = from + static_cast<unsigned>(c) * 400;
        for (unsigned k = 1; k <= 4; ++k) {
            // Climbs in four equal parts from the resting value, not from -32768, to exactly 32767
            // at k = 4. The trigger never goes below `rest`, so the analysis sees a release that
            // ends too early and no true rest in between.
            inputs.push_back(
                {at + k * 8, "axis", 1, axis, rest + (32767 - rest) * static_cast<int>(k) / 4});
        }
        for (unsigned k = 1; k <= 4; ++k) {
            // Mirrors the way up, from 40 to 64 ms after the start of the squeeze, and lands
            // exactly on `rest` at k = 4. The trigger then stays there for more than 300 ms until
            // the next squeeze, or until the events end.
            inputs.push_back({at + 32 + k * 8, "axis", 1, axis,
                              32767 - (32767 - rest) * static_cast<int>(k) / 4});
        }
    }
    return inputs;
}

// A trigger's worn sensor at rest: `count` changes 10 ms apart from `from`,
// wandering between 0 and 3 % of its travel, back at 0 now and then.
std::vector<Input> trigger_noise(unsigned axis, unsigned from, int count)
{
    std::vector<Input> inputs;
    // A fixed seed and plain unsigned arithmetic, which wraps around at 32 bits, give the same
    // walk in every run and on every platform. A library's random distribution would not promise
    // that, and the expected message depends on the walk.
    std::uint32_t seed = 7;
    int percent = 0;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        const int step = (seed >> 16) % 2 ? 1 : -1;
        // A step that would leave 0 to 3 is taken the other way instead of dropped, so each event
        // is a real change of one percent. From 0 the next is thus 1 whatever the bit says. That
        // is how `count` 300 gives the 300 changes the message names.
        percent = percent + step < 0 || percent + step > 3 ? percent - step : percent + step;
        // 3 % comes to 1966 of 65535, just under 3 once the fraction is dropped, so the message
        // reads up to 2 % pulled. At 0 the value is the exact rest, -32768.
        inputs.push_back({from + static_cast<unsigned>(i) * 10, "axis", 1, axis,
                          percent ? -32768 + 65535 * percent / 100 : -32768});
    }
    return inputs;
}

// A Switch Pro controller: digital triggers at their two ends, and sticks
// flicked so fast that each flick reports two to four values.
const Pad switch_pro{.instance = 1,
                     .name = "Nintendo Switch Pro Controller",
                     .guid = "050000007e0500000920000000006800",
                     .vendor = 0x057e,
                     .product = 0x2009,
                     .mapping =
                         "050000007e0500000920000000006800,Nintendo Switch Pro Controller,"
                         "a:b0,b:b1,back:b4,dpdown:b12,dpleft:b13,dpright:b14,dpup:b11,"
                         "guide:b5,leftshoulder:b9,leftstick:b7,lefttrigger:a4,leftx:a0,"
                         "lefty:a1,rightshoulder:b10,rightstick:b8,righttrigger:a5,rightx:a2,"
                         "righty:a3,start:b6,x:b2,y:b3,",
                     .axes = {0, 0, 0, 0, -32768, -32768},
                     .buttons = std::vector<int>(15, 0),
                     .hats = {}};

std::vector<Input> digital_triggers_and_flicks()
{
    // Each of the eight rounds fills less than its 300 ms: a trigger pulled at its start and let
    // go after 90 ms, then a flick from 150 ms on, with the stick at 0 by 190 ms. Few values and
    // large jumps could pass for a worn stick, a short trigger or lost updates, and the case
    // expects none of the false alarms.
    std::vector<Input> inputs;
    for (unsigned c = 0; c < 8; ++c) {
        const unsigned at = 200 + c * 300;
        // 4 + c % 2 takes the two triggers in turn. The value goes from one end to the other in a
        // single event, so there is no motion in between to measure.
        inputs.push_back({at, "axis", 1, 4 + c % 2, 32767});
        inputs.push_back({at + 90, "axis", 1, 4 + c % 2, -32768});
        const int flick[] = {18000, 32767, 9000, 0};
        // 2 + c % 3 values are sent, so two to four. Round 0 sends 18000 and 32767, round 2 goes
        // on to 9000 and 0. c % 4 picks the stick's axis, and odd rounds flick the other way.
        for (unsigned k = 0; k < 2 + c % 3; ++k) {
            inputs.push_back({at + 150 + k * 8, "axis", 1, c % 4, c % 2 ? -flick[k] : flick[k]});
        }
        inputs.push_back({at + 190, "axis", 1, c % 4, 0});
    }
    return merged(inputs, {});
}

// The left stick pushed, then eased back by hand once: slowly, through its
// dead zone, a few hundred a step.
std::vector<Input> eased_back()
{
    // The push takes six updates 8 ms apart, from 5000 up to 30000, so the stick has plainly been
    // used before it is eased back.
    std::vector<Input> inputs = sweep(1, 0, 100, 8, 6, 5000, 5000);
    // Steps of 400 every 10 ms, from 25000 at 200 ms down to 200 at 820 ms. The loop ends before 0
    // because 25000 is no multiple of 400, so the centre is sent by itself at 900 ms. The way
    // through the dead zone takes many small values, which resembles a stick that fails to come
    // back, but it happens once.
    for (int value = 25000; value > 0; value -= 400) {
        inputs.push_back({static_cast<unsigned>(200 + (25000 - value) / 40), "axis", 1, 0, value});
    }
    inputs.push_back({900, "axis", 1, 0, 0});
    return inputs;
}

// A keyboard's extra HID interface, listed first, as SDL lists it: no axes,
// a button or two, silent.
const Pad keyboard_interface{.instance = 1,
                             .name = "ITE Tech. Inc. ITE Device(8910) Keyboard",
                             .guid = "030000008d0400001089000011010000",
                             .vendor = 0x048d,
                             .product = 0x8910,
                             .mapping = "",
                             .axes = {},
                             .buttons = {0, 0},
                             .hats = {}};

// One recording and what the analysis must make of it. The two lists are checked separately: each
// entry of `gives` has to be found, and no finding may be of a kind in `never`. A kind in neither
// list does not fail the case, so a false alarm worth guarding against has to be named.
struct Case {
    // Becomes the test's name through test_name, which keeps letters and digits alone. GoogleTest
    // needs the names of a suite to be unique, so two cases must differ in more than punctuation.
    const char *name;
    Recording recording;
    // The text may be any part of the message, and one finding has to match both kind and text.
    // The same kind may stand here twice, to check two findings or two parts of one message.
    std::vector<std::pair<FindingKind, std::string>> gives; // kind and part of its message
    // Judged by kind alone, whatever the message says or device it names.
    std::vector<FindingKind> never;
};

// Kinds that a recording of one pad used normally must not give.
const std::vector<FindingKind> false_alarms = {
    FindingKind::stick_drift,    FindingKind::trigger_not_returning,
    FindingKind::stuck_button,   FindingKind::bouncing_button,
    FindingKind::no_input,       FindingKind::disconnected,
    FindingKind::connected_late, FindingKind::shared_guid,
    FindingKind::dropout,        FindingKind::slow_updates,
    FindingKind::noisy_axis,     FindingKind::trigger_short,
    FindingKind::ghost_press,    FindingKind::stutter,
    FindingKind::noisy_trigger};

// The false alarms but the one a case is about.
std::vector<FindingKind> false_alarms_but(FindingKind kind)
{
    // A copy with every entry of `kind` taken out. Cases with a fault on purpose use it so that
    // the fault may be reported while the other false alarms are still forbidden.
    std::vector<FindingKind> others = false_alarms;
    std::erase(others, kind);
    return others;
}

// Each case is a test of its own, named after it, so a failure names the
// fault and one case runs alone with a filter.
class FindingsAndFalseAlarms : public testing::TestWithParam<Case> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Case's namespace.
// Without it, a failing test would print the parameter as raw bytes instead of its name.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// Each entry is the case's name, its recording, `gives` and `never`. The recording lists the start
// snapshot, the inputs and the end snapshot, then, where needed, the number of events lost to the
// limit and the player assignments at begin and end. Trailing parts left out keep their defaults.
// These are positional, so a case with assignments has to write the 0 for lost events before them.
std::vector<Case> findings_cases()
{
    // The figures in the messages follow from the recordings. A trigger's percentage is its
    // distance from -32768 over 65535, fraction dropped: -20000 is 19 % and -19000 is 21 %. In the
    // dropout case the first sweep ends at 9000 at 1152 ms and the second starts at -20000 at 2552
    // ms, hence 1.4 s of silence and those two values. Changing an input means working out its
    // message again.
    return {
        {"triggers resting at -32768 and at 0 are neither drift nor use",
         {{axes(pad, {0, 0, 0, 0, 0, -32768})},
          {{5, "axis", 1, 2, -32768}, {9, "axis", 1, 5, 0}},
          {axes(pad, {0, 0, -32768, 0, 0, 0})}},
         {{FindingKind::no_input, "sent no input"}},
         {FindingKind::stick_drift, FindingKind::trigger_not_returning}},
        {"a trigger that stays pulled",
         {{axes(pad, {0, 0, 0, 0, 0, -20000})},
          presses(1, 0, 1, 100, 0, 50),
          {axes(pad, {0, 0, 0, 0, 0, -19000})}},
         {{FindingKind::trigger_not_returning, "axis 5 (righttrigger) rested 19 % pulled"}},
         {FindingKind::stick_drift}},
        {"a stick resting off centre, jittering, never through the dead zone",
         {{axes(pad, {9000, 0, -32768, 8000, 0, -32768})},
          {{100, "axis", 1, 0, 9500}, {200, "axis", 1, 0, 8500}, {300, "axis", 1, 3, 8100}},
          {axes(pad, {9100, 0, -32768, 8000, 0, -32768})}},
         {{FindingKind::stick_drift, "axis 0 (leftx) rested at 9000"}},
         {FindingKind::trigger_not_returning}},
        {"a stick moved through the centre is no drift",
         {{axes(pad, {20000, 0, -32768, 0, 0, -32768})},
          {{100, "axis", 1, 0, 0}, {200, "axis", 1, 0, 20000}},
          {axes(pad, {20000, 0, -32768, 0, 0, -32768})}},
         {},
         false_alarms},
        {"a stick held off centre and a trigger pulled from SDL's first update",
         {{unread},
          merged(first_report(4), {{200, "axis", 1, 0, 8800}}),
          {axes(pad, {9100, 0, -32768, 0, 0, -19000})}},
         {{FindingKind::stick_drift, "axis 0 (leftx) rested at 9000 from SDL's first update at 4 "
                                     "ms (the start snapshot, before it, read 0) and 9100 at "
                                     "the end"},
          {FindingKind::trigger_not_returning,
           "axis 5 (righttrigger) rested 19 % pulled from SDL's first update at 4 ms (the start "
           "snapshot, before it, read 0 %) and 21 % at the end"}},
         {}},
        {"the first update's stick and trigger come back to rest",
         {{unread},
          merged(first_report(4), {{300, "axis", 1, 0, 0}, {300, "axis", 1, 5, -32768}}),
          {axes(pad, {0, 0, -32768, 0, 0, -32768})}},
         {},
         {FindingKind::stick_drift, FindingKind::trigger_not_returning}},
        {"a stick the start snapshot read off centre, crossing over in the first update",
         {{axes(pad, {20000, 0, -32768, 0, 0, -32768})},
          {{4, "axis", 1, 0, -20000}},
          {axes(pad, {-20000, 0, -32768, 0, 0, -32768})}},
         {},
         {FindingKind::stick_drift}},
        {"pushed and pulled too late for the first update: a hand",
         {{unread}, first_report(80), {axes(pad, {9100, 0, -32768, 0, 0, -19000})}},
         {},
         {FindingKind::stick_drift, FindingKind::trigger_not_returning}},
        {"a stick that stops short to the right",
         {{pad}, pushed({32768, 19005, 32768, 32767}), {pad}},
         {{FindingKind::stick_reach, "the left stick reaches only 58 % of its travel to the right "
                                     "(100 % left, 100 % up, 100 % down): worn or obstructed."}},
         {}},
        {"a stick on its way down, at full travel every other way, as the window ends",
         {{pad},
          [] {
              // Down gets to 16000, about 48 % of its travel, while the other three sides reach
              // their ends. That alone resembles a stick that stops short. The recording has to
              // show that it was still on its way.
              std::vector<Input> inputs = pushed({32768, 32767, 32768, 16000});
              // Takes away the return at 800 ms, so the last event leaves axis 1 at 16000, the
              // value the end snapshot gives it.
              inputs.pop_back(); // not back from down
              return inputs;
          }(),
          {axes(pad, {0, 16000, -32768, 0, 0, -32768})}},
         {},
         {FindingKind::stick_reach}},
        {"a stick pushed to its full travel every way",
         {{pad}, pushed({32768, 32767, 32768, 32767}), {pad}},
         {},
         {FindingKind::stick_reach}},
        {"a stick pushed gently every way, and one not pushed past its dead zone one way",
         {{pad, with(pad, 2)},
          merged(pushed({16000, 17000, 15000, 16000}), pushed({32768, 7000, 32768, 32767}, 2)),
          {pad, with(pad, 2)}},
         {},
         {FindingKind::stick_reach}},
        {"a D-pad reporting opposite directions at once",
         {{pad},
          {{100, "hat", 1, 0, 0x05},
           {150, "hat", 1, 0, 0},
           {300, "hat", 1, 0, 0x05},
           {350, "hat", 1, 0, 0},
           {500, "hat", 1, 0, 0x0A},
           {550, "hat", 1, 0, 0}},
          {pad}},
         {{FindingKind::opposite_directions,
           "hat 0 (dpdown/dpleft/dpright/dpup) reported opposite directions at once: up+down 2 "
           "times, right+left once."}},
         {}},
        {"a D-pad rolled through its diagonals",
         {{pad},
          {{100, "hat", 1, 0, 0x01},
           {150, "hat", 1, 0, 0x03},
           {200, "hat", 1, 0, 0x06},
           {250, "hat", 1, 0, 0x0C},
           {300, "hat", 1, 0, 0x09},
           {350, "hat", 1, 0, 0}},
          {pad}},
         {},
         {FindingKind::opposite_directions}},
        {"a button held at both snapshots, and one held from its first press",
         {{button_held(pad, 3)}, {{10, "button", 1, 4, 1}}, {button_held(button_held(pad, 3), 4)}},
         {{FindingKind::stuck_button, "button 3 (y) was held at both snapshots"},
          {FindingKind::stuck_button, "button 4 (leftshoulder) was pressed at 10 ms"}},
         {}},
        {"a D-pad held right at both snapshots, rolled to right-up and back, never centred",
         {{Pad{.hats = {SDL_HAT_RIGHT}}},
          {{300, "hat", 1, 0, SDL_HAT_RIGHTUP}, {400, "hat", 1, 0, SDL_HAT_RIGHT}},
          {Pad{.hats = {SDL_HAT_RIGHT}}}},
         {{FindingKind::stuck_button, "hat 0 (dpdown/dpleft/dpright/dpup) was held right at the "
                                      "start and right at the end, and never came back to centre: "
                                      "possibly stuck."}},
         {}},
        {"a D-pad that holds each direction until another is pressed",
         {{pad},
          {{500, "hat", 1, 0, SDL_HAT_DOWN}, {1500, "hat", 1, 0, SDL_HAT_LEFT}},
          {Pad{.hats = {SDL_HAT_LEFT}}}},
         {{FindingKind::stuck_button, "hat 0 (dpdown/dpleft/dpright/dpup) was pushed down at 500 "
                                      "ms and never came back to centre to the end, left there"}},
         {}},
        {"a D-pad held down to walk and let go, and one pushed late and held to the end",
         {{pad, with(pad, 2)},
          {{500, "hat", 1, 0, SDL_HAT_DOWN},
           {4000, "hat", 1, 0, SDL_HAT_CENTERED},
           {5000, "hat", 2, 0, SDL_HAT_UP}},
          {pad, with(Pad{.hats = {SDL_HAT_UP}}, 2)}},
         {},
         {FindingKind::stuck_button}},
        {"a button held at the start and released is not stuck",
         {{button_held(pad, 3)}, {{400, "button", 1, 3, 0}}, {pad}},
         {},
         false_alarms},
        {"a switch that bounces",
         {{pad}, presses(1, 0, 3, 100, 200, 4), {pad}},
         {{FindingKind::bouncing_button, "button 0 (a) bounced"}},
         {}},
        {"quick fingers are no bounce",
         {{pad}, presses(1, 0, 10, 100, 80, 40), {pad}},
         {},
         false_alarms},
        {"a virtual controller repeating a physical one",
         {{pad, with(hidapi_sony, 2)},
          merged(presses(1, 0, 6, 100, 300, 60), presses(2, 1, 6, 104, 300, 60)),
          {pad, with(hidapi_sony, 2)}},
         {{FindingKind::mirrored_input, "repeats the button presses of \"Pad\" (instance 1)"}},
         {}},
        {"two players pressing their own pads",
         {{pad, with(hidapi_sony, 2)},
          merged(presses(1, 0, 6, 100, 300, 60), presses(2, 1, 6, 250, 300, 60)),
          {pad, with(hidapi_sony, 2)}},
         {},
         {FindingKind::mirrored_input}},
        {"a pad that falls silent while its stick moves and comes back with a jump",
         {{pad},
          merged(sweep(1, 0, 1000, 8, 20, -10000, 1000), sweep(1, 0, 2552, 8, 10, -20000, 500)),
          {pad}},
         {{FindingKind::dropout, "sent nothing for 1.4 s from 1.2 s while its axis 0 (leftx) was "
                                 "moving, and came back with it at -20000 from 9000: a jump no "
                                 "hand makes between two updates 8 ms apart"}},
         {FindingKind::slow_updates, FindingKind::noisy_axis, FindingKind::stick_drift}},
        {"a launcher reading every 33 ms: a stick held half-way, then flicked the other way",
         {{pad},
          merged(sweep(1, 0, 100, 33, 10, -10000, 3000), sweep(1, 0, 830, 33, 6, -20000, 2000)),
          {pad}},
         {},
         {FindingKind::dropout}},
        {"a trigger held at 62 % and squeezed to 90 % within a pad's 8 ms",
         {{pad},
          merged(sweep(1, 5, 100, 8, 9, -32768, 5120), {{464, "axis", 1, 5, 26000},
                                                        {472, "axis", 1, 5, 32767},
                                                        {2000, "axis", 1, 5, -32768}}),
          {pad}},
         {},
         {FindingKind::dropout}},
        {"a player who stops: the stick settles and moves on, is let go and moved, is held at its "
         "end, is held still and let go",
         {{pad},
          merged(
              merged(sweep(1, 0, 1000, 8, 20, -10000, 1000), sweep(1, 0, 2552, 8, 10, 9500, 500)),
              merged(merged(sweep(1, 0, 2632, 8, 10, 13500, -1500),
                            sweep(1, 0, 4112, 8, 10, 25000, 800)),
                     merged(sweep(1, 0, 5300, 8, 6, 20000, -500), {{5700, "axis", 1, 0, 0}}))),
          {pad}},
         {},
         false_alarms},
        {"a pad that updates every 25 ms while its stick moves",
         {{pad}, sweep(1, 0, 1000, 25, 20, -20000, 2000), {pad}},
         {{FindingKind::slow_updates, "updated only every 25 ms while its sticks or triggers moved "
                                      "(the median; they moved 2000 between two updates): the game "
                                      "gets the player's input up to 25 ms late"}},
         {FindingKind::dropout}},
        {"a coarse stick moved slowly changes seldom, and is not slow",
         {{pad}, sweep(1, 0, 1000, 25, 20, -2560, 256), {pad}},
         {},
         false_alarms},
        {"every pad at the same slow gap: the recording program may read them so",
         {{pad, with(pad, 2)},
          merged(sweep(1, 0, 1000, 33, 20, -20000, 2000), sweep(2, 0, 1010, 33, 6, 1000, 3000)),
          {pad, with(pad, 2)}},
         {{FindingKind::slow_updates, "(instance 2) updated only every 33 ms"},
          {FindingKind::slow_updates, "But every device here shows the same gap: the recording "
                                      "program may be what reads the devices that slowly"}},
         {}},
        {"a launcher's report of a slow pad: the launcher may read it so",
         {{pad},
          sweep(1, 0, 1000, 25, 20, -20000, 2000),
          {pad},
          0,
          assignments("begin", {1}),
          assignments("end", {1})},
         {{FindingKind::slow_updates, "But this report comes from a launcher"}},
         {}},
        {"a worn stick changing back and forth at rest",
         {{pad}, jitter(1, 3, 500, 80), {pad}},
         {{FindingKind::noisy_axis,
           "axis 3 (rightx) kept changing between -700 and 750 while nothing else on it was "
           "pressed or pushed: 80 changes back and forth inside its dead zone of 8689"}},
         {FindingKind::stick_drift}},
        {"a worn stick whose x and y both change back and forth at rest",
         {{pad}, merged(jitter(1, 0, 500, 80), jitter(1, 1, 504, 80)), {pad}},
         {{FindingKind::noisy_axis, "axis 0 (leftx) kept changing between -700 and 750"},
          {FindingKind::noisy_axis, "axis 1 (lefty) kept changing between -700 and 750"}},
         {FindingKind::stick_drift}},
        {"a healthy 8-bit stick a step either way of its centre, a thumb circling the other "
         "inside its dead zone",
         {{pad}, merged(eight_bit_jitter(500), circled_in_dead_zone(3000)), {pad}},
         {},
         false_alarms},
        {"a stick swept through its centre, a trigger feathered near rest, a stick resting that "
         "changes a few times, jitter while buttons are pressed",
         {{pad},
          merged(
              merged(sweep(1, 0, 100, 4, 240, -30000, 250), sweep(1, 0, 1060, 4, 240, 30000, -250)),
              merged(merged(jitter(1, 5, 2500, 60, -31000), jitter(1, 3, 3500, 5)),
                     merged(jitter(1, 3, 4000, 80), presses(1, 0, 12, 4000, 60, 30)))),
          {pad}},
         {},
         false_alarms},
        {"the event limit used mostly by one axis",
         {{pad}, limit_used_by_a_few(), {pad}, 10},
         {{FindingKind::event_limit,
           "Most events came from axis 3 (rightx) of \"Pad\" (instance 1): 3900 (95 %); button "
           "0 (a) of \"Pad\" (instance 1): 150 (3 %); hat 0 (dpdown/dpleft/dpright/dpup) of "
           "\"Pad\" (instance 1): 40 (under 1 %)."}},
         {}},
        {"a pad that drops out and comes back",
         {{pad},
          merged(presses(1, 0, 1, 100, 0, 50), presses(7, 0, 1, 3000, 0, 50)),
          {with(pad, 7)}},
         {{FindingKind::reconnected, "disconnected after 150 ms and came back as instance 7"}},
         {FindingKind::disconnected, FindingKind::connected_late, FindingKind::shared_guid}},
        {"two identical pads drop out and come back, each as the first that fits",
         {{pad, with(pad, 2)},
          merged(merged(presses(1, 0, 1, 1100, 0, 50), presses(7, 0, 1, 1000, 0, 50)),
                 presses(8, 0, 1, 3000, 0, 50)),
          {with(pad, 7), with(pad, 8)}},
         {{FindingKind::reconnected, "(instance 1) disconnected after 1150 ms and came back as "
                                     "instance 8."},
          {FindingKind::reconnected, "(instance 2) disconnected during the recording and came "
                                     "back as instance 7."}},
         {FindingKind::disconnected, FindingKind::connected_late}},
        {"a pad hot-plugged and recorded",
         {{}, presses(4, 0, 1, 2000, 0, 50), {with(pad, 4)}},
         {{FindingKind::no_joystick, "No joystick"},
          {FindingKind::connected_late, "its first input came at 2000 ms"}},
         {FindingKind::no_input}},
        {"a pad hot-plugged and not recorded",
         {{pad}, {}, {pad, with(pad, 4)}},
         {{FindingKind::connected_late, "its input was not recorded"}},
         {FindingKind::reconnected}},
        {"a pad known only from its events",
         {{pad}, presses(9, 0, 1, 100, 0, 50), {pad}},
         {{FindingKind::known_from_events, "Instance 9 sent input but is in neither snapshot"}},
         {}},
        {"identical pads on HIDAPI share a GUID: one finding for the group",
         {{hidapi_sony, with(hidapi_sony, 2), with(hidapi_sony, 3)},
          {},
          {hidapi_sony, with(hidapi_sony, 2), with(hidapi_sony, 3)}},
         {{FindingKind::shared_guid, "3 devices share GUID 050000004c050000cc09000000006800"},
          {FindingKind::shared_guid, "That is normal for identical pads on SDL's HIDAPI driver"}},
         {FindingKind::system_driver}},
        {"the event limit cuts the input off",
         {{pad, with(pad, 2)}, limit_inputs(), {pad, with(pad, 2)}, 500},
         {{FindingKind::event_limit,
           "reached 1599 ms into the 6000 ms window: 500 later events were not recorded"},
          {FindingKind::no_input, "(instance 2) sent no input before the event limit was reached "
                                  "at 1599 ms."}},
         {}},
        {"a Sony pad seen through DirectInput",
         {{pad, through_directinput(with(hidapi_sony, 2))},
          {},
          {pad, through_directinput(with(hidapi_sony, 2))}},
         {{FindingKind::system_driver, "is seen through DirectInput"}},
         {}},
        {"Steam's virtual gamepad",
         {{with(Pad{.vendor = 0x28de, .product = 0x11ff}, 1)}, {}, {}},
         {{FindingKind::steam_virtual_gamepad, "Steam's virtual gamepad"}},
         {}},
        {"four XInput pads and a player's pad not listed",
         {{pad, with(pad, 2), with(pad, 3), with(pad, 4)},
          {},
          {pad, with(pad, 2), with(pad, 3), with(pad, 4)},
          0,
          assignments("begin", {1, 2, 3, 4, 5}),
          assignments("end", {1, 2, 3, 4, 5})},
         {{FindingKind::unlisted_device, "Player 5 is assigned instance 5"},
          {FindingKind::xinput_limit, "player 5 may be one more"}},
         {FindingKind::rebound}},
        {"two players on one pad, and two by one GUID",
         {{pad, with(pad, 2)},
          {},
          {pad, with(pad, 2)},
          0,
          assignments("begin", {2, 1, 2}),
          assignments("end", {2, 1, 2})},
         {{FindingKind::players_share_device, "Players 1 and 3 are assigned the same device, "
                                              "\"Pad\" (instance 2): their inputs would move "
                                              "together."}},
         {FindingKind::unlisted_device, FindingKind::xinput_limit}},
        {"two players on one GUID, without instances",
         {{hidapi_sony, with(hidapi_sony, 2)},
          {},
          {hidapi_sony, with(hidapi_sony, 2)},
          0,
          assignments("begin", {0, 0}, "A", 4, hidapi_sony.guid),
          assignments("end", {0, 0}, "A", 4, hidapi_sony.guid)},
         {{FindingKind::players_share_device,
           "Players 1 and 2 are assigned the same device, \"Wireless Controller\" (instance 1)"}},
         {FindingKind::unlisted_device}},
        {"identical pads with one GUID, each player on an instance of its own",
         {{hidapi_sony, with(hidapi_sony, 2)},
          {},
          {hidapi_sony, with(hidapi_sony, 2)},
          0,
          assignments("begin", {1, 2}, "A", 4, hidapi_sony.guid),
          assignments("end", {1, 2}, "A", 4, hidapi_sony.guid)},
         {},
         {FindingKind::players_share_device, FindingKind::unlisted_device}},
        {"a mapping made for a bigger pad",
         {{with_bigger_pads_mapping(pad)},
          presses(1, 0, 1, 100, 0, 50),
          {with_bigger_pads_mapping(pad)}},
         {{FindingKind::mapping_mismatch,
           "Device \"Pad\" (instance 1) has a gamepad mapping that names controls it does not "
           "have, as a mapping made for another model would: dpup is hat 1 (up), but the device "
           "has 1 hat; guide is button 14, but the device has 11 buttons; righttrigger is axis 6, "
           "but the device has 6 axes."}},
         {}},
        {"a mapping naming an axis below 0, its stick moved",
         {{Pad{.mapping = small::replaced(xinput_mapping, "lefty:a1", "lefty:a4200000000")}},
          {{100, "axis", 1, 0, 20000}, {200, "axis", 1, 0, 0}},
          {Pad{.mapping = small::replaced(xinput_mapping, "lefty:a1", "lefty:a4200000000")}}},
         {{FindingKind::mapping_mismatch, "lefty is axis -94967296, but the device has 6 axes"}},
         {}},
        {"a mapping that uses the last of each control, and counts that are unknown",
         {{pad, with_bigger_pads_mapping(with(Pad{.axes = {}, .buttons = {}, .hats = {}}, 2)),
           with(Pad{.mapping = small::replaced(xinput_mapping, "a5", "a6"),
                    .axes = {},
                    .axes_uncounted = true},
                3)},
          {},
          {}},
         {},
         {FindingKind::mapping_mismatch}},
        {"silent pads past the 64 the recorder holds open",
         many_pads(66, 64),
         {{FindingKind::held_joystick_limit,
           "The recorder holds only the first 64 joysticks open, and SDL sends input only for "
           "joysticks a program holds open: 2 devices listed after them sent nothing, and their "
           "input is missing unless the recording program held them open itself: \"Pad\" "
           "(instance 65), \"Pad\" (instance 66)."}},
         {FindingKind::no_input}},
        {"65 listed, the first of which SDL could not open: a silent 65th is held",
         many_pads(65, 64, Pad{.axes = {}, .buttons = {}, .hats = {}}),
         {{FindingKind::no_input, "\"Pad\" (instance 65) sent no input"}},
         {FindingKind::held_joystick_limit}},
        {"a binding changed only in its value",
         {{pad}, {}, {pad}, 0, assignments("begin", {1}), assignments("end", {1}, "A", 30)},
         {{FindingKind::rebound, "slot 0 was rebound during the recording: keyboard \"A\" from "
                                 "value 4 to 30."}},
         {FindingKind::unlisted_device, FindingKind::xinput_limit}},
        {"an arcade stick: only its ends and its centre, at the player's pace",
         {{pad}, arcade_stick(100), {pad}},
         {},
         {FindingKind::slow_updates, FindingKind::stick_reach, FindingKind::dropout,
          FindingKind::noisy_axis, FindingKind::stutter, FindingKind::no_input}},
        {"an arcade stick of a device reporting 8 bits: its centre is -129",
         {{axes(pad, {-129, -129, -32768, 0, 0, -32768})},
          arcade_stick(100, -129),
          {axes(pad, {-129, -129, -32768, 0, 0, -32768})}},
         {},
         {FindingKind::slow_updates, FindingKind::stick_reach, FindingKind::dropout,
          FindingKind::noisy_axis, FindingKind::stutter, FindingKind::no_input}},
        {"a stick thrown every 33 ms between its ends and 12000, past its dead zone",
         {{pad}, arcade_stick(100, 12000), {pad}},
         {{FindingKind::slow_updates, "updated only every 33 ms"}},
         {}},
        {"a trigger that stops at 60 % while the other reaches its full travel",
         {{pad}, merged(squeezes(2, 4, 60, 100), squeezes(5, 2, 100, 1500)), {pad}},
         {{FindingKind::trigger_short, "the left trigger was squeezed 4 times and never went "
                                       "past 60 % of its travel, while the right trigger reached "
                                       "100 %: worn, or a trigger stop engaged."}},
         false_alarms_but(FindingKind::trigger_short)},
        {"triggers squeezed through 0, the middle of their range: once a squeeze",
         {{pad},
          merged(squeezes_through_middle(2, 4, 60, 100), squeezes_through_middle(5, 3, 100, 1500)),
          {pad}},
         {{FindingKind::trigger_short, "the left trigger was squeezed 4 times and never went "
                                       "past 60 % of its travel, while the right trigger reached "
                                       "100 %"}},
         false_alarms_but(FindingKind::trigger_short)},
        {"a trigger stopping at 52 to 60 % and pulled lightly once, the other at full travel",
         {{pad},
          merged(merged(merged(squeezes(2, 1, 60, 100), squeezes(2, 1, 30, 400)),
                        merged(squeezes(2, 1, 52, 700), squeezes(2, 1, 56, 1000))),
                 squeezes(5, 3, 100, 1500)),
          {pad}},
         {{FindingKind::trigger_short, "the left trigger was squeezed 4 times and never went "
                                       "past 60 % of its travel"}},
         false_alarms_but(FindingKind::trigger_short)},
        {"a trigger feathered to 35, 50, 62 and 45 %, the other at full travel",
         {{pad},
          merged(merged(merged(squeezes(2, 1, 35, 100), squeezes(2, 1, 50, 400)),
                        merged(squeezes(2, 1, 62, 700), squeezes(2, 1, 45, 1000))),
                 squeezes(5, 3, 100, 1500)),
          {pad}},
         {},
         false_alarms},
        {"both triggers squeezed halfway alike, and one squeezed halfway alone",
         {{pad, with(pad, 2)},
          merged(merged(squeezes(2, 4, 60, 100), squeezes(5, 4, 58, 1500)),
                 [] {
                     // squeezes makes events for instance 1 and takes no instance, so they are
                     // moved to the second pad here. That pad squeezes its left trigger alone to
                     // 60 %, and on the first pad both stop near 60 %. On neither does the other
                     // trigger reach full travel, so there is nothing to call the left one short
                     // against.
                     std::vector<Input> inputs = squeezes(2, 4, 60, 100);
                     for (Input &input : inputs) {
                         input.instance = 2;
                     }
                     return inputs;
                 }()),
          {pad, with(pad, 2)}},
         {},
         false_alarms_but(FindingKind::shared_guid)},
        {"a button pressing on its own for 15 ms at a time",
         {{pad}, presses(1, 1, 3, 500, 1000, 15), {pad}},
         {{FindingKind::ghost_press, "button 1 (b) registered 3 presses shorter than a finger "
                                     "makes, while nothing else on the device moved (15 ms at 500 "
                                     "ms, 15 ms at 1500 ms, 15 ms at 2500 ms"}},
         false_alarms_but(FindingKind::ghost_press)},
        {"a button pressing on its own for 10 and 20 ms, the ends of the window",
         {{pad}, merged(presses(1, 1, 2, 500, 1000, 10), presses(1, 1, 2, 2500, 1000, 20)), {pad}},
         {{FindingKind::ghost_press, "(10 ms at 500 ms, 10 ms at 1500 ms, 20 ms at 2500 ms, 20 ms "
                                     "at 3500 ms; a finger holds a button longer than 20 ms)"}},
         false_alarms_but(FindingKind::ghost_press)},
        {"quick taps alone, 24 ms as a pad read every 8 ms reports a 30 ms tap",
         {{pad}, presses(1, 1, 3, 500, 700, 24), {pad}},
         {},
         false_alarms},
        {"taps of 50 ms, mashing, quick presses while a stick moves, a bouncing switch",
         {{pad},
          merged(merged(presses(1, 0, 3, 500, 1000, 50), presses(1, 1, 10, 3000, 60, 15)),
                 merged(merged(sweep(1, 0, 4000, 8, 60, -30000, 1000),
                               presses(1, 2, 2, 4100, 200, 15)),
                        presses(1, 3, 3, 5000, 200, 4))),
          {pad}},
         {},
         {FindingKind::ghost_press}},
        {"a trigger flickering off its rest on its own",
         {{pad}, trigger_flicker(5, 500, 80), {pad}},
         {{FindingKind::noisy_trigger, "axis 5 (righttrigger) kept flickering off its rest and "
                                       "back, up to 2 % pulled, while nothing else on it was "
                                       "pressed or pushed: 79 changes inside its rest zone"},
          {FindingKind::no_input, "sent no input during the recording"}},
         {FindingKind::noisy_axis}},
        {"a stick that stutters: six silences of 80 to 150 ms its motion goes on through",
         {{pad}, swept_with_silences(true), {pad}},
         {{FindingKind::stutter,
           "updated every 8 ms while its sticks or triggers moved (the median), but fell silent "
           "6 times for 80 to 152 ms and came back where the motion had gone on to: 696 ms in "
           "all, 23 % of its 2992 ms of motion."}},
         false_alarms_but(FindingKind::stutter)},
        {"a stick that stutters six times alike, each silence 96 ms",
         {{pad}, swept_with_silences(true, 1, 96), {pad}},
         {{FindingKind::stutter, "but fell silent 6 times for 96 ms and came back"}},
         false_alarms_but(FindingKind::stutter)},
        {"a player who holds the stick still six times for 80 to 150 ms",
         {{pad}, swept_with_silences(false), {pad}},
         {},
         false_alarms},
        {"a player who aims slowly, holds still on the target and flicks, seven times",
         {{pad}, aimed_and_flicked(), {pad}},
         {},
         false_alarms},
        {"a stick resting 11 % off centre, inside its dead zone, at both snapshots",
         {{axes(pad, {0, -3700, -32768, 0, 0, -32768})},
          pushed({32768, 32767, 32768, 32767}),
          {axes(pad, {0, -3600, -32768, 0, 0, -32768})}},
         {{FindingKind::stick_off_centre,
           "axis 1 (lefty) rested at -3700 at the start and -3600 at the end: off centre by 10 % "
           "of its travel or more, inside its dead zone of 7849."}},
         {FindingKind::stick_drift}},
        {"sticks resting 5 % off centre, off centre at one snapshot only, or across it",
         {{axes(pad, {1600, -3700, -32768, 4000, 0, -32768})},
          {},
          {axes(pad, {1500, 0, -32768, -4000, 0, -32768})}},
         {},
         {FindingKind::stick_off_centre, FindingKind::stick_drift}},
        {"a remapper's virtual pad doubling a DualSense in a menu: D-pad, stick, trigger",
         {{dualsense, with(pad, 2)},
          merged(menu_navigation(), remapped(menu_navigation())),
          {dualsense, with(pad, 2)}},
         {{FindingKind::mirrored_input, "(instance 2) repeats the input of \"DualSense Wireless "
                                        "Controller\" (instance 1)"}},
         false_alarms},
        {"Steam Input's virtual pad doubling a DualSense",
         {{dualsense, with(Pad{.vendor = 0x28de, .product = 0x11ff}, 2)},
          merged(menu_navigation(), remapped(menu_navigation())),
          {dualsense, with(Pad{.vendor = 0x28de, .product = 0x11ff}, 2)}},
         {{FindingKind::mirrored_input, "(instance 2) repeats the input of"},
          {FindingKind::steam_virtual_gamepad, "(instance 2) is Steam's virtual gamepad"}},
         false_alarms},
        {"a DualSense that SDL reads through HIDAPI and DirectInput at once",
         {{dualsense, directinput_dualsense},
          merged(menu_navigation(), remapped(menu_navigation())),
          {dualsense, directinput_dualsense}},
         {{FindingKind::listed_twice,
           "\"Wireless Controller\" (instance 2) and \"DualSense Wireless Controller\" "
           "(instance 1) are one pad that SDL lists twice, through DirectInput and HIDAPI ("},
          {FindingKind::system_driver, "(instance 2) is seen through DirectInput"}},
         {FindingKind::mirrored_input}},
        {"two players in co-op whose events share the launcher's 60 Hz frames",
         {{pad, with(pad, 2)}, coop_in_frames(), {pad, with(pad, 2)}},
         {},
         {FindingKind::mirrored_input}},
        {"a DualSense and a pad used one after the other",
         {{dualsense, with(pad, 2)},
          merged(menu_navigation(), remapped(menu_navigation(1, 100), 2)),
          {dualsense, with(pad, 2)}},
         {},
         {}},
        {"a wireless pad that drops and comes back three times",
         {{pad}, reconnecting(700), {with(pad, 4)}},
         {{FindingKind::reconnect_loop,
           "(instance 1) dropped out and came back 3 times, as instances 2, 3 and 4: its input "
           "stopped at 350 ms for 850 ms, at 1450 ms for 850 ms and at 2550 ms for 850 ms."}},
         {FindingKind::reconnected, FindingKind::known_from_events, FindingKind::disconnected,
          FindingKind::connected_late}},
        {"a wireless pad that drops three times and is gone at the end",
         {{pad}, reconnecting(300), {}},
         {{FindingKind::reconnect_loop, "as instances 2, 3 and 4: its input stopped at 350 ms for "
                                        "450 ms, at 1050 ms for 450 ms and at 1750 ms for 450 ms, "
                                        "and it was gone at the end."}},
         {FindingKind::reconnected, FindingKind::known_from_events, FindingKind::disconnected}},
        {"a wireless pad that drops and comes back twice",
         {{pad},
          merged(merged(presses(1, 0, 3, 100, 100, 50), presses(2, 0, 3, 1200, 100, 50)),
                 presses(3, 0, 3, 2300, 100, 50)),
          {with(pad, 3)}},
         {{FindingKind::reconnected, "came back as instance 3"},
          {FindingKind::known_from_events, "Instance 2"}},
         {FindingKind::reconnect_loop}},
        {"a second identical pad switched on during the recording",
         {{pad},
          merged(presses(1, 0, 10, 100, 500, 50), presses(2, 1, 4, 3000, 400, 50)),
          {pad, with(pad, 2)}},
         {{FindingKind::connected_late, "its first input came at 3000 ms"}},
         {FindingKind::reconnect_loop, FindingKind::reconnected}},
        {"a trigger that settles at 15 % after each release",
         {{pad},
          merged(settling_at(5, 4, 15, 100), squeezes(2, 3, 100, 2000)),
          {axes(pad, {0, 0, -32768, 0, 0, -22937})}},
         {{FindingKind::trigger_not_returning,
           "axis 5 (righttrigger) came back only to 14 % pulled after each of its 4 releases, "
           "and stayed there at the end: a game sees it held"}},
         false_alarms_but(FindingKind::trigger_not_returning)},
        {"a trigger held between full squeezes, at 30 to 45 %, and one let go to 15 % once",
         {{pad},
          merged(merged(merged(settling_at(5, 1, 30, 100), settling_at(5, 1, 45, 500)),
                        merged(settling_at(5, 1, 38, 900), squeezes(5, 1, 100, 1300))),
                 settling_at(2, 1, 15, 2000)),
          {pad}},
         {},
         false_alarms},
        {"a Switch Pro controller's digital triggers and fast flicks",
         {{switch_pro}, digital_triggers_and_flicks(), {switch_pro}},
         {},
         false_alarms},
        {"a stick eased back by hand once", {{pad}, eased_back(), {pad}}, {}, false_alarms},
        {"a trigger whose sensor flickers between 0 and 3 % at rest",
         {{pad}, trigger_noise(5, 500, 300), {pad}},
         {{FindingKind::noisy_trigger, "axis 5 (righttrigger) kept flickering off its rest and "
                                       "back, up to 2 % pulled, while nothing else on it was "
                                       "pressed or pushed: 300 changes inside its rest zone"}},
         {FindingKind::noisy_axis, FindingKind::trigger_not_returning}},
        {"player 1 on a keyboard's extra interface, the pad played with on player 2",
         {{keyboard_interface, with(pad, 2)},
          presses(2, 0, 3, 100, 300, 60),
          {keyboard_interface, with(pad, 2)},
          0,
          assignments("begin", {1, 2}),
          assignments("end", {1, 2})},
         {{FindingKind::player_not_a_controller,
           "Player 1 is assigned \"ITE Tech. Inc. ITE Device(8910) Keyboard\" (instance 1), which "
           "is no game controller: it has no axes, no hats and 2 buttons, and sent no input"},
          {FindingKind::player_not_a_controller,
           "Used: \"Pad\" (instance 2), assigned to player 2."}},
         {FindingKind::wrong_device}},
        {"player 1 on a keyboard's System Control interface, its axis resting at an end",
         {{Pad{.name = "Keychron K1 Pro System Control",
               .guid = "03000000343400001102000011010000",
               .vendor = 0x3434,
               .product = 0x0211,
               .mapping = "",
               .axes = {-32768},
               .buttons = std::vector<int>(3, 0),
               .hats = {}},
           with(pad, 2)},
          presses(2, 0, 3, 100, 300, 60),
          {Pad{.name = "Keychron K1 Pro System Control",
               .guid = "03000000343400001102000011010000",
               .vendor = 0x3434,
               .product = 0x0211,
               .mapping = "",
               .axes = {-32768},
               .buttons = std::vector<int>(3, 0),
               .hats = {}},
           with(pad, 2)},
          0,
          assignments("begin", {1, 2}),
          assignments("end", {1, 2})},
         {{FindingKind::player_not_a_controller,
           "which is no game controller: it has 1 axis, no hats and 3 buttons"}},
         {}},
        {"two players in co-op, each on a pad of their own",
         {{pad, with(pad, 2)},
          merged(presses(1, 0, 3, 100, 300, 60), presses(2, 0, 3, 130, 300, 60)),
          {pad, with(pad, 2)},
          0,
          assignments("begin", {1, 2}),
          assignments("end", {1, 2})},
         {},
         {FindingKind::player_not_a_controller, FindingKind::wrong_device}},
        {"a player on a pad that sends nothing while an unassigned one is used",
         {{pad, with(pad, 2)},
          presses(2, 0, 3, 100, 300, 60),
          {pad, with(pad, 2)},
          0,
          assignments("begin", {1}),
          assignments("end", {1})},
         {{FindingKind::wrong_device,
           "Player 1 is assigned \"Pad\" (instance 1), which sent no input, while \"Pad\" "
           "(instance 2), assigned to no player, was used: the player holds a controller the "
           "launcher does not listen to."}},
         {}},
        {"a player on the pad used, and a pad no player is assigned used too",
         {{pad, with(pad, 2)},
          merged(presses(1, 0, 3, 100, 300, 60), presses(2, 0, 3, 100, 300, 60)),
          {pad, with(pad, 2)},
          0,
          assignments("begin", {1}),
          assignments("end", {1})},
         {},
         {FindingKind::wrong_device}},
        {"a player by GUID alone, on the second of two identical pads, which is used",
         {{pad, with(pad, 2)},
          presses(2, 0, 3, 100, 300, 60),
          {pad, with(pad, 2)},
          0,
          assignments("begin", {0}, "A", 4, pad.guid),
          assignments("end", {0}, "A", 4, pad.guid)},
         {},
         {FindingKind::wrong_device}},
        {"a player on a pad that sends nothing while an unassigned one only drifts",
         {{pad, axes(with(pad, 2), {9000, 0, -32768, 0, 0, -32768})},
          {{100, "axis", 2, 0, 9200}, {140, "axis", 2, 0, 9400}, {180, "axis", 2, 0, 9000}},
          {pad, axes(with(pad, 2), {9000, 0, -32768, 0, 0, -32768})},
          0,
          assignments("begin", {1}),
          assignments("end", {1})},
         {{FindingKind::stick_drift, "(instance 2): axis 0 (leftx) rested at 9000"}},
         {FindingKind::wrong_device}},
        {"a player on a pad that sends nothing, and nothing else used",
         {{pad, with(pad, 2)},
          {},
          {pad, with(pad, 2)},
          0,
          assignments("begin", {1}),
          assignments("end", {1})},
         {{FindingKind::no_input, "(instance 1) sent no input"}},
         {FindingKind::wrong_device}},
        {"a player on a pad-shaped joystick SDL has no mapping for",
         {{Pad{.mapping = ""}},
          {},
          {Pad{.mapping = ""}},
          0,
          assignments("begin", {1}),
          assignments("end", {1})},
         {{FindingKind::no_gamepad_mapping,
           "Player 1 is assigned \"Pad\" (instance 1), which SDL has no gamepad mapping for, "
           "though it has 6 axes, 1 hat and 11 buttons, as a gamepad has: the launcher sees no "
           "gamepad. A mapping line for its GUID 030000005e0400008e02000000007801"},
          {FindingKind::no_gamepad_mapping, "SDL_GAMECONTROLLERCONFIG"}},
         {}},
        {"a player on a flight stick without a mapping, its throttle resting at an end",
         {{Pad{.mapping = "", .axes = {0, 0, 0, -32768}, .buttons = std::vector<int>(12, 0)}},
          {},
          {Pad{.mapping = "", .axes = {0, 0, 0, -32768}, .buttons = std::vector<int>(12, 0)}},
          0,
          assignments("begin", {1}),
          assignments("end", {1})},
         {},
         {FindingKind::no_gamepad_mapping}},
        {"a player on a mapped pad, another on a three-axis flight stick without a mapping",
         {{pad, with(Pad{.mapping = "", .axes = {0, 0, 0}, .buttons = std::vector<int>(12, 0)}, 2)},
          {},
          {pad, with(Pad{.mapping = "", .axes = {0, 0, 0}, .buttons = std::vector<int>(12, 0)}, 2)},
          0,
          assignments("begin", {1, 2}),
          assignments("end", {1, 2})},
         {},
         {FindingKind::no_gamepad_mapping}},
    };
}

TEST_P(FindingsAndFalseAlarms, GivesItsFindingsAndNoOthers)
{
    // Each case goes the way a report does: read, analyse, then findings_of on the report and its
    // analysis. The case is a reference to the parameter, which GoogleTest keeps for as long as
    // the test runs.
    const Case &c = GetParam();
    const input_report::Reading reading = read(c.recording);
    // Has to stop the test. A recording the reader does not accept could leave a report with
    // little in it, and the `never` checks below would then pass for want of data.
    ASSERT_EQ(reading.verdict, input_report::Verdict::valid) << c.name << ": " << reading.problem;
    const std::vector<input_report::Finding> findings =
        input_report::findings_of(reading.report, input_report::analyse(reading.report));
    // All findings as text, a line each, for the failure messages, so that a wrong expectation can
    // be corrected from the output alone.
    std::string found;
    for (const input_report::Finding &finding : findings) {
        found +=
            std::string("\n  ") + input_report::finding_code(finding.kind) + ": " + finding.message;
    }
    for (const auto &given : c.gives) {
        // Named, not bound: clang 14 lambdas cannot capture structured bindings.
        const FindingKind kind = given.first;
        const auto &part = given.second;
        // Kind and text are tested on the same finding. Looking for them separately would let one
        // finding's kind and another's message pass together.
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                [&](const input_report::Finding &finding) {
                                    return finding.kind == kind &&
                                           finding.message.find(part) != std::string::npos;
                                }))
            << c.name << ": expected " << input_report::finding_code(kind) << " with \"" << part
            << "\", found:" << found;
    }
    for (FindingKind kind : c.never) {
        EXPECT_TRUE(std::none_of(
            findings.begin(), findings.end(),
            [&](const input_report::Finding &finding) { return finding.kind == kind; }))
            << c.name << ": did not expect " << input_report::finding_code(kind)
            << ", found:" << found;
    }
    // Checked for every case, not just those about GUIDs: identical pads share one, and a group of
    // them must give a single finding, not one for each device or pair. The case with three such
    // pads is where this matters most.
    const std::size_t shared =
        std::count_if(findings.begin(), findings.end(),
                      [](const auto &finding) { return finding.kind == FindingKind::shared_guid; });
    EXPECT_LE(shared, 1u) << c.name << found;
}

// "a stick that stops short" -> "a_stick_that_stops_short": a case's name as
// a test's.
std::string test_name(const testing::TestParamInfo<Case> &info)
{
    // Letters and digits are copied, and a run of anything else becomes a single underscore. "62
    // and 45 %, the other" gives 62_and_45_the_other. Signs are lost as well: "at -32768" becomes
    // at_32768.
    std::string name;
    for (const char *c = info.param.name; *c; ++c) {
        // isalnum is undefined for a negative char other than EOF, which a byte above 127 is where
        // char is signed, hence the cast.
        const bool alnum = std::isalnum(static_cast<unsigned char>(*c));
        if (alnum) {
            // An underscore is added below only after a letter or digit, so a name neither starts
            // with one nor holds two in a row.
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    // Drops the underscore that a closing bracket, percent sign or full stop would leave. The
    // check for an empty name comes first because back on an empty string is undefined.
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

// The suite's name and the case's make the full test name, such as
// Analysis/FindingsAndFalseAlarms.GivesItsFindingsAndNoOthers/a_switch_that_bounces, which a
// filter can pick out.
INSTANTIATE_TEST_SUITE_P(Analysis, FindingsAndFalseAlarms, testing::ValuesIn(findings_cases()),
                         test_name);

// A header that could not be read leaves the window unknown: the event
// limit is placed in no window.
TEST(Analysis, EventLimitInAnUnknownWindow)
{
    // Renaming one key makes the header unreadable while the lines after it stay as they were, so
    // the events and the count of lost ones are still there to report on.
    std::istringstream in(
        small::replaced(text_of({{pad, with(pad, 2)}, limit_inputs(), {pad, with(pad, 2)}, 500}),
                        "\"schema\"", "\"schemaX\""));
    const input_report::Reading reading = input_report::read_report(in);
    // Checks the premise of the test: the window really is unknown. Were it still read, the
    // message would give the window's length and the last check would fail for a reason hard to
    // see.
    ASSERT_EQ(reading.report.duration_ms, 0u) << reading.problem;
    const std::vector<input_report::Finding> findings =
        input_report::findings_of(reading.report, input_report::analyse(reading.report));
    // front on an empty vector is undefined, so the test stops here if there is no finding.
    ASSERT_FALSE(findings.empty());
    // The limit has to come first among the findings, as it bears on how the rest are read: the
    // second pad's silence, say, may be due to it.
    EXPECT_EQ(findings.front().kind, FindingKind::event_limit);
    // The recorded inputs end at 1599 ms, as limit_inputs spreads them. The text says "the window"
    // with no length before it, where the case with a readable header says "the 6000 ms window".
    EXPECT_NE(findings.front().message.find("reached 1599 ms into the window: 500 later events"),
              std::string::npos)
        << findings.front().message;
}

// The summary's wording where a report holds the unusual.
Pad axes_at(Pad pad, std::vector<int> axes)
{
    // The parameter hides the `axes` helper in here, so the name means the new values, which are
    // moved in place of the pad's own.
    pad.axes = std::move(axes);
    return pad;
}

TEST(Analysis, SummaryWording)
{
    // The D-pad's left and right are the two halves of one axis, so axis 4 has to be listed under
    // both names. The tilde inverts axis 1: its 5000 counts as up, and 5000 of 32767 is the 15 %
    // that the reach line expects.
    Pad half_axis_dpad = pad;
    half_axis_dpad.mapping = "03000000000000000000000000000000,Pad,a:b0,dpleft:-a4,dpright:+a4,"
                             "leftx:a0,lefty:a1~,";
    // A device whose axes SDL failed to count is not one with no axes. The list is empty in both,
    // and the flag makes the summary say that the count is unknown instead of giving 0.
    Pad uncounted = pad;
    uncounted.axes.clear();
    uncounted.axes_uncounted = true;
    // Each of `parts` has to occur somewhere in the summary, in any order. The rate case shows how
    // its numbers arise: six changes 8 ms apart give five gaps and 40 ms of motion, and 1000 / 8
    // is 125 a second. The change at 3000 ms, 2860 ms later, is left out of the motion.
    const struct {
        const char *name;
        Recording recording;
        std::vector<std::string> parts;
    } cases[] = {
        {"a button held at the start and released",
         {{button_held(pad, 3)}, {{400, "button", 1, 3, 0}}, {pad}},
         {"button 3 (y): held at the start, released at 400 ms"}},
        {"a hat held up at the start and released",
         {{Pad{.hats = {SDL_HAT_UP}}}, {{400, "hat", 1, 0, SDL_HAT_CENTERED}}, {pad}},
         {"hat 0 (dpdown/dpleft/dpright/dpup): up (held at the start, released at 400 ms)\n",
          // Not among the controls never touched, which then end with the axes.
          "(righttrigger)\n"}},
        {"a hat held at a diagonal, released once it lets go of both directions, then pushed",
         {{Pad{.hats = {SDL_HAT_RIGHTUP}}},
          {{400, "hat", 1, 0, SDL_HAT_UP},
           {500, "hat", 1, 0, SDL_HAT_CENTERED},
           {600, "hat", 1, 0, SDL_HAT_RIGHT},
           {700, "hat", 1, 0, SDL_HAT_CENTERED}},
          {pad}},
         {"hat 0 (dpdown/dpleft/dpright/dpup): right-up (held at the start, released at 500 ms), "
          "up, right\n"}},
        {"a diagonal of the hat",
         {{pad}, {{100, "hat", 1, 0, 0x06}, {200, "hat", 1, 0, 0}}, {pad}},
         {"hat 0 (dpdown/dpleft/dpright/dpup): right-down\n"}},
        {"a d-pad on a half-axis pair and an inverted axis",
         {{half_axis_dpad}, {{100, "axis", 1, 4, -32768}, {200, "axis", 1, 1, 5000}}, {pad}},
         {"axis 4 (dpleft/dpright): -32768 to -32768", "axis 1 (lefty): 5000 to 5000",
          "left stick: reaches left 0 %, right 0 %, up 15 %, down 0 %; not pushed to its full "
          "travel\n"}},
        {"a stick's reach, each side against its own travel",
         {{pad},
          {{100, "axis", 1, 0, -32768}, {200, "axis", 1, 0, 32767}, {300, "axis", 1, 1, -16384}},
          {pad}},
         {"left stick: reaches left 100 %, right 100 %, up 50 %, down 0 %\n"}},
        {"a trigger inside its rest zone never touched, as the console program counts it",
         {{pad},
          {{100, "axis", 1, 2, 0}, {200, "axis", 1, 2, -30000}, {300, "axis", 1, 5, -20000}},
          {pad}},
         {"axis 5 (righttrigger): -20000 to -20000\n", "; axis 0 (leftx), axis 1 (lefty), axis 2 "
                                                       "(lefttrigger), axis 3 (rightx)"}},
        {"a trigger pulled at the start and released",
         {{axes_at(pad, {0, 0, 32767, 0, 0, -32768})}, {{100, "axis", 1, 2, -32768}}, {pad}},
         {"axis 2 (lefttrigger): -32768 to 32767\n"}},
        {"a stick off centre at the start brought back",
         {{axes_at(pad, {16384, 0, -32768, 0, 0, -32768})}, {{100, "axis", 1, 0, 0}}, {pad}},
         {"axis 0 (leftx): 0 to 16384\n"}},
        {"a count SDL could not make",
         {{uncounted}, {}, {uncounted}},
         {"; SDL could not count its axes, 11 buttons, 1 hat;"}},
        {"a silent pad past the joysticks the recorder holds",
         many_pads(65, 64),
         {"Device 65: Pad\n", "  no input recorded: past the 64 joysticks the recorder holds "
                              "open\n"}},
        {"control characters in a name",
         {{Pad{.name = "Pad\\u001b[2J\\u0085"}}, {}, {}},
         {"Device 1: Pad\\x1b[2J\\u0085\n"}},
        {"characters that reorder text in a name",
         {{Pad{.name = "Pad\\u202egnp.exe\\u2066\\u061c"}}, {}, {}},
         {"Device 1: Pad\\u202egnp.exe\\u2066\\u061c\n"}},
        {"a long name, whole in its device's line and cut short in its findings",
         {{Pad{.name = std::string(63, 'x') + "\xc3\xa9yyy"}},
          {},
          {Pad{.name = std::string(63, 'x') + "\xc3\xa9yyy"}}},
         {"Device 1: " + std::string(63, 'x') + "\xc3\xa9yyy\n",
          "Device \"" + std::string(63, 'x') +
              "\xc3\xa9\xe2\x80\xa6\" (instance 1) sent no input"}},
        {"the update rate, over continuous motion only",
         {{pad},
          {{100, "axis", 1, 0, 1000},
           {108, "axis", 1, 0, 2000},
           {116, "axis", 1, 0, 3000},
           {124, "axis", 1, 0, 4000},
           {132, "axis", 1, 0, 5000},
           {140, "axis", 1, 0, 6000},
           {3000, "axis", 1, 0, 0}},
          {pad}},
         {"updates while moving: at least 125 a second (median 8 ms apart over 40 ms of motion; "
          "the "
          "longest gaps 8, 8 and 8 ms)"}},
        {"an arcade stick",
         {{pad}, arcade_stick(100), {pad}},
         {"left stick: digital: only its centre and the ends of its travel\n"}},
        {"each trigger's furthest pull",
         {{pad}, merged(squeezes(2, 4, 60, 100), squeezes(5, 2, 100, 1500)), {pad}},
         {"left trigger: furthest pull 60 %, 4 squeezes\n",
          "right trigger: furthest pull 100 %, 2 squeezes\n"}},
        {"a trigger that only flickered at rest is not used",
         {{pad}, trigger_flicker(5, 500, 80), {pad}},
         {"  no input during the recording\n"}},
        {"the longest gaps of a stutter",
         {{pad}, swept_with_silences(true), {pad}},
         {"updates while moving: at least 125 a second (median 8 ms apart over 2992 ms of "
          "motion; the longest gaps 152, 144 and 120 ms)"}},
        {"a launcher's players and a binding changed",
         {{pad}, {}, {pad}, 0, assignments("begin", {1}), assignments("end", {1}, "A", 30)},
         {"\nPlayers:\n  player 1 (source 0): instance 1, GUID none: device 1, \"Pad\"\n"
          "    slot 0 rebound: keyboard \"A\" (4), gamepad \"A\" (0) to keyboard \"A\" (30), "
          "gamepad \"A\" (0)\n  player 2 (source 0): no device\n    slot 0 rebound",
          "  player 8 (source 0): no device\n    slot 0 rebound: keyboard \"A\" (4), gamepad "
          "\"A\" (0) to keyboard \"A\" (30), gamepad \"A\" (0)\n\nDevice 1: Pad\n"}},
    };
    for (const auto &c : cases) {
        const input_report::Reading reading = read(c.recording);
        // Stops at the first recording the reader does not accept, since the cases share one test
        // and a summary of a broken report would only add misleading failures.
        ASSERT_EQ(reading.verdict, input_report::Verdict::valid)
            << c.name << ": " << reading.problem;
        std::ostringstream summary;
        // Kept in a variable because it is used twice: the summary and the findings it prints have
        // to come from the same analysis.
        const input_report::Analysis analysis = input_report::analyse(reading.report);
        input_report::write_summary(summary, reading, analysis,
                                    input_report::findings_of(reading.report, analysis));
        for (const std::string &part : c.parts) {
            EXPECT_NE(summary.str().find(part), std::string::npos)
                << c.name << ": expected \"" << part << "\" in:\n"
                << summary.str();
        }
    }
}

// A report cut off inside its end snapshot lacks the devices after the cut:
// none of the devices at the start is called gone, nor any at the end late.
TEST(Analysis, EndSnapshotCutOff)
{
    // Pad 1 is at the start only and pad 3 at the end only. Read whole, this would be one pad gone
    // and one come late, the very two findings that a cut in the end snapshot must hold back.
    const std::string finished =
        text_of({{pad, with(pad, 2)}, presses(1, 0, 1, 100, 0, 50), {with(pad, 2), with(pad, 3)}});
    // Both snapshots list two devices, so this line occurs twice in the text, and rfind picks the
    // end's. The two lists have to keep the same length as the 2 given here, or the search finds
    // the wrong line or none.
    const std::string end_enumeration = enumeration_line(2);
    const std::size_t end_snapshot = finished.rfind(end_enumeration);
    ASSERT_NE(end_snapshot, std::string::npos);
    // Up to and including the end's enumeration line, which announces two devices that do not
    // follow. The second case adds the first of them; the third holds both and lacks only the
    // complete line, so even a full device list does not count until the report is finished.
    const std::string after_enumeration = finished.substr(0, end_snapshot + end_enumeration.size());
    const struct {
        const char *name;
        std::string report;
    } cases[] = {
        {"right after the end enumeration line", after_enumeration},
        {"after the first of its device lines", after_enumeration + device_line(with(pad, 2))},
        {"before the complete line", finished.substr(0, finished.rfind("{\"kind\":\"complete\""))},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.report);
        const input_report::Reading reading = input_report::read_report(in);
        // Confirms that the cut was noticed. The checks below would mean nothing for a report read
        // as complete.
        ASSERT_EQ(reading.verdict, input_report::Verdict::unfinished)
            << c.name << ": " << reading.problem;
        const input_report::Analysis analysis = input_report::analyse(reading.report);
        const auto findings = input_report::findings_of(reading.report, analysis);
        for (const input_report::Finding &finding : findings) {
            EXPECT_NE(finding.kind, FindingKind::disconnected) << c.name << ": " << finding.message;
            EXPECT_NE(finding.kind, FindingKind::connected_late)
                << c.name << ": " << finding.message;
        }
        std::ostringstream summary;
        input_report::write_summary(summary, reading, analysis, findings);
        // The summary has to say the same as the findings: pad 1 was there at the start, and
        // nothing is claimed about the end.
        EXPECT_NE(summary.str().find("present at the start (the report stops before the end)"),
                  std::string::npos)
            << c.name << ": " << summary.str();
    }
}

// No finding comes from a part of a report that is not there: an empty
// file, a header alone or cut off, and reports cut off or with a line lost
// in a snapshot or among the events.
TEST(Analysis, NoFindingFromAMissingPart)
{
    using namespace small;
    // An enumeration line for two devices, for the case that then gives one device line at the
    // start. The count tells the reader that a line is missing even though no line is damaged.
    const std::string two_devices = enumeration_line(2);
    // Qualified to take the pad of `small`, whose report the cases cut up, and not this file's
    // own. As instance 6 it is missing from the start, presses a button and is there at the end,
    // which would otherwise look like a pad connected late.
    const std::string other = device_line(with(small::pad, 6));
    const std::string other_press = event_line({20, "button", 6, 0, 1});
    const struct {
        const char *name;
        std::string report;
        // The empty list is the stricter one: it allows no finding of any kind. A filled list
        // forbids its kinds alone, because the rest of such a report can still support other
        // findings.
        std::vector<FindingKind> never; // none at all when empty
    } cases[] = {
        {"an empty file", "", {}},
        {"a header alone", header, {}},
        {"a first line cut off", header.substr(0, 20), {}},
        {"cut off before the events",
         header + enumeration + device + begin,
         {FindingKind::no_input}},
        {"an event line lost",
         replaced(whole, event, "{\"kind\":\"event\",\"elap\n"),
         {FindingKind::no_input}},
        {"a start device line lost, its device pressed and at the end",
         replaced(whole, enumeration + device, enumeration + "x\n"),
         {FindingKind::no_joystick, FindingKind::connected_late, FindingKind::known_from_events}},
        {"a start device line missing, its device pressed and at the end",
         header + two_devices + device + begin + event + other_press + end + two_devices + device +
             other + complete_line(1003, 2, 0),
         {FindingKind::connected_late, FindingKind::known_from_events}},
        {"an end device line lost",
         replaced(whole, device + complete, "x\n" + complete),
         {FindingKind::disconnected}},
        {"a start device line lost, a player assigned it, cut off after the events",
         header + enumeration + "x\n" + assignments("begin", {5}) + event,
         {FindingKind::unlisted_device, FindingKind::xinput_limit, FindingKind::no_input,
          FindingKind::no_joystick, FindingKind::known_from_events}},
        {"a trigger let go to 15 % four times, cut off before the end",
         [] {
             // Builds a recording with no end snapshot at all. The same four releases to 15 % give
             // trigger_not_returning in the case where the end snapshot shows the trigger still
             // there. Here nothing shows where it stayed, so the finding must not be made.
             Recording cut;
             cut.start = {Pad{}};
             cut.inputs = settling_at(5, 4, 15, 100);
             cut.unfinished = true;
             return text_of(cut);
         }(),
         {FindingKind::trigger_not_returning, FindingKind::no_input}},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.report);
        // The verdict is not checked, as these reports are broken in different ways. Whatever the
        // reader makes of them, the findings must keep to the parts that are there.
        const input_report::Reading reading = input_report::read_report(in);
        const auto findings =
            input_report::findings_of(reading.report, input_report::analyse(reading.report));
        for (const input_report::Finding &finding : findings) {
            // Fails for each finding when `never` is empty, and otherwise for one whose kind is
            // listed. Testing the list alone would let the empty cases pass with any finding.
            EXPECT_TRUE(!c.never.empty() &&
                        std::find(c.never.begin(), c.never.end(), finding.kind) == c.never.end())
                << c.name << ": " << input_report::finding_code(finding.kind) << ": "
                << finding.message;
        }
    }
}

// A finding for each of thousands of stuck buttons names their device each
// time: a long name must not make the summary grow with the name times the
// buttons.
TEST(Analysis, LongNameOfADeviceWithManyFindings)
{
    // The name has 20000 characters and, below, 2000 buttons are held down. Written out in each
    // finding it would come to 2000 * 20000 = 40 million characters.
    Pad stuck{.name = std::string(20000, 'N'), .mapping = ""};
    stuck.buttons.assign(2000, 1);
    // The same pad is in both snapshots with no input between, so each of its buttons was held at
    // the start and at the end, which makes each one a finding.
    const std::string report = text_of({{stuck}, {}, {stuck}});
    std::istringstream in(report);
    const input_report::Reading reading = input_report::read_report(in);
    ASSERT_EQ(reading.verdict, input_report::Verdict::valid) << reading.problem;
    const input_report::Analysis analysis = input_report::analyse(reading.report);
    const auto findings = input_report::findings_of(reading.report, analysis);
    // Makes sure that the many findings are really there, or the size check below would prove
    // nothing. 2000 buttons and the silent device give at least 2001.
    EXPECT_GT(findings.size(), 2000u); // a stuck button each, and no input
    std::ostringstream summary;
    input_report::write_summary(summary, reading, analysis, findings);
    // Measured against the report, not a fixed number, so what is tested is growth: the summary
    // may be some times the size of its input but not the product of name and buttons.
    EXPECT_LT(summary.str().size(), 10 * report.size());
}

// The characters every output escapes as reordering text are Unicode's
// Bidi_Control characters, as its PropList.txt gives them.
TEST(Text, ReordersTextAsUnicodeSays)
{
    std::ifstream in("/usr/share/unicode/PropList.txt");
    // The data file belongs to the system, so without it the test is skipped and neither passes
    // nor fails.
    if (!in) {
        GTEST_SKIP() << "no Unicode data files (Debian's unicode-data)";
    }
    std::set<char32_t> listed;
    for (std::string line; std::getline(in, line);) {
        // The semicolon before and the space after keep the match to lines that assign this
        // property, whatever else the file mentions.
        if (line.find("; Bidi_Control ") == std::string::npos) {
            continue;
        }
        // A line starts with one code point, as 061C, or a range, as 200E..200F. The comment at
        // its end may hold two dots as well, between the names of a range's first and last
        // character.
        const std::size_t dots = line.find("..");
        // stoul reads hexadecimal digits and stops at the first other character, so from
        // 200E..200F it takes 200E and needs no cutting beforehand.
        const auto first = static_cast<char32_t>(std::stoul(line, nullptr, 16));
        // Dots count as a range only when they stand before the semicolon. When there are none,
        // find gives npos, the largest value, the comparison is false, and the line is a single
        // point with last equal to first.
        const auto last =
            dots < line.find(';')
                ? static_cast<char32_t>(std::stoul(line.substr(dots + 2), nullptr, 16))
                : first;
        // Both ends of a range belong to it, hence the <=.
        for (char32_t point = first; point <= last; ++point) {
            listed.insert(point);
        }
    }
    // No points found would mean that the file was not understood. That has to be told apart from
    // a mistake in reorders_text.
    ASSERT_FALSE(listed.empty());
    // Runs over every code point and not just the listed ones, so it also catches a character that
    // is escaped without need.
    for (char32_t point = 0; point <= 0x10FFFF; ++point) {
        // The cast in the message is needed because C++20 deletes the output of char32_t to a
        // narrow stream. As unsigned, the point prints as a hexadecimal number.
        EXPECT_EQ(reorders_text(point), listed.contains(point))
            << "U+" << std::hex << static_cast<unsigned>(point);
    }
}

// The driver a GUID names, for SDL 3.2's drivers and those 3.4 added, read
// the same whichever SDL the viewer runs with.
TEST(Analysis, DriverOfTheGuid)
{
    // Four of the rows have GUIDs ending in 6800 and yet expect four different names, so the
    // ending alone does not settle the driver: the rest of the GUID has to be looked at too. A new
    // driver needs a row here with a device it handles.
    const struct {
        const char *what;
        const char *guid;
        const char *platform;
        const char *driver;
    } cases[] = {
        {"XInput", "030000005e0400008e02000000007801", "Windows", "XInput, gamepad"},
        {"the system's own", "030081b85e0400008e02000014010000", "Linux", "Linux evdev"},
        {"a DualShock 4 on 3.2's HIDAPI driver", "03008fe54c050000c405000000006800", "Linux",
         "HIDAPI"},
        {"GameInput (SDL 3.4, Windows)", "030000005e040000e002000000006700", "Windows",
         "GameInput"},
        {"an 8BitDo Ultimate 2 Wireless on 3.4's 8BitDo driver", "03000000c82d00001260000000016800",
         "Linux", "HIDAPI, 8BitDo driver (new in SDL 3.4)"},
        {"a Switch 2 Pro Controller on 3.4's Switch 2 driver", "050000007e0500006920000000006800",
         "Windows", "HIDAPI, Switch 2 driver (new in SDL 3.4)"},
        {"a G29 on 3.4's Logitech wheel driver", "030000006d0400004fc2000000006800", "Linux",
         "HIDAPI, Logitech wheel driver (new in SDL 3.4)"},
    };
    for (const auto &c : cases) {
        const std::optional<input_report::JoystickGuid> guid = input_report::decode_guid(c.guid);
        // Stops the test, since the next line dereferences the optional, which is undefined when
        // the GUID could not be decoded.
        ASSERT_TRUE(guid) << c.what;
        EXPECT_EQ(input_report::driver_name(*guid, c.platform), c.driver) << c.what;
    }
}

// The rule files give the table of findings its rows: each kind must have
// exactly one, or its findings are never made or made twice.
TEST(Analysis, EachKindOfFindingHasOneRow)
{
    // Collects the place in the enumeration of every kind that has no row or more than one. The
    // failure message then names all of them at once, not just the first.
    std::string wrong;
    for (const FindingKind kind : input_report::kinds_without_one_row()) {
        wrong += " " + std::to_string(static_cast<int>(kind));
    }
    EXPECT_TRUE(wrong.empty()) << "kinds (by their place in FindingKind) without exactly one row:"
                               << wrong;
}

#ifdef FINDINGS_DOC_PATH
// The support page's table of findings gives each kind's --json code,
// severity, meaning and advice as the viewer gives them, its rules below the
// table each rule as the viewer applies it, and its --json codes name each
// kind.
TEST(Analysis, EachFindingAsTheSupportPageGivesIt)
{
    // Read in binary so that line ends arrive as they are in the file. The rows looked for end in
    // a bar and a single newline. A file that cannot be opened gives an empty page, which the
    // first check below reports.
    std::ifstream in(FINDINGS_DOC_PATH, std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    // The newline in front ties the match to the start of a line, so the word elsewhere in the
    // page is not taken for this row.
    const std::size_t codes_row = page.find("\n| `findings` |");
    ASSERT_NE(codes_row, std::string::npos) << "no `findings` row in the --json members";
    // Cuts out that one row, from after the newline that precedes it to the newline that ends it.
    // Searching the whole page for the codes instead would always succeed for a kind that has its
    // row in the table of findings.
    const std::string codes =
        page.substr(codes_row + 1, page.find('\n', codes_row + 1) - codes_row);
    // Goes through the kinds by number, which needs their values to run from 0 without gaps. A new
    // kind is covered as soon as the count includes it, and fails here until the page describes
    // it.
    for (std::size_t k = 0; k < input_report::finding_kind_count(); ++k) {
        const auto kind = static_cast<FindingKind>(k);
        const std::string code = std::string("`") + input_report::finding_code(kind) + "`";
        // Built from the viewer's own texts and compared letter for letter, so a change of wording
        // in the code has to be made on the page too. It starts with a bar because the table has a
        // column before the code, whose content is not checked.
        const std::string row = " | " + code + " | " + input_report::finding_severity(kind) +
                                " | " + input_report::finding_meaning(kind) + " | " +
                                input_report::finding_advice(kind) + " |\n";
        EXPECT_NE(page.find(row), std::string::npos)
            << code << ": no row in the table of findings ending in \"" << row << "\"";
        // Only the end of the row is compared, the rule itself. As the code is not part of the
        // match, a rule shared by two kinds would be satisfied by one row.
        const std::string rule = std::string(" | ") + input_report::finding_rule(kind) + " |\n";
        EXPECT_NE(page.find(rule), std::string::npos)
            << code << ": no row in the rules ending in \"" << rule << "\"";
        // The code is searched with its backquotes, so a kind whose code is part of a longer one
        // is not found by mistake inside it.
        EXPECT_NE(codes.find(code), std::string::npos) << code << " is not in the --json codes";
    }
}
#endif

} // namespace
