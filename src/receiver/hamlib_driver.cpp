// The Hamlib driver. Hamlib's calls block for as long as the rig takes (up to its
// timeouts), so every call runs on a worker thread of its own, one at a time:
// - settings (frequency, mode and passband, AGC, attenuator) are queued and the program
//   goes on; a setting of a kind already waiting in the queue replaces it;
// - readings the program needs at once (S-meter, squelch, channels) are queued and
//   waited for, but a waiting key ends the wait, so a scan stops at once;
// - the readout is polled while the keyboard is idle: frequency, mode with passband and
//   S-meter in turn, one call at a time and no more than ten a second. The results come
//   back through a mailbox, and an eventfd wakes the main loop's wait for them.
#include "receiver/hamlib_driver.h"

#include <hamlib/rig.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "kav.h"
#include "platform/serial.h"
#include "receiver/driver.h"
#include "receiver/receiver.h"
#include "receiver/rig_levels.h"
#include "screen/screen.h"

namespace kav {

namespace {

constexpr int kPollSpacingMs = 100;       // at most ten polls a second
constexpr int kTuningChannel = 199;       // the channel the program tunes through
constexpr int kChannels = 199;            // program channels 0..198 go to the rig's memory
constexpr uint8_t kAm = 4;

// Wakes the host's wait when the worker has finished something. The host watches it as
// it watches a serial port: "a byte is waiting" once for each wake-up, so a wait that
// does not take the results in (a prompt's) does not spin on them.
class WakePort final : public SerialPort {
public:
    WakePort() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WakePort() override { Close(); }
    void Wake() {
        if (fd_ >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
        }
    }
    int ReadByte() override { return -1; }
    bool ByteWaiting() override {
        uint64_t count = 0;
        return fd_ >= 0 && ::read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
    }
    bool SendByte(uint8_t) override { return false; }
    void Close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int PollFd() const override { return fd_; }

private:
    int fd_;
};

// What a rig reported, in its own units, for the main thread to take in.
struct RigReport {
    bool freshFrequency = false, freshMode = false, freshStrength = false;
    int heard = 0;   // kHeard / kNotHeard: what the last call found, 0: no call since
    double hz = 0;
    int mode = kAm;
    int bandwidth = 2;
    int strengthDb = -54;
};

enum class Kind { Frequency, Mode, Agc, Attenuator, Poll, Call };
constexpr int kHeard = 1, kNotHeard = 2;

// The results that mean the rig (or the rigctld in front of it) did not answer; any
// other, an error among them, is an answer.
bool NotHeard(int rc) {
    return rc == -RIG_ETIMEOUT || rc == -RIG_EIO || rc == -RIG_EPROTO || rc == -RIG_BUSERROR ||
           rc == -RIG_BUSBUSY;
}

// The modes of the program (RTTY, CW, USB, LSB, AM, FM, FAX) as Hamlib names them; the
// ECSS modes are Hamlib's exalted-carrier or synchronous AM modes, whichever the rig has.
constexpr rmode_t kModes[] = {RIG_MODE_RTTY, RIG_MODE_CW, RIG_MODE_USB, RIG_MODE_LSB,
                              RIG_MODE_AM,   RIG_MODE_FM, RIG_MODE_FAX};
constexpr rmode_t kEcssUpper[] = {RIG_MODE_ECSSUSB, RIG_MODE_SAH, RIG_MODE_SAM, RIG_MODE_AMS};
constexpr rmode_t kEcssLower[] = {RIG_MODE_ECSSLSB, RIG_MODE_SAL, RIG_MODE_SAM, RIG_MODE_AMS};

int ProgramMode(rmode_t m) {
    for (int i = 0; i < 7; ++i)
        if (kModes[i] == m) return i;
    if (m == RIG_MODE_ECSSUSB || m == RIG_MODE_SAH || m == RIG_MODE_SAM || m == RIG_MODE_AMS) return 7;
    if (m == RIG_MODE_ECSSLSB || m == RIG_MODE_SAL) return 8;
    if (m == RIG_MODE_CWR) return 1;
    if (m == RIG_MODE_RTTYR || m == RIG_MODE_PKTUSB || m == RIG_MODE_PKTLSB) return 0;
    if (m == RIG_MODE_WFM) return 5;
    return kAm;
}

// Locked queue of calls for the worker thread.
class RigWorker {
public:
    using Job = std::function<void(RIG*)>;

    explicit RigWorker(RIG* rig) : rig_(rig), thread_([this] { Run(); }) {}
    ~RigWorker() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
        rig_close(rig_);
        rig_cleanup(rig_);
    }

