// uhid_devices: plays the DualShock 4 and DualSense pads of a script of
// input (input_script.h) through the kernel's uhid, for the VM tests, as
// SDL's HIDAPI drivers see real ones.
//
//   uhid_devices SCRIPT REPORT READY
//
// Plugs in the pads the script plugs in before the recording with their
// state set, writes their number into READY once the kernel has taken them,
// waits for REPORT
// to show that the recording has started, plays each change, plug and
// unplug in order, then holds the pads until REPORT is complete. A script
// with no pad of these kinds is done at once. Exit status 0 when all was
// played; 1 with a message otherwise.
//
// A pad reports as a real one does, only while a driver or hidraw has it
// open: its first report at the open, then one at a steady pace, and each
// change in a report of its own at once. It answers the feature reports a
// driver asks for; its output reports (lights, rumble) change nothing.
//
// The pace: every 16 ms until the recording starts (a real pad: every 4 ms),
// so the start snapshot, which waits for each pad's first report after SDL
// opens it, gets one soon; then every 100 ms. The kernel keeps 64 reports
// for a reader and drops what comes past them: a script's changes (at most
// 30 a pad) and the steady reports between them fit however late SDL
// reads, short of a pass of SDL's loop that takes seconds.
#include "input_script.h"
#include "playing.h"
#include "playstation_pad.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/uhid.h>
#include <list>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" const char emulator_name[] = "uhid_devices";

namespace {

using Clock = std::chrono::steady_clock;

// A pad reports its state steadily, as a real one does: until the
// recording starts every 16 ms, so that a snapshot right after SDL opens it
// has its state (Wine's DirectInput has a pad's state only from its first
// report after the open); from then on every 100 ms, so that the kernel's
// 64 reports hold seconds of a reader's stall. (Wine 8.0's DirectInput read
// on for as long as reports waited, holding the pad's lock, and on a busy
// guest never let go of a pad reporting every 16 ms.)
constexpr auto report_interval_before_start = std::chrono::milliseconds(16);
constexpr auto report_interval_after_start = std::chrono::milliseconds(100);
// playing.h's, as the clock here counts them.
constexpr auto report_poll = std::chrono::milliseconds(report_poll_ms);
constexpr auto guard = std::chrono::seconds(guard_s);

void write_event(int fd, const uhid_event &event)
{
    ssize_t written;
    do {
        written = write(fd, &event, sizeof event);
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(sizeof event)) {
        fail("writing to /dev/uhid: %s", written < 0 ? std::strerror(errno) : "short write");
    }
}

class UhidPad {
  public:
    UhidPad(std::string name, const HidKind &kind, std::uint8_t number)
        : name_(std::move(name)), pad_(kind.layout, number)
    {
        fd_ = open("/dev/uhid", O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            fail("/dev/uhid: %s", std::strerror(errno));
        }
        create(kind);
    }
    ~UhidPad() { unplug(); }
    UhidPad(const UhidPad &) = delete;
    UhidPad &operator=(const UhidPad &) = delete;

    const std::string &name() const { return name_; }
    int fd() const { return fd_; }
    bool plugged() const { return fd_ >= 0; }
    // The kernel has taken the pad: a driver bound it and its hidraw is there.
    bool started() const { return started_; }

    void unplug()
    {
        if (fd_ >= 0) {
            uhid_event destroy{};
            destroy.type = UHID_DESTROY;
            write_event(fd_, destroy);
            close(fd_);
            fd_ = -1;
        }
    }

    void change(PadControl control, int index, int value)
    {
        if (!set_control(state_, control, index, value)) {
            fail("%s has no such control: %d %d", name_.c_str(), static_cast<int>(control), index);
        }
        if (opened_) {
            send_report();
        }
    }

    // Answers what the kernel asks and sends a report when one is due.
    void serve(bool readable, Clock::time_point now)
    {
        if (readable) {
            uhid_event event{};
            if (read(fd_, &event, sizeof event) <= 0) {
                fail("reading /dev/uhid: %s", std::strerror(errno));
            }
            handle(event);
        }
        if (opened_ && now >= next_report_) {
            send_report();
        }
    }

