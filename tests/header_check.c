/* The public headers compile as C99 with every warning an error. */
#include "input_report_replay.h"
#include "launcher_input_report.h"

int header_check_c(void);
int header_check_c(void)
{
    static launcher_input_model model;
    return (int)sizeof model.keyboard[0][0] + launcher_input_report_active() +
           input_report_replay_tick();
}
