#include <launcher_input_report.h>

#include <stdio.h>

int main(void)
{
    static launcher_input_model model;
    /* An empty path is refused before SDL is needed. */
    const int started = launcher_input_report_start("", &model, NULL, NULL, 1000);
    printf("started %d active %d\n", started, launcher_input_report_active());
    return started || launcher_input_report_active();
}
