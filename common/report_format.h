/*
 * The report format's constants, in one place for the recorder that writes
 * reports and the programs that read them. Plain C, so that nothing on the
 * recorder's event path pays for it.
 */
#ifndef INPUT_REPORT_FORMAT_H
#define INPUT_REPORT_FORMAT_H

/* The "schema" of the header line. */
#define INPUT_REPORT_SCHEMA "talvex-input-report/1"

/* The recording window is kept within these, in milliseconds. */
#define INPUT_REPORT_MIN_WINDOW_MS 100U
#define INPUT_REPORT_MAX_WINDOW_MS 30000U

/* Event lines per report; later events are only counted as dropped. */
#define INPUT_REPORT_MAX_EVENTS 4096U

/* How late the complete line's time may be past the window: a recording is
 * finished at the caller's first tick after its window, or by a stop, and a
 * busy machine or a stalled loop makes that tick late. The recorder writes a
 * later finish as this much past the window, and a reader takes a later
 * time for damage. */
#define INPUT_REPORT_FINISH_SLACK_MS 60000U

/* Joysticks of the start snapshot the recorder holds open until the finish,
 * the first it could open; SDL sends events only for open joysticks. */
#define INPUT_REPORT_MAX_HELD_JOYSTICKS 64

#endif /* INPUT_REPORT_FORMAT_H */
