/* uinput_devices: plays the evdev devices of a script of input
 * (input_script.h) through the kernel's uinput, for the VM tests.
 *
 *   uinput_devices SCRIPT REPORT READY
 *
 * Creates the devices the script plugs in before the recording with their
 * state set, writes their number into READY, waits for REPORT to show that
 * the recording has started, plays each change, plug and unplug in order,
 * then holds the devices until REPORT is complete (they would be unplugged
 * at exit).
 * A script with no device of the kinds this emulator knows is done at
 * once. Exit status 0 when all was played; 1 with a message otherwise. */
#define _POSIX_C_SOURCE 200809L

#include "input_script.h"
#include "playing.h"
#include "uinput_kinds.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

const char emulator_name[] = "uinput_devices";

struct device {
    char name[32];
    const struct kind *kind;
    int fd;
    int changes;
};

static void sleep_ms(int ms)
{
    struct timespec pause = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

static void emit(int fd, int type, int code, int value)
{
    struct input_event event;
    memset(&event, 0, sizeof event);
    event.type = (unsigned short)type;
    event.code = (unsigned short)code;
    event.value = value;
    if (write(fd, &event, sizeof event) != (ssize_t)sizeof event) {
        fail("writing an event: %s", strerror(errno));
    }
}

static void ioctl_or_fail(int fd, unsigned long request, long argument, const char *what)
{
    if (ioctl(fd, request, argument) < 0) {
        fail("%s: %s", what, strerror(errno));
    }
}

/* SDL's units to the axis's: the nearest step of its range. */
static int device_value(const struct axis *axis, int value)
{
    const double span = (double)axis->maximum - axis->minimum;
    return axis->minimum + (int)((value + 32768.0) * span / 65535.0 + 0.5);
}

static void plug(struct device *device)
{
    const struct kind *kind = device->kind;
    device->fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (device->fd < 0) {
        fail("/dev/uinput: %s", strerror(errno));
    }
    ioctl_or_fail(device->fd, UI_SET_EVBIT, EV_KEY, "UI_SET_EVBIT");
    ioctl_or_fail(device->fd, UI_SET_EVBIT, EV_ABS, "UI_SET_EVBIT");
    for (int i = 0; i < kind->button_count; ++i) {
        ioctl_or_fail(device->fd, UI_SET_KEYBIT, kind->buttons[i], "UI_SET_KEYBIT");
    }
    struct uinput_abs_setup abs;
    for (int i = 0; i < kind->axis_count + 2 * kind->hats; ++i) {
        memset(&abs, 0, sizeof abs);
        if (i < kind->axis_count) {
            const struct axis *axis = &kind->axes[i];
            abs.code = (unsigned short)axis->code;
            abs.absinfo.minimum = axis->minimum;
            abs.absinfo.maximum = axis->maximum;
            abs.absinfo.value = axis->rest;
            abs.absinfo.fuzz = axis->fuzz;
        } else {
            abs.code = (unsigned short)(ABS_HAT0X + i - kind->axis_count);
            abs.absinfo.minimum = -1;
            abs.absinfo.maximum = 1;
        }
        ioctl_or_fail(device->fd, UI_SET_ABSBIT, abs.code, "UI_SET_ABSBIT");
        ioctl_or_fail(device->fd, UI_ABS_SETUP, (long)&abs, "UI_ABS_SETUP");
    }
    struct uinput_setup setup;
    memset(&setup, 0, sizeof setup);
    setup.id.bustype = BUS_USB;
    setup.id.vendor = kind->vendor;
    setup.id.product = kind->product;
    setup.id.version = kind->version;
    snprintf(setup.name, sizeof setup.name, "%s", kind->product_name);
    ioctl_or_fail(device->fd, UI_DEV_SETUP, (long)&setup, "UI_DEV_SETUP");
    ioctl_or_fail(device->fd, UI_DEV_CREATE, 0, "UI_DEV_CREATE");
}

static void unplug(struct device *device)
{
    ioctl(device->fd, UI_DEV_DESTROY);
    close(device->fd);
    device->fd = -1;
}

/* A hat's two axes from SDL's bits, and the one the change moves. */
static void change_hat(struct device *device, int index, int bits)
{
    const int x = (bits & 2) ? 1 : (bits & 8) ? -1 : 0;
    const int y = (bits & 4) ? 1 : (bits & 1) ? -1 : 0;
    emit(device->fd, EV_ABS, ABS_HAT0X + 2 * index, x);
    emit(device->fd, EV_ABS, ABS_HAT0Y + 2 * index, y);
}

static void change(struct device *device, const struct script_step *step)
{
    const struct kind *kind = device->kind;
    switch (step->control) {
    case script_button:
        if (step->index >= kind->button_count) {
            fail("%s has no button %d", device->name, step->index);
        }
        emit(device->fd, EV_KEY, kind->buttons[step->index], step->value != 0);
        break;
    case script_axis:
        if (step->index >= kind->axis_count) {
            fail("%s has no axis %d", device->name, step->index);
        }
        emit(device->fd, EV_ABS, kind->axes[step->index].code,
             device_value(&kind->axes[step->index], step->value));
        break;
    case script_hat:
        if (step->index >= kind->hats) {
            fail("%s has no hat %d", device->name, step->index);
        }
        change_hat(device, step->index, step->value);
        break;
    }
    emit(device->fd, EV_SYN, SYN_REPORT, 0);
}

static void sleep_a_poll(void *context)
{
    (void)context;
    sleep_ms(report_poll_ms);
}

/* Says how many devices are there, then waits for the recording to start
 * (REPORT, unless NULL). */
static void start(const char *ready, int plugged, const char *report)
{
    say_ready(ready, plugged);
    if (report) {
        wait_for_start(report, sleep_a_poll, NULL);
    }
}

static struct device *find_device(struct device *devices, int count, const char *name)
{
    for (int i = 0; i < count; ++i) {
        if (strcmp(devices[i].name, name) == 0 && devices[i].fd >= 0) {
            return &devices[i];
        }
    }
    return NULL;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fail("usage: uinput_devices SCRIPT REPORT READY");
    }
    struct script script;
    char problem[512];
    if (!script_read(argv[1], &script, problem, sizeof problem)) {
        fail("%s", problem);
    }
    struct device *devices = calloc((size_t)script.count, sizeof *devices);
    int count = 0;
    if (!devices) {
        fail("out of memory");
    }
    int ours = 0;
    for (int i = 0; i < script.count; ++i) {
        ours += script.steps[i].op == script_plug && find_kind(script.steps[i].kind);
    }
    int started = 0;
    for (int i = 0; i <= script.count && ours; ++i) {
        const struct script_step *step = i < script.count ? &script.steps[i] : NULL;
        if (!started && (!step || !step->before_start)) {
            int plugged = 0;
            for (int d = 0; d < count; ++d) {
                plugged += devices[d].fd >= 0;
            }
            start(argv[3], plugged, argv[2]);
            started = 1;
        }
        if (!step || !find_kind(script_kind(&script, step->device))) {
            continue; /* the end, or another emulator's device */
        }
        if (started) {
            sleep_ms(pace_ms);
            fail_if_complete(argv[2]);
        }
        struct device *device = find_device(devices, count, step->device);
        if (step->op == script_plug) {
            if (device) {
                fail("%s is plugged in already", step->device);
            }
            device = &devices[count++];
            snprintf(device->name, sizeof device->name, "%s", step->device);
            device->kind = find_kind(step->kind);
            plug(device);
        } else if (!device) {
            fail("%s is not plugged in", step->device);
        } else if (step->op == script_unplug) {
            unplug(device);
        } else {
            if (started) {
                count_change(&device->changes, device->name);
            }
            change(device, step);
        }
    }
    if (ours) {
        wait_for_end(argv[2], sleep_a_poll, NULL);
    } else {
        start(argv[3], 0, NULL); /* nothing of this emulator's to play */
    }
    for (int i = 0; i < count; ++i) {
        if (devices[i].fd >= 0) {
            unplug(&devices[i]);
        }
    }
    free(devices);
    script_free(&script);
    return 0;
}