    // Queues a call; a setting of a kind already waiting replaces that one.
    void Post(Kind kind, Job job) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (kind != Kind::Call && kind != Kind::Poll) {
                for (auto& q : queue_) {
                    if (q.kind == kind) {
                        q.job = std::move(job);
                        cv_.notify_all();
                        return;
                    }
                }
            }
            queue_.push_back({kind, std::move(job)});
        }
        cv_.notify_all();
    }

    WakePort& wake() { return wake_; }

private:
    struct Queued {
        Kind kind;
        Job job;
    };

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                job = std::move(queue_.front().job);
                queue_.pop_front();
            }
            job(rig_);
            wake_.Wake();
        }
    }

    RIG* rig_;
    WakePort wake_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Queued> queue_;
    bool stop_ = false;
    std::thread thread_;   // last: starts once everything above is ready
};

class HamlibDriver final : public ReceiverDriver {
public:
    HamlibDriver(RIG* rig, const ReceiverTraits& traits, std::string title)
        : title_(std::move(title)), traits_(traits) {
        traits_.title = title_.c_str();
        channelBase_ = rig->state.chan_list[0].startc;
        channelEnd_ = rig->state.chan_list[0].endc;
        for (int i = 0; i < HAMLIB_MAXDBLSTSIZ && rig->state.attenuator[i] != 0; ++i)
            if (attenuatorDb_ == 0) attenuatorDb_ = rig->state.attenuator[i];
        for (const freq_range_t& r : rig->state.rx_range_list) {
            if (r.startf == 0 && r.endf == 0) break;
            modes_ |= r.modes;
        }
        worker_ = std::make_unique<RigWorker>(rig);
    }

    const ReceiverTraits& traits() const { return traits_; }
    SerialPort& wake() { return worker_->wake(); }

    void RemoteOn(Kav&) override {}
    void RemoteOff(Kav&) override {}
    void ReportsOn(Kav&) override {}
    void ReportsOff(Kav&) override {}

    void SetFrequency(Kav& k, double khz) override {
        if (!(khz > 0)) return;
        k.rx.frequency = khz;
        Changed(Kind::Frequency);
        worker_->Post(Kind::Frequency, [this, hz = khz * 1000.0](RIG* rig) {
            Note(rig_set_freq(rig, RIG_VFO_CURR, hz));
        });
    }

    void SetMode(Kav& k, int mode) override {
        const rmode_t m = RigMode(mode);
        if (m == RIG_MODE_NONE) return;   // a mode this rig does not have
        k.rx.mode = static_cast<uint8_t>(mode);
        PostMode(k);
    }

    void SetBandwidth(Kav& k, int bw) override {
        if (bw < 0 || bw > 3) return;
        k.rx.bandwidth = static_cast<uint8_t>(bw);
        PostMode(k);
    }

    void SetAgc(Kav& k, int agc) override {
        if (!traits_.agc || agc < 0 || agc > 2) return;
        k.rx.agc = static_cast<uint8_t>(agc);
        static constexpr int kRigAgc[] = {RIG_AGC_OFF, RIG_AGC_FAST, RIG_AGC_SLOW};
        worker_->Post(Kind::Agc, [this, level = kRigAgc[agc]](RIG* rig) {
            value_t v;
            v.i = level;
            Note(rig_set_level(rig, RIG_VFO_CURR, RIG_LEVEL_AGC, v));
        });
    }

    void SetAttenuator(Kav& k, int on) override {
        if (!traits_.attenuator) return;
        k.rx.attenuator = on ? 1 : 0;
        worker_->Post(Kind::Attenuator, [this, db = on ? attenuatorDb_ : 0](RIG* rig) {
            value_t v;
            v.i = db;
            Note(rig_set_level(rig, RIG_VFO_CURR, RIG_LEVEL_ATT, v));
        });
    }

