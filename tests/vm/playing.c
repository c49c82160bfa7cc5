/* Answers whether a recording has begun or ended by searching its report for fixed text, and ends
   the process when something goes wrong. Each query reopens the report and reads from the top, so
   no position is kept between calls. Both waits run one loop with a different query, and errors
   exit through fail() instead of returning a code. */
#define _POSIX_C_SOURCE 200809L

#include "playing.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const char begin_line[] = "\"phase\":\"begin\"";
static const char complete_line[] = "\"kind\":\"complete\"";

void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "%s: ", emulator_name);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(1);
}

void say_ready(const char *ready, int plugged)
{
    FILE *file = fopen(ready, "w");
    /* fclose is checked too, since buffered text may only meet a write error when it is flushed
       there. */
    if (!file || fprintf(file, "%d\n", plugged) < 0 || fclose(file) != 0) {
        fail("%s: %s", ready, strerror(errno));
    }
}

/* Whether a line of `path` holds `text`, however long the line. */
static int file_holds(const char *path, const char *text)
{
    FILE *file = fopen(path, "r");
    if (!file) {
        return 0;
    }
    char *line = NULL;
    size_t size = 0;
    int found = 0;
    /* getline reuses and grows one buffer, so a single free after the loop is enough. */
    while (!found && getline(&line, &size, file) >= 0) {
        found = strstr(line, text) != NULL;
    }
    free(line);
    fclose(file);
    return found;
}

int recording_started(const char *report)
{
    return file_holds(report, begin_line);
}

int recording_complete(const char *report)
{
    return file_holds(report, complete_line);
}

void fail_if_complete(const char *report)
{
    if (recording_complete(report)) {
        fail("%s: the recording ended before the script: give it a longer window", report);
    }
}

void count_change(int *changes, const char *device)
{
    /* Counts before comparing: the 30th change passes, the 31st fails. */
    if (++*changes > max_changes_per_device) {
        fail("%s changes more than %d times", device, max_changes_per_device);
    }
}

static double seconds_now(void)
{
    struct timespec now;
    /* The monotonic clock keeps the limit unaffected by changes to the system's date. */
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void wait_for(const char *report, int (*done)(const char *), const char *what,
                     void (*meanwhile)(void *), void *context)
{
    const double give_up = seconds_now() + guard_s;
    /* The report is checked before the time, so text already there returns without calling
       `meanwhile`. */
    while (!done(report)) {
        if (seconds_now() >= give_up) {
            fail("%s: no %s after %d s", report, what, guard_s);
        }
        meanwhile(context);
    }
}

void wait_for_start(const char *report, void (*meanwhile)(void *), void *context)
{
    wait_for(report, recording_started, "start of the recording", meanwhile, context);
}

void wait_for_end(const char *report, void (*meanwhile)(void *), void *context)
{
    wait_for(report, recording_complete, "end of the recording", meanwhile, context);
}
