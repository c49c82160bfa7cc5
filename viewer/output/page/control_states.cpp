/*
 * Works out what each control of one device went through in a recording: a state, a short figure
 * and a text. FlaggedControls first boils the findings down to one worst state per raw control;
 * ControlStates then joins those with the device's recorded use. The raw_ methods describe one
 * physical control, while button and axis gather what a mapping binds to a gamepad element. States
 * are merged by Element::take, which can raise a state but not lower it, so the order of the
 * merges does not change the resulting state.
 */
#include "control_states.h"
#include "output/descriptions.h"

#include <algorithm>

namespace input_report {
namespace {

std::string range(const AxisUse &axis)
{
    return std::to_string(axis.min) + " to " + std::to_string(axis.max);
}

// Whether an axis bound to a button went past the middle of its range
// towards the pressed end.
bool past_middle(const SDL_GamepadBinding &binding, const AxisUse &axis)
{
    // The axis can run either way, so `high` may be the smaller number. From 0 to 32767 the middle
    // is 16383 and a maximum of 20000 counts as past it; from 0 to -32768 the middle is -16384 and
    // the minimum has to drop below that.
    const int low = binding.input.axis.axis_min;
    const int high = binding.input.axis.axis_max;
    const int middle = (low + high) / 2;
    return high > low ? axis.max > middle : axis.min < middle;
}

} // namespace

// The names end up in the page as class names and data-state values, so a change here must be
// matched wherever the page refers to them.
const char *state_name(ControlState state)
{
    switch (state) {
    case ControlState::absent:
        return "absent";
    case ControlState::untouched:
        return "untouched";
    case ControlState::used:
        return "used";
    case ControlState::noisy:
        return "noisy";
    case ControlState::worn:
        return "worn";
    case ControlState::held:
        return "held";
    case ControlState::drifting:
        return "drifting";
    case ControlState::nowhere:
        break;
    }
    return "nowhere";
}

// The state a finding gives one raw control: a stuck button or a
// trigger that does not return is held, a stick off centre drifts, an axis
// changing on its own at rest is noisy, a stick or trigger short of its
// travel, a hat reporting opposite directions or a button pressed by no
// finger is worn.
FlaggedControls::FlaggedControls(const std::vector<Finding> &findings)
{
    for (const Finding &finding : findings) {
        if (!finding.device || !finding.control) {
            continue;
        }
        ControlState state = ControlState::absent;
        switch (control_fault(finding.kind)) {
        case ControlFault::held:
            state = ControlState::held;
            break;
        case ControlFault::off_centre:
            state = ControlState::drifting;
            break;
        case ControlFault::noisy:
            state = ControlState::noisy;
            break;
        case ControlFault::worn:
            state = ControlState::worn;
            break;
        case ControlFault::none:
            // Moves on to the next finding, not just out of the switch, so no entry is made.
            continue;
        }
        // A first lookup creates the entry as absent, the lowest state, so the maximum takes the
        // new one. An axis found both noisy and held ends up held, whichever finding comes first.
        ControlState &known =
            states[{*finding.device, finding.control->control, finding.control->index}];
        known = std::max(known, state);
    }
}

ControlState FlaggedControls::of(std::size_t device, Control control, int index) const
{
    // Absent is the lowest state, so callers can pass the result to take without testing it.
    const auto found = states.find({device, control, index});
    return found == states.end() ? ControlState::absent : found->second;
}

ControlState ControlStates::flagged(Control control, int index) const
{
    return flags.of(device, control, index);
}

// True tells the caller to skip the binding, as there is no raw control to look up; the element
// has its state and text by then.
bool ControlStates::points_nowhere(const SDL_GamepadBinding &binding, Element &element) const
{
    if (!reads_nothing(use.device, binding)) {
        return false;
    }
    element.take(ControlState::nowhere);
    element.tell(bound_control(binding) + ": the device has no such control");
    return true;
}

// Starts from untouched, rises to used if the recording has an entry, then to whatever the
// findings say. The story is put together last because the branches above it still change the
// detail.
Element ControlStates::raw_button(int index) const
{
    Element element{ControlState::untouched, "", "never touched", ""};
    const auto found = use.buttons.find(index);
    if (found != use.buttons.end()) {
        element.take(ControlState::used);
        // Zero presses leave the figure empty, so the picture draws no count.
        element.figure = found->second.presses ? std::to_string(found->second.presses) : "";
        element.detail = button_use(found->second);
    }
    element.take(flagged(Control::button, index));
    // With no entry in the recording, the finding alone knows of the button, so the default "never
    // touched" has to be replaced.
    if (element.state == ControlState::held && found == use.buttons.end()) {
        element.detail = "held throughout, never released";
    } else if (element.state == ControlState::worn) {
        element.detail += ", pressed by no finger";
    }
    element.story = control_label(use, Control::button, index) + ": " + element.detail;
    return element;
}

Element ControlStates::raw_axis(int index) const
{
    Element element{ControlState::untouched, "", "never touched", ""};
    const auto found = use.axes.find(index);
    if (found != use.axes.end()) {
        element.take(ControlState::used);
        element.figure = range(found->second);
        element.detail = element.figure;
    }
    element.take(flagged(Control::axis, index));
    if (element.state == ControlState::noisy) {
        element.detail = "changing on its own at rest, " + element.detail;
    } else if (element.state == ControlState::worn) {
        element.detail += ", short of its travel";
    } else if (element.state == ControlState::drifting || element.state == ControlState::held) {
        // The figure keeps the bare range while the detail gets the reason in front. With no
        // recorded movement the reason stands alone, in place of "never touched".
        element.detail =
            (element.state == ControlState::held ? "pulled throughout" : "off centre throughout") +
            std::string(found == use.axes.end() ? "" : ", " + element.detail);
    }
    element.story = control_label(use, Control::axis, index) + ": " + element.detail;
    return element;
}

Element ControlStates::raw_hat(int index) const
{
    Element element{ControlState::untouched, "", "never touched", ""};
    const auto found = use.hats.find(index);
    if (found != use.hats.end()) {
        element.take(ControlState::used);
        element.detail = hat_use(found->second);
    }
    element.take(flagged(Control::hat, index));
    if (element.state == ControlState::worn) {
        element.detail += "; opposite directions at once";
    }
    element.story = control_label(use, Control::hat, index) + ": " + element.detail;
    return element;
}

Element ControlStates::button(SDL_GamepadButton button) const
{
    Element element;
    int presses = 0;
    // Several bindings may feed one button, so the loop does not stop at the first match: the
    // worst state wins and the stories are joined. With no match the element stays absent.
    for (const SDL_GamepadBinding &binding : use.bindings) {
        if (binding.output_type != SDL_GAMEPAD_BINDTYPE_BUTTON || binding.output.button != button) {
            continue;
        }
        element.take(ControlState::untouched);
        if (points_nowhere(binding, element)) {
            continue;
        }
        if (binding.input_type == SDL_GAMEPAD_BINDTYPE_BUTTON) {
            const Element raw = raw_button(binding.input.button);
            element.take(raw.state);
            element.tell(raw.story);
            // Presses are added up over the bindings: two raw buttons pressed 2 and 3 times give a
            // figure of 5. Axes and hats add state and text but no presses.
            const auto found = use.buttons.find(binding.input.button);
            presses += found == use.buttons.end() ? 0 : found->second.presses;
        } else if (binding.input_type == SDL_GAMEPAD_BINDTYPE_AXIS) {
            const int axis = binding.input.axis.axis;
            const auto found = use.axes.find(axis);
            // The extremes tell that the axis went past the middle at some time, not how often.
            const bool pressed = found != use.axes.end() && past_middle(binding, found->second);
            element.take(pressed ? ControlState::used : ControlState::untouched);
            element.tell(control_label(use, Control::axis, axis) +
                         (pressed ? ": pressed" : ": never pressed"));
        } else {
            const int hat = binding.input.hat.hat;
            const auto found = use.hats.find(hat);
            // The position is a set of direction bits, so a diagonal counts for both of its
            // directions: up and right, 3, matches up, 1, as well as right, 2.
            const bool pressed =
                found != use.hats.end() &&
                std::any_of(found->second.positions.begin(), found->second.positions.end(),
                            [&](int position) { return position & binding.input.hat.hat_mask; });
            element.take(pressed ? ControlState::used : ControlState::untouched);
            element.tell(control_label(use, Control::hat, hat) +
                         (pressed ? ": pressed" : ": never pressed"));
            if (opposite(hat, binding.input.hat.hat_mask)) {
                element.take(ControlState::worn);
                element.tell("pressed with the opposite direction at once");
            }
        }
    }
    element.figure = presses ? std::to_string(presses) : "";
    return element;
}

Element ControlStates::axis(SDL_GamepadAxis axis) const
{
    Element element;
    for (const SDL_GamepadBinding &binding : use.bindings) {
        if (binding.output_type != SDL_GAMEPAD_BINDTYPE_AXIS || binding.output.axis.axis != axis) {
            continue;
        }
        element.take(ControlState::untouched);
        if (points_nowhere(binding, element)) {
            continue;
        }
        if (binding.input_type != SDL_GAMEPAD_BINDTYPE_AXIS) {
            const Element raw = raw_button(binding.input.button);
            element.take(raw.state);
            element.tell(raw.story);
            continue;
        }
        const Element raw = raw_axis(binding.input.axis.axis);
        element.take(raw.state);
        element.tell(raw.story);
        const auto found = use.axes.find(binding.input.axis.axis);
        if (found != use.axes.end()) {
            // Either extreme may be the pulled end, depending on which way the binding runs, so
            // both are converted and the larger pull is shown.
            element.figure =
                is_trigger(&binding)
                    ? "up to " +
                          std::to_string(std::max(trigger_pull(binding, found->second.min, 100),
                                                  trigger_pull(binding, found->second.max, 100))) +
                          " %"
                    : range(found->second);
        }
    }
    return element;
}

// The mask joins a direction with its opposite: up, 1, gives 1 | 4 = 5, and left, 8, gives 8 | 2 =
// 10. Both bits must be set in one position, so 5 or 7 matches up while 3 does not.
bool ControlStates::opposite(int hat, int direction) const
{
    // Up and down are bits 0 and 2, right and left bits 1 and 3.
    const int with_opposite = direction | (direction & 0x3 ? direction << 2 : direction >> 2);
    // The positions alone do not count: a finding must have marked the hat worn as well.
    const auto found = use.opposite_hat_positions.find(hat);
    return flagged(Control::hat, hat) == ControlState::worn &&
           found != use.opposite_hat_positions.end() &&
           std::any_of(found->second.begin(), found->second.end(), [&](const auto &position) {
               return (position.first & with_opposite) == with_opposite;
           });
}

} // namespace input_report