    int ReadSMeter(Kav& k, bool waitForReply) override {
        if (!traits_.sMeter) return k.rx.sMeter;
        auto c = Call(k, [](RIG* rig, CallState& out) {
            value_t v;
            const int rc = rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_STRENGTH, &v);
            out.value = v.i;
            return rc;
        });
        if (c->rc == RIG_OK) k.rx.sMeter = static_cast<int16_t>(ReadingFromStrength(c->value));
        if (!waitForReply) PaintSMeterIfChanged(k);
        return k.rx.sMeter;
    }

    bool QuerySquelch(Kav& k) override {
        if (!traits_.squelch) return false;
        auto c = Call(k, [](RIG* rig, CallState& out) {
            dcd_t dcd = RIG_DCD_OFF;
            const int rc = rig_get_dcd(rig, RIG_VFO_CURR, &dcd);
            out.value = dcd == RIG_DCD_ON;
            return rc;
        });
        return c->rc == RIG_OK && c->value != 0;
    }

    void ProgramChannel(Kav& k, int channel, int attenuator, int bw, int mode, double khz,
                        int agc) override {
        if (channel == kTuningChannel || !traits_.channelWrite) {
            // The program tunes through this channel: the rig is simply tuned.
            SetFrequency(k, khz);
            SetMode(k, mode);
            SetBandwidth(k, bw);
            SetAgc(k, agc);
            SetAttenuator(k, attenuator);
            return;
        }
        const int number = channelBase_ + channel;
        if (channel < 0 || channel >= kChannels || number > channelEnd_) return;
        const rmode_t m = RigMode(mode);
        Call(k, [=](RIG* rig, CallState&) {
            channel_t chan;
            std::memset(&chan, 0, sizeof chan);
            // Backends copy the extra levels when there is a list, even an empty one.
            ext_list noExtras[1];
            std::memset(noExtras, 0, sizeof noExtras);
            chan.ext_levels = noExtras;
            chan.channel_num = number;
            chan.vfo = RIG_VFO_MEM;
            chan.freq = khz * 1000.0;
            chan.mode = m == RIG_MODE_NONE ? RIG_MODE_AM : m;
            chan.width = PassbandOf(bw, PassbandsOf(rig, chan.mode));
            return rig_set_channel(rig, RIG_VFO_MEM, &chan);
        }, false);
    }

    bool ReadChannel(Kav& k, int channel) override {
        const int number = channelBase_ + channel;
        if (!traits_.channelRead || channel < 0 || number > channelEnd_) return false;
        auto c = Call(k, [number](RIG* rig, CallState& out) {
            channel_t chan;
            std::memset(&chan, 0, sizeof chan);
            ext_list noExtras[1];
            std::memset(noExtras, 0, sizeof noExtras);
            chan.ext_levels = noExtras;
            chan.channel_num = number;
            chan.vfo = RIG_VFO_MEM;
            const int rc = rig_get_channel(rig, RIG_VFO_MEM, &chan, 1);
            out.hz = chan.freq;
            out.mode = ProgramMode(chan.mode);
            out.value = BandwidthCodeOf(chan.width, PassbandsOf(rig, chan.mode));
            return rc;
        }, false);
        if (c->rc != RIG_OK || !(c->hz > 0)) return false;   // vacant
        k.rx.frequency = c->hz / 1000.0;
        k.rx.mode = static_cast<uint8_t>(c->mode);
        k.rx.bandwidth = static_cast<uint8_t>(c->value);
        PaintReport(k);
        return true;
    }

    void PollStatus(Kav& k) override {
        // The three readings of the readout, queued; they show as they come.
        for (int i = 0; i < 3; ++i) PostPoll(k);
    }

    int IdlePollDelay(Kav& k) override {
        if (pollsInFlight_ > 0) return 60000;   // the answer wakes the loop
        const uint64_t now = k.host.Millis();
        return nextPollAt_ > now ? static_cast<int>(nextPollAt_ - now) : 0;
    }

    void PollIdle(Kav& k) override {
        if (IdlePollDelay(k) == 0) PostPoll(k);
    }

    bool TakeReport(Kav& k, bool paint) override {
        RigReport r;
        {
            std::lock_guard<std::mutex> lock(m_);
            if (!reportWaiting_) return false;
            r = report_;
            report_ = RigReport{};
            reportWaiting_ = false;
        }
        Heard(k, r.heard);
        if (r.freshFrequency) k.rx.frequency = r.hz / 1000.0;
        if (r.freshMode) {
            k.rx.mode = static_cast<uint8_t>(r.mode);
            k.rx.bandwidth = static_cast<uint8_t>(r.bandwidth);
        }
        if (r.freshStrength) k.rx.sMeter = static_cast<int16_t>(ReadingFromStrength(r.strengthDb));
        if (paint) {
            // The bar first: the fields' paint takes the reading as painted.
            if (r.freshStrength) PaintSMeterIfChanged(k);
            if (r.freshFrequency || r.freshMode) PaintReport(k);
        }
        return true;
    }

    bool ReportWaiting(Kav&) override {
        std::lock_guard<std::mutex> lock(m_);
        return reportWaiting_;
    }
    void DropWaiting(Kav&) override {
        std::lock_guard<std::mutex> lock(m_);
        reportWaiting_ = false;
    }

    // Whether the last call got an answer, and Hamlib's word for the last that did not.
    bool Answering() const {
        std::lock_guard<std::mutex> lock(m_);
        return answering_;
    }

