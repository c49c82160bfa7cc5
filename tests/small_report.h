// A small valid report, line by line, for tests to take apart and break.
#pragma once

#include "report_format.h"

#include <string>

namespace small_report {

// The raw literal is closed and reopened around INPUT_REPORT_SCHEMA, a string literal joined in at
// compile time; the line feed stands apart because a raw literal would keep \n as two characters.
inline const std::string header =
    R"({"kind":"header","schema":")" INPUT_REPORT_SCHEMA R"(","sdl_major":3,"duration_ms":1000,)"
    R"("config_path":"","keybinds_path":""})"
    "\n";
inline const std::string enumeration = "{\"kind\":\"enumeration\",\"raw_count\":1}\n";
// The arrays match the counts: one axis, one button, no hats.
inline const std::string device =
    R"({"kind":"device","instance":5,"name":"Pad","guid":"03000000","vendor":1,"product":2,)"
    R"("mapped":false,"mapping":"","axes":1,"buttons":1,"hats":0,"axis_values":[0],)"
    R"("button_values":[0],"hat_values":[]})"
    "\n";
inline const std::string begin =
    "{\"kind\":\"assignments\",\"phase\":\"begin\",\"model_available\":false,\"players\":[]}\n";
inline const std::string event =
    R"({"kind":"event","elapsed_ms":10,"control":"button","instance":5,"index":0,"value":1})"
    "\n";
inline const std::string end =
    "{\"kind\":\"assignments\",\"phase\":\"end\",\"model_available\":false,\"players\":[]}\n";
inline const std::string complete = "{\"kind\":\"complete\",\"elapsed_ms\":1003,\"events\":1,"
                                    "\"dropped\":0}\n";
// raw_count 1 fits the one device line after each enumeration, and events 1 the single event line.
inline const std::string whole =
    header + enumeration + device + begin + event + end + enumeration + device + complete;

// `text` with the first `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    // A `from` that is not in `text` makes replace throw std::out_of_range, as find then returns
    // npos.
    return text.replace(text.find(from), from.size(), to);
}

} // namespace small_report
