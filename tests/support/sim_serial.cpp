#include "support/sim_serial.h"

namespace kav {
namespace {

class SimSerial : public SerialPort {
public:
    SimSerial(rxsim::Receiver& rx, TestHost& host, SimLineFaults* faults)
        : rx_(rx), host_(host), faults_(faults) {}

    int ReadByte() override { return open_ ? rx_.ReadOutput(host_.Millis()) : -1; }
    bool ByteWaiting() override { return open_ && rx_.OutputWaiting(host_.Millis()); }

    bool SendByte(uint8_t b) override {
        if (!open_) return false;
        if (faults_ && faults_->sendsBeforeFailure >= 0) {
            if (faults_->sendsBeforeFailure == 0) {
                // As a real port whose CTS never comes: the send waits out its bound.
                host_.Delay(faults_->failureWaitMs);
                return false;
            }
            --faults_->sendsBeforeFailure;
        }
        rx_.Feed(b, host_.Millis());
        return true;
    }

    // The virtual clock moves on until what was sent has come down the paced line.
    void Drain() override {
        if (!open_) return;
        const uint64_t doneMs = (rx_.InputDoneUs() + 999) / 1000;
        if (doneMs > host_.Millis()) host_.Advance(doneMs - host_.Millis());
    }

    void Close() override { open_ = false; }

private:
    rxsim::Receiver& rx_;
    TestHost& host_;
    SimLineFaults* faults_;
    bool open_ = true;
};

}  // namespace

std::unique_ptr<SerialPort> MakeSimSerial(rxsim::Receiver& rx, TestHost& host,
                                          SimLineFaults* faults) {
    return std::make_unique<SimSerial>(rx, host, faults);
}

}  // namespace kav