private:
    rmode_t RigMode(int mode) const {
        auto has = [this](rmode_t m) { return (modes_ & m) != 0; };
        if (mode >= 0 && mode < 7) return has(kModes[mode]) ? kModes[mode] : RIG_MODE_NONE;
        const auto& list = mode == 7 ? kEcssUpper : kEcssLower;
        if (mode == 7 || mode == 8)
            for (rmode_t m : list)
                if (has(m)) return m;
        return RIG_MODE_NONE;
    }

    static Passbands PassbandsOf(RIG* rig, rmode_t m) {
        Passbands p;
        p.narrow = rig_passband_narrow(rig, m);
        p.normal = rig_passband_normal(rig, m);
        p.wide = rig_passband_wide(rig, m);
        return p;
    }

    void PostMode(Kav& k) {
        const rmode_t m = RigMode(k.rx.mode);
        if (m == RIG_MODE_NONE) return;
        Changed(Kind::Mode);
        worker_->Post(Kind::Mode, [this, m, bw = int(k.rx.bandwidth)](RIG* rig) {
            const long width = PassbandOf(bw, PassbandsOf(rig, m));
            // AUX keeps whatever passband the rig has.
            Note(rig_set_mode(rig, RIG_VFO_CURR, m, width > 0 ? width : RIG_PASSBAND_NOCHANGE));
        });
    }

    // A setting was sent: a poll asked before it may answer with the old value, which
    // is then not taken.
    void Changed(Kind kind) {
        std::lock_guard<std::mutex> lock(m_);
        ++sequence_;
        (kind == Kind::Frequency ? frequencySet_ : modeSet_) = sequence_;
    }

    void PostPoll(Kav& k) {
        const int step = pollStep_;
        pollStep_ = (pollStep_ + 1) % 3;
        const bool wantsStrength = traits_.sMeter && k.db.settings.sMeterDisplayOn;
        if (step == 2 && !wantsStrength) return;
        uint64_t asked;
        {
            std::lock_guard<std::mutex> lock(m_);
            asked = ++sequence_;
        }
        ++pollsInFlight_;
        nextPollAt_ = k.host.Millis() + kPollSpacingMs;
        worker_->Post(Kind::Poll, [this, step, asked](RIG* rig) {
            RigReport r;
            int rc = RIG_OK;
            if (step == 0) {
                freq_t f = 0;
                rc = rig_get_freq(rig, RIG_VFO_CURR, &f);
                r.hz = f;
                r.freshFrequency = rc == RIG_OK && f > 0;
            } else if (step == 1) {
                rmode_t m = RIG_MODE_NONE;
                pbwidth_t w = 0;
                rc = rig_get_mode(rig, RIG_VFO_CURR, &m, &w);
                r.mode = ProgramMode(m);
                r.bandwidth = BandwidthCodeOf(w, PassbandsOf(rig, m));
                r.freshMode = rc == RIG_OK && m != RIG_MODE_NONE;
            } else {
                value_t v;
                rc = rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_STRENGTH, &v);
                r.strengthDb = v.i;
                r.freshStrength = rc == RIG_OK;
            }
            Note(rc);
            std::lock_guard<std::mutex> lock(m_);
            --pollsInFlight_;
            report_.heard = NotHeard(rc) ? kNotHeard : kHeard;
            reportWaiting_ = true;
            if (r.freshFrequency && asked > frequencySet_) {
                report_.hz = r.hz;
                report_.freshFrequency = reportWaiting_ = true;
            }
            if (r.freshMode && asked > modeSet_) {
                report_.mode = r.mode;
                report_.bandwidth = r.bandwidth;
                report_.freshMode = reportWaiting_ = true;
            }
            if (r.freshStrength) {
                report_.strengthDb = r.strengthDb;
                report_.freshStrength = reportWaiting_ = true;
            }
        });
    }

    // What a call hands back. It lives as long as the call does, so that a call the
    // program stopped waiting for can still finish into it.
    struct CallState {
        int rc = -RIG_EINTERNAL;
        int value = 0;
        int mode = 0;
        double hz = 0;
        bool done = false;   // under m_
    };
    using Callable = std::function<int(RIG*, CallState&)>;

    // Runs a call on the worker and waits for its answer. With giveWayToKeys a key that
    // is waiting ends the wait at once (the answer is then dropped when it comes).
    std::shared_ptr<CallState> Call(Kav& k, Callable call, bool giveWayToKeys = true) {
        auto state = std::make_shared<CallState>();
        if (giveWayToKeys && k.host.KeyWaiting()) return state;
        // A rig that does not answer fails at once (a rigctld that has gone): its calls
        // go no faster than the poll's, so that a loop of them does not spin.
        while (!Answering()) {
            const uint64_t now = k.host.Millis();
            if (now >= lastCallAt_ + kPollSpacingMs) break;
            if (giveWayToKeys && k.host.KeyWaiting()) return state;
            k.host.WaitEvent(static_cast<int>(lastCallAt_ + kPollSpacingMs - now));
        }
        lastCallAt_ = k.host.Millis();
        auto result = std::make_shared<CallState>();
        worker_->Post(Kind::Call, [this, result, call](RIG* rig) {
            CallState out;
            out.rc = call(rig, out);
            Note(out.rc);
            std::lock_guard<std::mutex> lock(m_);
            out.done = true;
            *result = out;
        });
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (result->done) {
                    const int heard = NotHeard(result->rc) ? kNotHeard : kHeard;
                    Heard(k, heard);
                    return result;
                }
            }
            if (giveWayToKeys && k.host.KeyWaiting()) return state;
            k.host.WaitEvent(kPollSpacingMs);
        }
    }

    // A call's result: the rig answers, or it does not (worker thread).
    void Note(int rc) {
        std::lock_guard<std::mutex> lock(m_);
        answering_ = !NotHeard(rc);
    }

    // The same on the link (main thread): an answer clears what was owed; a call that
    // went unanswered owes one from now on, and after the link's silence limit the
    // status row says "No reply from receiver" and scans end.
    void Heard(Kav& k, int heard) {
        if (heard == kHeard) k.link.replyOwedSince = 0;
        else if (heard == kNotHeard) ReplyExpected(k);
    }

    std::string title_;
    ReceiverTraits traits_;
    rmode_t modes_ = RIG_MODE_NONE;
    int attenuatorDb_ = 0;
    int channelBase_ = 0, channelEnd_ = -1;

    mutable std::mutex m_;
    RigReport report_;
    bool reportWaiting_ = false;
    bool answering_ = true;
    std::atomic<int> pollsInFlight_{0};
    uint64_t sequence_ = 0, frequencySet_ = 0, modeSet_ = 0;

    // Main thread only.
    int pollStep_ = 0;
    uint64_t lastCallAt_ = 0;
    uint64_t nextPollAt_ = 0;

    std::unique_ptr<RigWorker> worker_;   // last: stopped before the rest goes
};

