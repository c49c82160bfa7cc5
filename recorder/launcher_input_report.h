/*
 * launcher_input_report: records what SDL sees of the attached joysticks
 * and gamepads into a JSON Lines report, for a bounded window.
 *
 * One recording at a time per process. The caller starts a recording,
 * calls launcher_input_report_tick() from the loop that pumps SDL events,
 * and may stop it early; the report is finished by the first tick after the
 * window or by a stop.
 *
 * Threads: every function here is called from one thread, the one that
 * pumps SDL events. SDL may deliver joystick events to the recorder on
 * whichever thread queues them; the recorder serialises those writes itself.
 *
 * SDL's lifetime: shut SDL down only after the finish. If SDL is shut down
 * while a report is open (SDL_Quit(), even when SDL_Init() follows), SDL
 * drops the recorder's event watch and closes its joysticks, so nothing
 * more is recorded; the next tick or stop still finishes the report, with
 * an end snapshot that lists no joystick and, as the finish's time, the
 * latest the recorder read before SDL went down (SDL's clock starts again
 * from 0). A caller that never ticks nor stops leaves the report without
 * its complete line.
 *
 * Usable from C and C++.
 */
#ifndef LAUNCHER_INPUT_REPORT_H
#define LAUNCHER_INPUT_REPORT_H

#include <stdint.h>

#if defined(_WIN32) && defined(LAUNCHER_INPUT_REPORT_SHARED)
#ifdef LAUNCHER_INPUT_REPORT_BUILDING
#define LAUNCHER_INPUT_REPORT_API __declspec(dllexport)
#else
#define LAUNCHER_INPUT_REPORT_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define LAUNCHER_INPUT_REPORT_API __attribute__((visibility("default")))
#else
#define LAUNCHER_INPUT_REPORT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Players a launcher assigns devices to, and binding slots per player. */
#define LAUNCHER_INPUT_PLAYERS 8
#define LAUNCHER_INPUT_SLOTS 24

/*
 * A launcher's player assignments and bindings, as far as the report shows
 * them. Every text is zero-terminated inside its buffer; the recorder does
 * not read past the buffer even when the terminator is missing.
 */
typedef struct launcher_input_model {
    int32_t source[LAUNCHER_INPUT_PLAYERS]; /* the player's input source code */
    char guid[LAUNCHER_INPUT_PLAYERS][40];  /* GUID text of the assigned device */
    int32_t key_value[LAUNCHER_INPUT_PLAYERS][LAUNCHER_INPUT_SLOTS];
    int32_t pad_value[LAUNCHER_INPUT_PLAYERS][LAUNCHER_INPUT_SLOTS];
    uint32_t instance[LAUNCHER_INPUT_PLAYERS]; /* SDL_JoystickID of the assigned device */
    char name[LAUNCHER_INPUT_PLAYERS][64];     /* name of the assigned device */
    char keyboard[LAUNCHER_INPUT_PLAYERS][LAUNCHER_INPUT_SLOTS][32]; /* display text */
    char gamepad[LAUNCHER_INPUT_PLAYERS][LAUNCHER_INPUT_SLOTS][32];  /* display text */
} launcher_input_model;

/*
 * Start a recording into a new report file.
 *
 * SDL must be initialised with SDL_INIT_JOYSTICK and SDL_INIT_GAMEPAD.
 * Creates or truncates the file at `path`, writes the header, the attached
 * joysticks and the model's assignments, flushes them, and from then on
 * records every joystick axis, hat and button event SDL queues. Joysticks
 * attached now are opened and held open until the finish, the first 64 that
 * open, so that SDL reports their events; the input of any past those 64 is
 * recorded only while the caller holds them open itself, and joysticks
 * attached later are listed at the finish but not recorded. Before their
 * values are written, SDL reads the devices once (SDL_UpdateJoysticks());
 * the events that queues are the caller's, not the report's. A pad on one
 * of SDL's HIDAPI drivers has no state until its first input report after
 * the open, so while one still reads all zero the start lets SDL read again,
 * for at most 250 ms (and at least 25 reads, on a machine too busy to run
 * the pad's driver in that time): the call can take that long. The finish
 * does the same for its snapshot. SDL's joystick lock (SDL_LockJoysticks())
 * is held from the joysticks' snapshot until the recording begins, so an
 * event another thread sends meanwhile is either in the snapshot's values
 * or recorded, and a thread of the caller's that holds the lock waits.
 *
 * \param path          the report file, UTF-8 on every platform (Windows
 *                      opens it as UTF-16; a path that is not valid UTF-8
 *                      is refused).
 * \param model         the launcher's assignments, or NULL; read only during
 *                      this call, no pointer to it is kept.
 * \param config_path   the launcher's configuration path to record, or NULL.
 * \param keybinds_path the launcher's key-bindings path to record, or NULL.
 * \param duration_ms   the window, clamped to 100 to 30000 milliseconds.
 * \returns 1 when the recording started; 0 when a recording is already
 *          running, `path` is NULL, empty or not UTF-8 on Windows, the file
 *          cannot be created, or SDL cannot register the recorder's event
 *          watch (out of memory; the file, created or truncated by then, is
 *          removed). On 0 no new recording has started: one already running
 *          carries on untouched, and but for that removed file nothing has
 *          changed.
 */
LAUNCHER_INPUT_REPORT_API int launcher_input_report_start(const char *path,
                                                          const launcher_input_model *model,
                                                          const char *config_path,
                                                          const char *keybinds_path,
                                                          uint32_t duration_ms);

/* \returns 1 while a report is open (started and not yet finished), else 0. */
LAUNCHER_INPUT_REPORT_API int launcher_input_report_active(void);

/*
 * Finish the report if its window has passed; otherwise do nothing.
 *
 * Call it on every pass of the loop that pumps SDL events. The finish writes
 * the model's assignments, the attached joysticks and the closing line,
 * closes the file and the joysticks held since the start. The closing line's
 * time is when the finish came, and a finish more than 60 seconds past the
 * window (a loop that stalled) is written as 60 seconds past it.
 *
 * \param model the launcher's assignments now, or NULL; read only during
 *              this call.
 */
LAUNCHER_INPUT_REPORT_API void launcher_input_report_tick(const launcher_input_model *model);

/*
 * Finish the report now, as a tick after the window would. Does nothing when
 * no report is open.
 *
 * \param model the launcher's assignments now, or NULL; read only during
 *              this call.
 */
LAUNCHER_INPUT_REPORT_API void launcher_input_report_stop(const launcher_input_model *model);

/*
 * \returns 1 when the most recently finished report was written in full:
 *          every write, the flush and the close of the file succeeded.
 *          0 when one failed (a full disk, an I/O error), and before any
 *          report has finished. A recording that hits a write failure keeps
 *          running to its finish; this is where the caller learns of it.
 */
LAUNCHER_INPUT_REPORT_API int launcher_input_report_written(void);

#ifdef __cplusplus
}
#endif

#endif /* LAUNCHER_INPUT_REPORT_H */
