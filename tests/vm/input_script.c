/*
 * Turns a script's text into an array of steps and refuses the whole script at its first bad line.
 * script_read() passes each line to parse_line(), whose `started` flag decides which forms the
 * line may take, then checks with script_kind() that a changed or unplugged device has a plug
 * among the steps kept so far. After a success the caller owns the array and gives it back through
 * script_free(); after a failure it is already freed.
 */
#include "input_script.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The position in `names` is the enum's value, so the two must keep one order: "hat" is found at
   2, script_hat. `control` is left as it was when no name fits. */
static int parse_control(const char *word, enum script_control *control)
{
    static const char *const names[] = {"button", "axis", "hat"};
    for (int i = 0; i < 3; ++i) {
        if (strcmp(word, names[i]) == 0) {
            *control = (enum script_control)i;
            return 1;
        }
    }
    return 0;
}

/* One line into `step`: 1 for a step, 0 for a blank or comment line, -1 for
 * a line that is not a step. `started` says whether `start` has been read. */
static int parse_line(char *line, int *started, struct script_step *step, const char **why)
{
    char *hash = strchr(line, '#');
    if (hash) {
        *hash = '\0';
    }
    char words[5][32];
    char rest;
    /* The widths of 31 leave room for the terminator in each 32-byte word, which also makes the
       strcpy() calls below fit. `rest` catches the start of a sixth word: n is then 6, which no
       form accepts. */
    int n = sscanf(line, "%31s %31s %31s %31s %31s %c", words[0], words[1], words[2], words[3],
                   words[4], &rest);
    if (n <= 0) {
        return 0;
    }
    memset(step, 0, sizeof *step);
    step->before_start = !*started;
    const char *verb = words[0];
    char *end;
    if (strcmp(verb, "start") == 0 && n == 1) {
        *why = *started ? "a second start" : NULL;
        *started = 1;
        return *why ? -1 : 0;
    }
    if ((strcmp(verb, "device") == 0 && n == 3 && !*started) ||
        (strcmp(verb, "plug") == 0 && n == 3 && *started)) {
        step->op = script_plug;
        strcpy(step->device, words[1]);
        strcpy(step->kind, words[2]);
        return 1;
    }
    if (strcmp(verb, "unplug") == 0 && n == 2 && *started) {
        step->op = script_unplug;
        strcpy(step->device, words[1]);
        return 1;
    }
    const int set = strcmp(verb, "set") == 0;
    if ((set && n == 5 && !*started) || (!set && n == 4 && *started)) {
        /* Skips the word `set`, so both forms share the code below: `set pad axis 0 100` and `pad
           axis 0 100` each have the device at change[0] and the value at change[3]. */
        char(*change)[32] = words + set;
        step->op = script_change;
        strcpy(step->device, change[0]);
        if (!parse_control(change[1], &step->control)) {
            *why = "the control is not button, axis or hat";
            return -1;
        }
        step->index = (int)strtol(change[2], &end, 10);
        /* A word without digits leaves `end` at its start and 12x leaves it at the x, so *end is
           zero only after a whole number. */
        if (*end || step->index < 0) {
            *why = "the index is not a number from 0";
            return -1;
        }
        long value = strtol(change[3], &end, 10);
        if (*end || value < -32768 || value > 32767) {
            *why = "the value is not a number from -32768 to 32767";
            return -1;
        }
        step->value = (int)value;
        return 1;
    }
    *why = *started ? "not a change, plug or unplug (after start)"
                    : "not a device or set line (before start)";
    return -1;
}

int script_read(const char *path, struct script *out, char *problem, int problem_size)
{
    memset(out, 0, sizeof *out);
    FILE *file = fopen(path, "r");
    if (!file) {
        snprintf(problem, (size_t)problem_size, "%s: cannot open", path);
        return 0;
    }
    char line[256];
    int number = 0, started = 0, capacity = 0, ok = 1;
    while (ok && fgets(line, sizeof line, file)) {
        ++number;
        struct script_step step;
        const char *why = NULL;
        const int parsed = parse_line(line, &started, &step, &why);
        if (parsed < 0) {
            snprintf(problem, (size_t)problem_size, "%s:%d: %s", path, number, why);
            ok = 0;
        } else if (parsed > 0 && step.op != script_plug && !script_kind(out, step.device)) {
            snprintf(problem, (size_t)problem_size, "%s:%d: no device %s plugged before", path,
                     number, step.device);
            ok = 0;
        } else if (parsed > 0) {
            if (out->count == capacity) {
                capacity = capacity ? 2 * capacity : 32;
                /* Kept apart from out->steps, because a failed realloc() leaves the old block
                   allocated and script_free() below still has to free it. */
                struct script_step *grown = realloc(out->steps, (size_t)capacity * sizeof step);
                if (!grown) {
                    snprintf(problem, (size_t)problem_size, "out of memory");
                    ok = 0;
                    break;
                }
                out->steps = grown;
            }
            out->steps[out->count++] = step;
        }
    }
    if (ok && ferror(file)) {
        snprintf(problem, (size_t)problem_size, "%s: cannot read", path);
        ok = 0;
    }
    if (ok && !started) {
        snprintf(problem, (size_t)problem_size, "%s: no start line", path);
        ok = 0;
    }
    fclose(file);
    if (!ok) {
        script_free(out);
    }
    return ok;
}

void script_free(struct script *script)
{
    free(script->steps);
    script->steps = NULL;
    script->count = 0;
}

/* Searches from the first step, so a name plugged twice gives the kind of its first plug. The
   pointer is into the script's own steps and must not outlive them. */
const char *script_kind(const struct script *script, const char *device)
{
    for (int i = 0; i < script->count; ++i) {
        if (script->steps[i].op == script_plug && strcmp(script->steps[i].device, device) == 0) {
            return script->steps[i].kind;
        }
    }
    return NULL;
}
