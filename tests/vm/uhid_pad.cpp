// A DualShock 4 or a DualSense, emulated through the kernel's uhid, for
// SDL's HIDAPI drivers to take as the real pad.
//
// Usage: uhid_pad KIND [SCRIPT]
//   KIND    dualshock4-usb, dualsense-usb or dualsense-bluetooth
//   SCRIPT  lines of a pad's script (pad_script.h): the state the pad holds
//           when it is plugged in
// Plugs the pad in and prints "ready" once the kernel has taken it; then
// each line read from standard input changes the state, and a change goes
// out at once in a report of its own; the end of the input unplugs the pad.
//
// Like a real pad, it reports only while a driver or hidraw has it open: the
// first report comes at the open, then one every 16 ms (a real pad sends one
// every 4 ms; fewer keep the kernel's queue of 64 reports a second long on a
// slow guest, so none is lost before SDL reads it).
#include "pad_script.h"
#include "playstation_pad.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/uhid.h>
#include <poll.h>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr long report_interval_ns = 16'000'000;

bool write_event(int uhid, const uhid_event &event)
{
    ssize_t written;
    do {
        written = write(uhid, &event, sizeof event);
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(sizeof event)) {
        std::fprintf(stderr, "uhid_pad: writing to /dev/uhid: %s\n",
                     written < 0 ? std::strerror(errno) : "short write");
        return false;
    }
    return true;
}

bool create(int uhid, PadKind kind)
{
    const PadIdentity identity = pad_identity(kind);
    uhid_event event{};
    event.type = UHID_CREATE2;
    auto &create = event.u.create2;
    std::snprintf(reinterpret_cast<char *>(create.name), sizeof create.name, "%s", identity.name);
    if (identity.bus == BUS_BLUETOOTH) {
        // Over Bluetooth the kernel names the adapter as phys and the pad's
        // address as uniq, where SDL reads a pad's serial.
        const std::uint8_t *a = pad_address;
        std::snprintf(reinterpret_cast<char *>(create.phys), sizeof create.phys,
                      "00:1a:7d:da:71:13");
        std::snprintf(reinterpret_cast<char *>(create.uniq), sizeof create.uniq,
                      "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
    } else {
        std::snprintf(reinterpret_cast<char *>(create.phys), sizeof create.phys,
                      "usb-0000:00:14.0-2/input3");
    }
    create.rd_size = static_cast<std::uint16_t>(identity.descriptor.size());
    std::memcpy(create.rd_data, identity.descriptor.data(), identity.descriptor.size());
    create.bus = identity.bus;
    create.vendor = identity.vendor;
    create.product = identity.product;
    create.version = 0x0100;
    return write_event(uhid, event);
}

bool send_report(int uhid, PlaystationPad &pad, const PadState &state)
{
    const auto report = pad.input_report(state);
    uhid_event event{};
    event.type = UHID_INPUT2;
    event.u.input2.size = static_cast<std::uint16_t>(report.size());
    std::memcpy(event.u.input2.data, report.data(), report.size());
    return write_event(uhid, event);
}

bool answer_get_report(int uhid, PlaystationPad &pad, const uhid_get_report_req &request)
{
    uhid_event event{};
    event.type = UHID_GET_REPORT_REPLY;
    event.u.get_report_reply.id = request.id;
    const auto report =
        request.rtype == UHID_FEATURE_REPORT ? pad.feature_report(request.rnum) : std::nullopt;
    if (report) {
        event.u.get_report_reply.size = static_cast<std::uint16_t>(report->size());
        std::memcpy(event.u.get_report_reply.data, report->data(), report->size());
    } else {
        event.u.get_report_reply.err = EIO;
    }
    return write_event(uhid, event);
}

bool set_timer(int timer, bool on)
{
    itimerspec period{};
    if (on) {
        period.it_interval.tv_nsec = report_interval_ns;
        period.it_value.tv_nsec = report_interval_ns;
    }
    return timerfd_settime(timer, 0, &period, nullptr) == 0;
}

bool read_state(const char *path, PadState &state)
{
    std::ifstream script(path);
    if (!script) {
        std::fprintf(stderr, "uhid_pad: cannot read %s\n", path);
        return false;
    }
    std::string line, error;
    for (int number = 1; std::getline(script, line); ++number) {
        if (apply_script_line(line, state, error) == ScriptLine::bad) {
            std::fprintf(stderr, "uhid_pad: %s:%d: %s\n", path, number, error.c_str());
            return false;
        }
    }
    return true;
}

// Lines of standard input, as they come, without holding up the device.
class InputLines {
  public:
    // Takes what can be read; false at the end of the input.
    bool read_more()
    {
        char chunk[4096];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0) {
            return errno == EINTR;
        }
        pending_.append(chunk, static_cast<std::size_t>(got));
        return got > 0;
    }
    bool next(std::string &line)
    {
        const auto end = pending_.find('\n');
        if (end == std::string::npos) {
            return false;
        }
        line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return true;
    }

  private:
    std::string pending_;
};

