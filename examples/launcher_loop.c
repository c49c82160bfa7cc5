/*
 * How a launcher embeds the recorder: it owns its input model, starts a
 * recording with its own configuration and key-bindings paths, and runs the
 * recording from the loop that pumps SDL events, passing the model anew on
 * every call. Here the player rebinds a slot during the recording, and the
 * launcher may stop the recording early, as when the player closes a dialog.
 *
 *   launcher_loop REPORT_PATH [WINDOW_MS [STOP_AFTER_MS]]
 */
#include <launcher_input_report.h>

#include <SDL3/SDL.h>

#include <stdio.h>
#include <stdlib.h>

/* The launcher's own record; the recorder reads it only during each call. */
static launcher_input_model model;

static void assign_defaults(void)
{
    static const char *const actions[] = {"Up", "Down", "Left", "Right", "Jump", "Fire"};
    for (int p = 0; p < LAUNCHER_INPUT_PLAYERS; ++p) {
        model.source[p] = -1; /* unassigned until a device is chosen */
        for (int s = 0; s < LAUNCHER_INPUT_SLOTS; ++s) {
            const char *action = actions[s % 6];
            SDL_snprintf(model.keyboard[p][s], sizeof model.keyboard[p][s], "%s", action);
            SDL_snprintf(model.gamepad[p][s], sizeof model.gamepad[p][s], "Button %d", s);
            model.key_value[p][s] = 'a' + s;
            model.pad_value[p][s] = s;
        }
    }
}

/* Player 1 takes the first joystick SDL lists, if there is one. */
static void assign_first_joystick(void)
{
    int count = 0;
    SDL_JoystickID *ids = SDL_GetJoysticks(&count);
    if (ids && count > 0) {
        model.source[0] = 1;
        model.instance[0] = ids[0];
        SDL_GUIDToString(SDL_GetJoystickGUIDForID(ids[0]), model.guid[0], sizeof model.guid[0]);
        const char *name = SDL_GetJoystickNameForID(ids[0]);
        SDL_snprintf(model.name[0], sizeof model.name[0], "%s", name ? name : "");
    }
    SDL_free(ids);
}

int main(int argc, char **argv)
{
    const char *path = argc > 1 ? argv[1] : "launcher-report.jsonl";
    const Uint32 window_ms = argc > 2 ? (Uint32)strtoul(argv[2], NULL, 10) : 3000;
    const Uint64 stop_after_ms = argc > 3 ? strtoull(argv[3], NULL, 10) : 0;

    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    assign_defaults();
    assign_first_joystick();

    if (!launcher_input_report_start(path, &model, "launcher.cfg", "keybinds.cfg", window_ms)) {
        fprintf(stderr, "Cannot create input report: %s\n", path);
        SDL_Quit();
        return 1;
    }
    const Uint64 begun = SDL_GetTicks();
    while (launcher_input_report_active()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            /* The launcher's own event handling goes here. */
        }
        const Uint64 elapsed = SDL_GetTicks() - begun;
        if (elapsed >= 50 && model.pad_value[0][4] == 4) {
            /* The player rebinds Jump while the recording runs. */
            SDL_snprintf(model.gamepad[0][4], sizeof model.gamepad[0][4], "Right Shoulder");
            model.pad_value[0][4] = 10;
        }
        if (stop_after_ms && elapsed >= stop_after_ms) {
            launcher_input_report_stop(&model);
        } else {
            launcher_input_report_tick(&model);
        }
        SDL_Delay(5);
    }
    const int written = launcher_input_report_written();
    if (!written) {
        fprintf(stderr, "Cannot write input report: %s\n", path);
    }
    SDL_Quit();
    return written ? 0 : 1;
}