// The traits of a rig, from what Hamlib knows of it once it is open (a rigctld tells
// its client what the rig behind it has).
ReceiverTraits TraitsOf(RIG* rig) {
    ReceiverTraits t = TraitsFor(535);   // the NRD-535's program: its layout, its keys
    t.type = kHamlibType;
    t.terminator = nullptr;              // no command texts
    t.bitRate = rig->state.rigport.parm.serial.rate > 0 ? rig->state.rigport.parm.serial.rate : 4800;
    t.hzPerUnit = 1;
    t.modeBandPauseMs = 0;
    t.oneCommandChannel = false;
    t.bwcPbs = false;
    t.noiseBlanker = false;
    t.receiverSettings = false;
    t.idlePoll = true;
    t.lineReports = false;
    t.sMeter = rig_has_get_level(rig, RIG_LEVEL_STRENGTH) != 0;
    t.graphics = t.sMeter;
    t.autoSweep = false;
    t.clearChannels = false;
    t.agc = rig_has_set_level(rig, RIG_LEVEL_AGC) != 0;
    t.attenuator = rig_has_set_level(rig, RIG_LEVEL_ATT) != 0 && rig->state.attenuator[0] != 0;
    t.squelch = rig->caps->get_dcd != nullptr;
    const bool channels = !RIG_IS_CHAN_END(rig->state.chan_list[0]);
    t.channelWrite = channels && rig->caps->set_channel != nullptr;
    t.channelRead = channels && rig->caps->get_channel != nullptr;
    t.saysNoChannels = true;
    rmode_t modes = RIG_MODE_NONE;
    for (const freq_range_t& r : rig->state.rx_range_list) {
        if (r.startf == 0 && r.endf == 0) break;
        modes |= r.modes;
    }
    const bool ecss = (modes & (RIG_MODE_ECSSUSB | RIG_MODE_ECSSLSB | RIG_MODE_SAM | RIG_MODE_AMS |
                                RIG_MODE_SAH | RIG_MODE_SAL)) != 0;
    t.highestMode = ecss ? 8 : 6;
    t.secondReceiver = false;
    return t;
}

