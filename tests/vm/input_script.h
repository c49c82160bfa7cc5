/* A script of input for the emulated devices of the VM tests: the devices,
 * their state before the recording starts, and each change after it, in
 * order. One line per step; `#` starts a comment:
 *
 *   device NAME KIND                  plugged in before the recording
 *   set NAME CONTROL INDEX VALUE      its state before the recording
 *   start                             the recording has started
 *   NAME CONTROL INDEX VALUE          one change, played after the one before
 *   plug NAME KIND                    plugged in during the recording
 *   unplug NAME                       unplugged during the recording
 *
 * CONTROL is `button`, `axis` or `hat` and INDEX the control's index as SDL
 * numbers it; VALUE is in SDL's units: a button 1 or 0, an axis -32768 to
 * 32767 (the device rounds it to its own range), a hat SDL's bits (1 up,
 * 2 right, 4 down, 8 left). A hat change moves one of its two directions
 * only, as a thumb does: each is an event of its own.
 *
 * Each emulator takes the devices of the kinds it knows and skips the
 * others, so one script can drive several emulators in one recording. */
#ifndef INPUT_SCRIPT_H
#define INPUT_SCRIPT_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

enum script_op { script_plug, script_unplug, script_change };
enum script_control { script_button, script_axis, script_hat };

struct script_step {
    enum script_op op;
    bool before_start; /* a `device` or `set` line */
    char device[32];
    char kind[32]; /* for plugs */
    enum script_control control;
    int index;
    int value;
};

struct script {
    struct script_step *steps;
    int count;
};

/* Reads the script at `path` into `out`; 1 on success, 0 with a message
 * (the line and what is wrong with it) in `problem` otherwise. */
int script_read(const char *path, struct script *out, char *problem, int problem_size);
void script_free(struct script *script);

/* The kind of the device named `device`, from its plug; NULL if none. */
const char *script_kind(const struct script *script, const char *device);

#ifdef __cplusplus
}
#endif

#endif
