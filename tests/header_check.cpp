// The public headers compile as C++ with every warning an error.
#include "input_report_replay.h"
#include "launcher_input_report.h"

int header_check_cpp();
int header_check_cpp()
{
    static launcher_input_model model;
    return static_cast<int>(sizeof model.gamepad[0][0]) + launcher_input_report_active() +
           input_report_replay_tick();
}
