/* The public header compiles as C99 with every warning an error. */
#include "launcher_input_report.h"

int header_check_c(void);
int header_check_c(void)
{
    static launcher_input_model model;
    return (int)sizeof model.keyboard[0][0] + launcher_input_report_active();
}