    // From the start of the recording on, the steady reports come slower.
    void recording_started() { interval_ = report_interval_after_start; }

    Clock::time_point next_report() const
    {
        return opened_ ? next_report_ : Clock::time_point::max();
    }

  private:
    void create(const HidKind &kind)
    {
        uhid_event event{};
        event.type = UHID_CREATE2;
        auto &create = event.u.create2;
        std::snprintf(reinterpret_cast<char *>(create.name), sizeof create.name, "%s",
                      kind.hid_name);
        if (kind.bus == BUS_BLUETOOTH) {
            // Over Bluetooth the kernel gives the adapter's address as phys
            // and the pad's as uniq, where SDL reads a pad's serial.
            const auto &a = pad_.address();
            std::snprintf(reinterpret_cast<char *>(create.phys), sizeof create.phys,
                          "00:1a:7d:da:71:13");
            std::snprintf(reinterpret_cast<char *>(create.uniq), sizeof create.uniq,
                          "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
        } else {
            std::snprintf(reinterpret_cast<char *>(create.phys), sizeof create.phys,
                          "usb-0000:00:14.0-2/input3");
        }
        create.rd_size = static_cast<std::uint16_t>(kind.descriptor.size());
        std::memcpy(create.rd_data, kind.descriptor.data(), kind.descriptor.size());
        create.bus = kind.bus;
        create.vendor = kind.vendor;
        create.product = kind.product;
        create.version = 0x0100;
        write_event(fd_, event);
    }

    void send_report()
    {
        const auto report = pad_.input_report(state_);
        uhid_event event{};
        event.type = UHID_INPUT2;
        event.u.input2.size = static_cast<std::uint16_t>(report.size());
        std::memcpy(event.u.input2.data, report.data(), report.size());
        write_event(fd_, event);
        next_report_ = Clock::now() + interval_;
    }

    void handle(const uhid_event &event)
    {
        switch (event.type) {
        case UHID_START:
            started_ = true;
            break;
        case UHID_OPEN:
            opened_ = true;
            send_report();
            break;
        case UHID_CLOSE:
            opened_ = false;
            break;
        case UHID_GET_REPORT: {
            const auto &request = event.u.get_report;
            uhid_event reply{};
            reply.type = UHID_GET_REPORT_REPLY;
            reply.u.get_report_reply.id = request.id;
            const auto report = request.rtype == UHID_FEATURE_REPORT
                                    ? pad_.feature_report(request.rnum)
                                    : std::nullopt;
            if (report) {
                reply.u.get_report_reply.size = static_cast<std::uint16_t>(report->size());
                std::memcpy(reply.u.get_report_reply.data, report->data(), report->size());
            } else {
                reply.u.get_report_reply.err = EIO;
            }
            write_event(fd_, reply);
            break;
        }
        case UHID_SET_REPORT: {
            uhid_event reply{};
            reply.type = UHID_SET_REPORT_REPLY;
            reply.u.set_report_reply.id = event.u.set_report.id;
            write_event(fd_, reply);
            break;
        }
        default: // output reports and stops
            break;
        }
    }

    std::string name_;
    PlaystationPad pad_;
    PadState state_{};
    int fd_ = -1;
    bool started_ = false;
    bool opened_ = false;
    std::chrono::milliseconds interval_ = report_interval_before_start;
    Clock::time_point next_report_{};
};

// Serves every pad until `until` (or sooner when a pad is due a report).
void serve_until(std::list<UhidPad> &pads, Clock::time_point until)
{
    for (;;) {
        auto wake = until;
        std::vector<pollfd> fds;
        std::vector<UhidPad *> served;
        for (auto &pad : pads) {
            if (pad.plugged()) {
                fds.push_back({pad.fd(), POLLIN, 0});
                served.push_back(&pad);
                wake = std::min(wake, pad.next_report());
            }
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
        if (poll(fds.data(), fds.size(), wait > 0 ? static_cast<int>(wait) : 0) < 0 &&
            errno != EINTR) {
            fail("poll: %s", std::strerror(errno));
        }
        const auto now = Clock::now();
        for (std::size_t i = 0; i < fds.size(); ++i) {
            served[i]->serve((fds[i].revents & POLLIN) != 0, now);
        }
        if (now >= until) {
            return;
        }
    }
}

// Serves the pads until `done` holds.
template <typename Done>
void serve_while_waiting(std::list<UhidPad> &pads, Done done, const char *what)
{
    const auto give_up = Clock::now() + guard;
    while (!done()) {
        if (Clock::now() >= give_up) {
            fail("no %s after %d s", what, guard_s);
        }
        serve_until(pads, Clock::now() + report_poll);
    }
}

void serve_a_poll(void *pads)
{
    serve_until(*static_cast<std::list<UhidPad> *>(pads), Clock::now() + report_poll);
}

UhidPad *find_pad(std::list<UhidPad> &pads, const char *name)
{
    for (auto &pad : pads) {
        if (pad.plugged() && pad.name() == name) {
            return &pad;
        }
    }
    return nullptr;
}

PadControl pad_control(script_control control)
{
    switch (control) {
    case script_button:
        return PadControl::button;
    case script_axis:
        return PadControl::axis;
    case script_hat:
        break;
    }
    return PadControl::hat;
}

int plugged_count(const std::list<UhidPad> &pads)
{
    return static_cast<int>(
        std::count_if(pads.begin(), pads.end(), [](const UhidPad &pad) { return pad.plugged(); }));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        fail("usage: uhid_devices SCRIPT REPORT READY");
    }
    const char *report = argv[2];
    const char *ready = argv[3];
    script script{};
    char problem[512];
    if (!script_read(argv[1], &script, problem, sizeof problem)) {
        fail("%s", problem);
    }
    auto ours = [&script](const script_step &step) {
        return find_hid_kind(script_kind(&script, step.device)) != nullptr;
    };

    // The state before the start goes in at the plug: the pad's first
    // report carries it.
    std::list<UhidPad> pads;
    std::uint8_t plugged = 0;
    auto next_number = [&plugged] { return ++plugged; };
    std::vector<const script_step *> after_start;
    std::map<std::string, int> changes;
    for (int i = 0; i < script.count; ++i) {
        const script_step &step = script.steps[i];
        if (!ours(step)) {
            continue;
        }
        if (!step.before_start) {
            if (step.op == script_change) {
                count_change(&changes[step.device], step.device);
            }
            after_start.push_back(&step);
            continue;
        }
        if (step.op == script_plug) {
            pads.emplace_back(step.device, *find_hid_kind(step.kind), next_number());
            continue;
        }
        UhidPad *pad = find_pad(pads, step.device);
        if (!pad) {
            fail("%s is not plugged in", step.device);
        }
        pad->change(pad_control(step.control), step.index, step.value);
    }
    if (pads.empty() && after_start.empty()) {
        say_ready(ready, 0); // nothing of this emulator's to play
        script_free(&script);
        return 0;
    }

    serve_while_waiting(
        pads,
        [&pads] {
            return std::all_of(pads.begin(), pads.end(),
                               [](const UhidPad &p) { return p.started(); });
        },
        "pad taken by the kernel");
    say_ready(ready, plugged_count(pads));
    wait_for_start(report, serve_a_poll, &pads);
    for (UhidPad &pad : pads) {
        pad.recording_started();
    }

    for (const script_step *step : after_start) {
        serve_until(pads, Clock::now() + std::chrono::milliseconds(pace_ms));
        fail_if_complete(report);
        UhidPad *pad = find_pad(pads, step->device);
        if (step->op == script_plug) {
            if (pad) {
                fail("%s is plugged in already", step->device);
            }
            pads.emplace_back(step->device, *find_hid_kind(step->kind), next_number());
            pads.back().recording_started();
        } else if (!pad) {
            fail("%s is not plugged in", step->device);
        } else if (step->op == script_unplug) {
            pad->unplug();
        } else {
            pad->change(pad_control(step->control), step->index, step->value);
        }
    }
    wait_for_end(report, serve_a_poll, &pads);
    pads.clear();
    script_free(&script);
    return 0;
}
