/*
 * Turns a comma-separated SDL mapping into a lookup from raw joystick control to gamepad element,
 * so "lefttrigger:a2" is stored as a2 giving lefttrigger.
 */
#include "gamepad_mapping.h"

#include <cctype>
#include <sstream>

std::map<std::string, std::string> elements_by_control(const std::string &mapping)
{
    std::map<std::string, std::string> elements;
    std::istringstream fields(mapping);
    std::string field;
    // The GUID and the name come first.
    std::getline(fields, field, ',');
    std::getline(fields, field, ',');
    while (std::getline(fields, field, ',')) {
        const std::size_t colon = field.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string element = field.substr(0, colon);
        std::string control = field.substr(colon + 1);
        if (!element.empty() && (element[0] == '+' || element[0] == '-')) {
            element.erase(0, 1);
        }
        if (!control.empty() && (control[0] == '+' || control[0] == '-')) {
            control.erase(0, 1);
        }
        if (!control.empty() && control.back() == '~') {
            control.pop_back();
        }
        // A letter followed by a digit marks a raw control, which leaves out fields such as
        // "platform:Windows". Signs and the inversion mark are gone by now, so both halves of a
        // split axis share one key and the first is kept.
        const bool raw_control = control.size() > 1 &&
                                 (control[0] == 'a' || control[0] == 'b' || control[0] == 'h') &&
                                 std::isdigit(static_cast<unsigned char>(control[1]));
        if (raw_control && !elements.contains(control)) {
            elements[control] = element;
        }
    }
    return elements;
}
