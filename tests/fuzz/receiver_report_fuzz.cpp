// libFuzzer target: any bytes from the receiver go through the report parser of either
// type (the first input byte chooses), with painting on, as the main loop feeds them.
// Nothing may crash, hang or leave a setting outside its codes.
//
//   scripts/fuzz-receiver 60        # builds with clang in build-fuzz and runs 60 s
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>

#include "kav.h"
#include "platform/test_host.h"
#include "receiver/receiver.h"

namespace {

class FuzzLine : public kav::SerialPort {
public:
    explicit FuzzLine(std::deque<uint8_t>& in) : in_(in) {}
    int ReadByte() override {
        if (in_.empty()) return -1;
        const int b = in_.front();
        in_.pop_front();
        return b;
    }
    bool ByteWaiting() override { return !in_.empty(); }
    bool SendByte(uint8_t) override { return true; }
    void Close() override {}

private:
    std::deque<uint8_t>& in_;
};

struct Program {
    std::deque<uint8_t> in;
    kav::TestHost host;
    kav::Kav k{host};
    Program() {
        host.maxIdleWaits = std::numeric_limits<int>::max();
        host.serialFactory = [this](int, const kav::LineSettings&) {
            return std::make_unique<FuzzLine>(in);
        };
    }
};

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program* p = new Program();
    if (size == 0) return 0;
    kav::Kav& k = p->k;
    k.config.port = 1;
    k.config.type = (data[0] & 1) ? 525 : 535;
    k.config.port2 = 1;
    k.config.type2 = k.config.type;
    k.db.cat.decimalDisplay = (data[0] & 2) ? 1 : 0;
    k.link.versionLetter = (data[0] & 4) ? 'F' : '?';
    k.rx = kav::ReceiverState{};
    if (!kav::OpenLink(k)) std::abort();
    p->in.assign(data + 1, data + size);
    const uint64_t start = p->host.Millis();
    uint8_t b = 0;
    while (kav::ReadByte(k, b)) kav::ParseReceiverReport(k, b, true);
    // Every line costs at most one reply wait of silence at its end.
    Check(p->host.Millis() - start <= (size + 1) * 1000);
    Check(k.rx.mode <= 8 && k.rx.bandwidth <= 3 && k.rx.agc <= 2 && k.rx.attenuator <= 1);
    Check(k.rx.noiseBlanker <= 2);
    Check(k.rx.frequency >= 0 && k.rx.frequency < 100000);
    return 0;
}
