// What happened to each control of a device, as the picture shows it:
// each raw control, and each gamepad element from the raw controls its
// mapping binds to it, coloured by the worst that happened.
#pragma once

#include "analysis/analysis.h"
#include "findings/finding.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace input_report {

// What happened to a control, worst last: an element takes the worst of
// the raw controls that drive it. An element bound to a control the device
// lacks points nowhere.
enum class ControlState { absent, untouched, used, noisy, worn, held, drifting, nowhere };

// "used", "held": the state as the page's classes name it.
const char *state_name(ControlState state);

// One gamepad element, or one raw control: its state, a short figure for
// the picture ("2", "-20000 to 15000"), what a raw control did ("2
// presses") and the whole story for the tooltip.
struct Element {
    ControlState state = ControlState::absent;
    std::string figure;
    std::string detail;
    std::string story;

    void take(ControlState other) { state = std::max(state, other); }
    void tell(const std::string &part) { story += (story.empty() ? "" : "; ") + part; }
};

// The state the findings give each control they name, of every device,
// gathered once: drawing a control then walks no list of findings.
class FlaggedControls {
  public:
    explicit FlaggedControls(const std::vector<Finding> &findings);

    // The worst state a finding gives the control; absent when none does.
    ControlState of(std::size_t device, Control control, int index) const;

  private:
    std::map<std::tuple<std::size_t, Control, int>, ControlState> states;
};

class ControlStates {
  public:
    // `device` is the device's place in `analysis.devices`.
    ControlStates(const Analysis &analysis, const FlaggedControls &flags, std::size_t device)
        : use(analysis.devices[device]), flags(flags), device(device)
    {
    }

    Element raw_button(int index) const;
    Element raw_axis(int index) const;
    Element raw_hat(int index) const;
    // A gamepad button, from whichever raw controls the mapping binds to it.
    Element button(SDL_GamepadButton button) const;
    // A gamepad axis from raw axes; a trigger's figure is how far it was
    // pulled at most.
    Element axis(SDL_GamepadAxis axis) const;

    const DeviceUse &use;

  private:
    ControlState flagged(Control control, int index) const;
    // Whether a finding says `hat` reported `direction` (a hat bit) with its
    // opposite at once.
    bool opposite(int hat, int direction) const;
    // Marks `element` as pointing nowhere when `binding` reads a control the
    // device lacks; whether it does.
    bool points_nowhere(const SDL_GamepadBinding &binding, Element &element) const;

    const FlaggedControls &flags;
    std::size_t device;
};

} // namespace input_report