std::string TitleOf(RIG* rig) {
    std::string name = rig->caps->model_name ? rig->caps->model_name : "Rig";
    return name;
}

// Hamlib's backends, loaded once and quietly. Hamlib keeps a list of its models from
// then to the end of the process; it is given back at exit, so that a leak check sees
// only what is ours to free.
class Backends {
public:
    Backends() {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_load_all_backends();
    }
    ~Backends() {
        std::vector<rig_model_t> models;
        rig_list_foreach(
            [](const rig_caps* caps, rig_ptr_t data) {
                static_cast<std::vector<rig_model_t>*>(data)->push_back(caps->rig_model);
                return 1;
            },
            &models);
        for (rig_model_t m : models) rig_unregister(m);
    }
};

void LoadBackends() { static Backends backends; }

}  // namespace

bool RigModelKnown(int model) {
    LoadBackends();
    return rig_get_caps(static_cast<rig_model_t>(model)) != nullptr;
}

void ListRigs(std::FILE* out) {
    LoadBackends();
    struct Row {
        rig_model_t model;
        std::string text;
    };
    std::vector<Row> rows;
    rig_list_foreach(
        [](const rig_caps* caps, rig_ptr_t data) {
            auto* list = static_cast<std::vector<Row>*>(data);
            char line[160];
            std::snprintf(line, sizeof line, "%6u  %-22s %s", static_cast<unsigned>(caps->rig_model),
                          caps->mfg_name ? caps->mfg_name : "", caps->model_name ? caps->model_name : "");
            list->push_back({caps->rig_model, line});
            return 1;
        },
        &rows);
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.model < b.model; });
    for (const Row& r : rows) std::fprintf(out, "%s\n", r.text.c_str());
}

std::shared_ptr<ReceiverDriver> OpenRig(const RigSettings& s, std::string* error) {
    if (!RigModelKnown(s.model)) {
        if (error) *error = "Hamlib has no rig model " + std::to_string(s.model) + " (kav --list-rigs lists them)";
        return nullptr;
    }
    // Opening talks to the rig, and so runs on a thread as every other call does.
    auto opening = std::async(std::launch::async, [s]() -> std::pair<RIG*, std::string> {
        RIG* rig = rig_init(static_cast<rig_model_t>(s.model));
        if (!rig) return {nullptr, "Hamlib cannot set up rig model " + std::to_string(s.model)};
        std::string port = s.port;
        if (port.empty() && s.model == RIG_MODEL_NETRIGCTL) port = "localhost:4532";
        if (!port.empty()) {
            std::strncpy(rig->state.rigport.pathname, port.c_str(), HAMLIB_FILPATHLEN - 1);
            rig->state.rigport.pathname[HAMLIB_FILPATHLEN - 1] = '\0';
        }
        if (s.speed > 0) rig->state.rigport.parm.serial.rate = s.speed;
        const int rc = rig_open(rig);
        if (rc != RIG_OK) {
            // rigerror2: the reason alone (rigerror adds Hamlib's debugging history).
            std::string reason = std::string(rig->state.rigport.pathname) + ": " + rigerror2(rc);
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
            rig_cleanup(rig);
            return {nullptr, reason};
        }
        return {rig, {}};
    });
    auto [rig, reason] = opening.get();
    if (!rig) {
        if (error) *error = reason;
        return nullptr;
    }
    return std::make_shared<HamlibDriver>(rig, TraitsOf(rig), TitleOf(rig));
}

const ReceiverTraits* RigTraits(ReceiverDriver& d) {
    auto* h = dynamic_cast<HamlibDriver*>(&d);
    return h ? &h->traits() : nullptr;
}

SerialPort* RigWakePort(ReceiverDriver& d) {
    auto* h = dynamic_cast<HamlibDriver*>(&d);
    return h ? &h->wake() : nullptr;
}

bool RigAnswering(ReceiverDriver& d) {
    auto* h = dynamic_cast<HamlibDriver*>(&d);
    return !h || h->Answering();
}

}  // namespace kav
