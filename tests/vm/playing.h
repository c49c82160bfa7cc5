/* How the VM tests' emulators play a script of input (input_script.h) against
 * a recording: the limits and the pace they keep, and the report's lines they
 * wait for. uinput_devices and uhid_devices both follow it, so that a script
 * plays the same on either.
 *
 * An emulator writes READY, then waits for the report to show that the
 * recording has started, plays each step after the start `pace_ms` apart,
 * and holds its devices until the report is complete. */
#ifndef PLAYING_H
#define PLAYING_H

#ifdef __cplusplus
extern "C" {
#endif

/* The changes one device may take after the start: each is one report, or
 * two evdev events (the value, then the frame's end), and the kernel keeps
 * 64 for a reader, with a HID pad's steady reports between them; so
 * however late SDL reads, none is dropped. */
enum { max_changes_per_device = 30 };

/* Between two steps after the start: time for SDL to read them in separate
 * updates where it can; the order holds however long a pass takes. */
enum { pace_ms = 25 };

/* How often the report is read for the start and the end of the
 * recording. */
enum { report_poll_ms = 20 };

/* The longest wait for the kernel, or for the recording to start or end: a
 * guard against a hang, never a deadline a busy machine should meet. */
enum { guard_s = 900 };

/* The emulator's name, which starts each of its messages. */
extern const char emulator_name[];

/* Says what went wrong, after the emulator's name, and exits with 1. */
__attribute__((noreturn, format(printf, 1, 2))) void fail(const char *format, ...);

/* Writes READY with the number of devices plugged in, in one write. */
void say_ready(const char *ready, int plugged);

/* Whether REPORT shows the recording started, or complete; a report not
 * there yet shows neither. */
int recording_started(const char *report);
int recording_complete(const char *report);

/* Fails when the recording ended before the script: the window was too
 * short for it. */
void fail_if_complete(const char *report);

/* Counts a change of `device` after the start in `changes`, and fails past
 * max_changes_per_device. */
void count_change(int *changes, const char *device);

/* Calls `meanwhile` (which spends about report_poll_ms: sleeps, or serves
 * the devices) until REPORT shows the recording started, or complete; fails
 * after guard_s. */
void wait_for_start(const char *report, void (*meanwhile)(void *context), void *context);
void wait_for_end(const char *report, void (*meanwhile)(void *context), void *context);

#ifdef __cplusplus
}
#endif

#endif
