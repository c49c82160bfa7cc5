// One line of a pad's script, applied to its state. The words:
//   press NAME / release NAME    a button, or a D-pad direction (dpup, ...)
//   axis NAME VALUE              a stick or trigger, in the pad's 0..255
// with SDL's names of a gamepad's controls (a, b, x, y, back, guide, start,
// leftstick, rightstick, leftshoulder, rightshoulder, touchpad; leftx,
// lefty, rightx, righty, lefttrigger, righttrigger). Blank lines and lines
// starting with '#' change nothing.
#pragma once

#include "playstation_pad.h"

#include <string>
#include <string_view>

enum class ScriptLine {
    change,  // the state changed (or may have: a press of a held button)
    nothing, // blank or a comment
    bad,     // not a line of the script; `error` says why
};

ScriptLine apply_script_line(std::string_view line, PadState &state, std::string &error);
