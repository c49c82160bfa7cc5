/*
 * input_report_replay: plays a recorded input report back through SDL's
 * virtual joysticks, inside any SDL program, on any platform.
 *
 * Opening a report attaches one virtual joystick per device of its start
 * snapshot, with the recorded name, vendor and product ids, numbers of axes,
 * buttons and hats, present values, and gamepad mapping. Ticks then replay
 * every recorded event in order once its time has come, counted from the
 * first tick, each as a change of its own, never merged with another; a
 * device that came during the recording is attached before its first event,
 * one that went is detached after its last. The program sees the joysticks as
 * it would see the user's.
 *
 * Threads: call every function from the thread that pumps SDL events, after
 * SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD). One replay at a time.
 *
 * Usable from C and C++.
 */
#ifndef INPUT_REPORT_REPLAY_H
#define INPUT_REPORT_REPLAY_H

#include <stdint.h>

#if defined(_WIN32) && defined(INPUT_REPORT_REPLAY_SHARED)
#ifdef INPUT_REPORT_REPLAY_BUILDING
#define INPUT_REPORT_REPLAY_API __declspec(dllexport)
#else
#define INPUT_REPORT_REPLAY_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define INPUT_REPORT_REPLAY_API __attribute__((visibility("default")))
#else
#define INPUT_REPORT_REPLAY_API
#endif

/*
 * The most devices a replay attaches, and the most axes, buttons and hats of
 * each kind one of them may have; a report past either is refused. SDL
 * looks a virtual joystick up by walking the list of them, on every call
 * about one, so the time to attach and open them grows faster than the
 * square of their number: 128 take a fifth of a second, 256 about two
 * seconds, 512 half a minute. A virtual joystick counts its controls of each
 * kind in 8 bits.
 */
#define INPUT_REPORT_REPLAY_MAX_DEVICES 128
#define INPUT_REPORT_REPLAY_MAX_CONTROLS 255

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Read a report and attach the joysticks of its start snapshot.
 *
 * \param path the report file, UTF-8 on every platform.
 * \returns 1 when the replay is ready: the report is valid, or unfinished
 *          and replayed as far as it goes. input_report_replay_problem()
 *          then says what the report lacks and what of it cannot be
 *          replayed. 0 when a replay is open already, the report cannot be
 *          read or is invalid, it holds more devices or controls than the
 *          limits above, or SDL refuses a virtual joystick;
 *          input_report_replay_problem() says which, and nothing stays
 *          attached.
 */
INPUT_REPORT_REPLAY_API int input_report_replay_open(const char *path);

/*
 * What there is to know about the replay, "" when nothing:
 * - after a refused open, why;
 * - after an open, what an unfinished report lacks and what the replay
 *   cannot reproduce: events it does not replay (past the recording's event
 *   limit, of a device neither snapshot lists, of a control the device does
 *   not have, repeating the value their control has), gamepad mappings SDL
 *   refuses (the device is then a joystick without one), and values of the
 *   end snapshot that no recorded event leads to, which it sets as the
 *   window ends;
 * - a tick that cannot attach a device, or whose mapping SDL refuses, adds
 *   that; a device not attached has its events not replayed.
 *
 * Texts from the report and from SDL show their control characters as
 * escapes ("\x1b"), so the problem is safe to print.
 *
 * \returns never NULL; do not free. Valid until the next call of a function
 *          of this header.
 */
INPUT_REPORT_REPLAY_API const char *input_report_replay_problem(void);

/*
 * Replay everything whose time has come. The first tick starts the replay's
 * clock.
 *
 * Each recorded event is a change of its own: where SDL would merge it with
 * a change it has not sent yet (SDL keeps only the last value of a control
 * until its next update), or send it before one, the tick lets SDL update
 * its joysticks first (SDL_UpdateJoysticks()), and once more before it
 * returns. So when the tick returns, every event due is in SDL's event
 * queue, in the recorded order, at most one tick after its time. A device
 * only the end snapshot lists is attached right before its first event,
 * with every control at 0; a device the end snapshot lacks is detached right
 * after its last.
 *
 * The first tick at or after the end of the window attaches and detaches
 * the devices that came or went without an event, and sets the end
 * snapshot's values that no event led to. These are the recording's end
 * state, not events: SDL applies them at its next update, and they reach
 * the event queue then.
 *
 * \returns 1 until the end of the window has been replayed; 0 from then on,
 *          and when no replay is open.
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
