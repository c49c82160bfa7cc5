/*
 * input_report_replay: plays a recorded input report back through SDL's
 * virtual joysticks, inside any SDL program, on any platform.
 *
 * Opening a report attaches one virtual joystick per device of its start
 * snapshot, with the recorded name, vendor and product ids, numbers of axes,
 * buttons and hats, present values, and gamepad mapping. Ticks then apply
 * each recorded event once its time has come, counted from the first tick.
 * The program sees the joysticks as it would see the user's.
 *
 * Threads: call every function from the thread that pumps SDL events, after
 * SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD). One replay at a time.
 *
 * Usable from C and C++.
 */
#ifndef INPUT_REPORT_REPLAY_H
#define INPUT_REPORT_REPLAY_H

#include <stdint.h>

#if defined(__GNUC__)
#define INPUT_REPORT_REPLAY_API __attribute__((visibility("default")))
#else
#define INPUT_REPORT_REPLAY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Read a report and attach its joysticks.
 *
 * \param path the report file.
 * \returns 1 when the replay is ready: the report is valid, or unfinished
 *          and replayed as far as it goes (input_report_replay_problem()
 *          then says what is missing). 0 when a replay is open already, the
 *          report cannot be read or is invalid, or SDL refuses a virtual
 *          joystick; input_report_replay_problem() says which, and nothing
 *          stays attached.
 */
INPUT_REPORT_REPLAY_API int input_report_replay_open(const char *path);

/*
 * Why the last open was refused, or what an unfinished report lacks; "" when
 * there is nothing to say. Never NULL, do not free; valid until the next
 * open.
 */
INPUT_REPORT_REPLAY_API const char *input_report_replay_problem(void);

/*
 * Apply every recorded event whose time has come. The first tick starts the
 * replay's clock. SDL turns the changes into events when it next updates its
 * joysticks (SDL_PollEvent, SDL_UpdateJoysticks).
 *
 * \returns 1 while recorded events remain, 0 when all have been applied or
 *          no replay is open.
 */
INPUT_REPORT_REPLAY_API int input_report_replay_tick(void);

/* \returns the recorded window in milliseconds, 0 when no replay is open. */
INPUT_REPORT_REPLAY_API uint32_t input_report_replay_window_ms(void);

/* Detach the replay's joysticks and forget the report. Does nothing when no
 * replay is open. */
INPUT_REPORT_REPLAY_API void input_report_replay_close(void);

#ifdef __cplusplus
}
#endif

#endif /* INPUT_REPORT_REPLAY_H */