int run(int uhid, int timer, PadKind kind, PadState state)
{
    PlaystationPad pad(kind);
    if (!create(uhid, kind)) {
        return 1;
    }
    InputLines input;
    bool opened = false, ready = false, input_open = true;
    while (input_open) {
        pollfd fds[3] = {{uhid, POLLIN, 0}, {timer, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Standard input waits until the kernel has taken the pad.
        if (poll(fds, ready ? 3 : 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("uhid_pad: poll");
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            uhid_event event{};
            if (read(uhid, &event, sizeof event) <= 0) {
                std::perror("uhid_pad: reading /dev/uhid");
                return 1;
            }
            switch (event.type) {
            case UHID_START:
                if (!ready) {
                    ready = true;
                    std::printf("ready\n");
                    std::fflush(stdout);
                }
                break;
            case UHID_OPEN:
                opened = true;
                if (!set_timer(timer, true) || !send_report(uhid, pad, state)) {
                    return 1;
                }
                break;
            case UHID_CLOSE:
                opened = false;
                if (!set_timer(timer, false)) {
                    return 1;
                }
                break;
            case UHID_GET_REPORT:
                if (!answer_get_report(uhid, pad, event.u.get_report)) {
                    return 1;
                }
                break;
            case UHID_SET_REPORT: {
                uhid_event reply{};
                reply.type = UHID_SET_REPORT_REPLY;
                reply.u.set_report_reply.id = event.u.set_report.id;
                if (!write_event(uhid, reply)) {
                    return 1;
                }
                break;
            }
            default: // output reports (rumble, lights) and stops change nothing here
                break;
            }
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t expirations = 0;
            if (read(timer, &expirations, sizeof expirations) > 0 && opened &&
                !send_report(uhid, pad, state)) {
                return 1;
            }
        }
        if (ready && (fds[2].revents & (POLLIN | POLLHUP))) {
            input_open = input.read_more();
            std::string line, error;
            while (input.next(line)) {
                const ScriptLine result = apply_script_line(line, state, error);
                if (result == ScriptLine::bad) {
                    std::fprintf(stderr, "uhid_pad: %s\n", error.c_str());
                    return 1;
                }
                if (result == ScriptLine::change && opened && !send_report(uhid, pad, state)) {
                    return 1;
                }
            }
        }
    }
    uhid_event destroy{};
    destroy.type = UHID_DESTROY;
    return write_event(uhid, destroy) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const auto kind = argc >= 2 ? pad_kind_from_name(argv[1]) : std::nullopt;
    if (!kind || argc > 3) {
        std::fprintf(stderr, "usage: uhid_pad dualshock4-usb|dualsense-usb|dualsense-bluetooth "
                             "[SCRIPT]\n");
        return 2;
    }
    PadState state;
    if (argc == 3 && !read_state(argv[2], state)) {
        return 2;
    }
    const int uhid = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (uhid < 0) {
        std::perror("uhid_pad: /dev/uhid");
        return 1;
    }
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer < 0) {
        std::perror("uhid_pad: timerfd_create");
        close(uhid);
        return 1;
    }
    const int status = run(uhid, timer, *kind, state);
    close(timer);
    close(uhid);
    return status;
}
