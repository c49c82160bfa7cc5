#pragma once

#include <map>
#include <string>

// A gamepad mapping text, turned around: for each raw control of the
// joystick ("b0", "a1", "h0.4"), the gamepad element SDL maps it to ("a",
// "lefty", "dpdown"). Half axes and inverted axes map their whole axis.
std::map<std::string, std::string> elements_by_control(const std::string &mapping);
