// The serial device of the OS on a pseudo-terminal: bytes both ways, the ready signal
// the host's wait watches, the reasons of a failed open, and a line that disappears.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/serial_posix.h"

namespace kav {
namespace {

struct Pty {
    int master = -1, slave = -1;
    std::string device;
    Pty() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) device = ptsname(master);
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    std::string ReadMaster(size_t n) {
        std::string s;
        for (int tries = 0; tries < 200 && s.size() < n; ++tries) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char buf[64];
                ssize_t r = read(master, buf, sizeof buf);
                if (r > 0) s.append(buf, static_cast<size_t>(r));
            }
        }
        return s;
    }
};

// Waits on the port's descriptor as the host does; true when a byte came in time.
bool WaitReadable(SerialPort& p, int ms) {
    if (p.ByteWaiting()) return true;
    pollfd fd{p.PollFd(), POLLIN, 0};
    return poll(&fd, 1, ms) > 0 && p.ByteWaiting();
}

TEST(SerialPosix, BytesGoBothWaysAndWakeTheWait) {
    Pty pty;
    ASSERT_FALSE(pty.device.empty());
    std::string error;
    auto port = OpenPosixSerial(pty.device, LineSettings{4800, 'N', 8, 1}, &error);
    ASSERT_TRUE(port) << error;
    ASSERT_GE(port->PollFd(), 0);

    EXPECT_EQ(port->ReadByte(), -1);   // never waits
    for (char c : std::string("F09580000\r")) ASSERT_TRUE(port->SendByte(static_cast<uint8_t>(c)));
    EXPECT_EQ(pty.ReadMaster(10), "F09580000\r");

    ASSERT_EQ(write(pty.master, "M075\r", 5), 5);
    ASSERT_TRUE(WaitReadable(*port, 2000));
    std::string got;
    for (int i = 0; i < 200 && got.size() < 5; ++i) {
        int b = port->ReadByte();
        if (b >= 0) got.push_back(static_cast<char>(b));
        else WaitReadable(*port, 10);
    }
    EXPECT_EQ(got, "M075\r");
    // Drained: once the host's wait has looked (and found nothing), the ready signal is
    // cleared, so the wait sleeps instead of spinning.
    EXPECT_FALSE(port->ByteWaiting());
    pollfd fd{port->PollFd(), POLLIN, 0};
    EXPECT_EQ(poll(&fd, 1, 0), 0);
    port->Close();
    port->Close();   // twice is harmless
}

TEST(SerialPosix, FailedOpensNameTheDeviceAndTheReason) {
    std::string error;
    EXPECT_FALSE(OpenPosixSerial("/dev/ttyKAVnone", LineSettings{}, &error));
    EXPECT_EQ(error, "/dev/ttyKAVnone: No such file or directory");
    EXPECT_FALSE(OpenPosixSerial("/dev/null", LineSettings{}, &error));   // not a serial line
    EXPECT_EQ(error.rfind("/dev/null: ", 0), 0u);
}

TEST(SerialPosix, ALineThatDisappearsFailsSendsQuickly) {
    auto pty = std::make_unique<Pty>();
    std::string error;
    auto port = OpenPosixSerial(pty->device, LineSettings{}, &error);
    ASSERT_TRUE(port) << error;
    pty.reset();   // the far end closes: the simulator was killed, the adapter unplugged
    const auto t0 = std::chrono::steady_clock::now();
    bool sent = true;
    for (int i = 0; i < 20 && sent; ++i) sent = port->SendByte('H');
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - t0).count();
    EXPECT_FALSE(sent);
    EXPECT_LT(ms, 3000);   // each failing send is bounded to about half a second
    EXPECT_EQ(port->ReadByte(), -1);
}

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

TEST(SerialPosix, DrainWaitsForTheBytesWireTime) {
    Pty pty;
    std::string error;
    auto port = OpenPosixSerial(pty.device, LineSettings{1200, 'N', 8, 1}, &error);
    ASSERT_TRUE(port) << error;
    const auto t0 = std::chrono::steady_clock::now();
    for (char c : std::string("F00958000")) ASSERT_TRUE(port->SendByte(static_cast<uint8_t>(c)));
    port->Drain();
    // Nine characters of ten bits at 1200 bit/s are 75 ms on the wire; a pty cannot say
    // when they are out, so the wire time is what the drain waits.
    const double ms = MsSince(t0);
    EXPECT_GE(ms, 75.0);
    EXPECT_LT(ms, 75.0 + 60);   // a loaded machine oversleeps a little
    // Drained once, a second drain has nothing to wait for.
    const auto t1 = std::chrono::steady_clock::now();
    port->Drain();
    EXPECT_LT(MsSince(t1), 20.0);
    EXPECT_EQ(pty.ReadMaster(9), "F00958000");
}

TEST(SerialPosix, ALineThatCannotDrainNeverHoldsTheProgramLong) {
    Pty pty;   // whose far end never reads
    std::string error;
    auto port = OpenPosixSerial(pty.device, LineSettings{9600, 'N', 8, 1}, &error);
    ASSERT_TRUE(port) << error;
    const auto t0 = std::chrono::steady_clock::now();
    bool sent = true;
    for (int i = 0; i < 100000 && sent; ++i) sent = port->SendByte('H');
    EXPECT_FALSE(sent);   // the pty's buffer filled: the bounded send gave up
    const auto t1 = std::chrono::steady_clock::now();
    port->Drain();
    EXPECT_LT(MsSince(t1), 600.0);   // bounded as a send is
    EXPECT_LT(MsSince(t0), 5000.0);
}

TEST(SerialPosix, TheWaitWakesOncePerReportLine) {
    Pty pty;
    std::string error;
    // At 1200 bit/s a line counts as gone quiet after 25 ms: room to look before that.
    auto port = OpenPosixSerial(pty.device, LineSettings{1200, 'N', 8, 1}, &error);
    ASSERT_TRUE(port) << error;
    pollfd fd{port->PollFd(), POLLIN, 0};
    // Half a line, arriving as a receiver sends it: the bytes are taken in, but the
    // program is not woken for them yet.
    ASSERT_EQ(write(pty.master, "I10", 3), 3);
    EXPECT_EQ(poll(&fd, 1, 3), 0);
    ASSERT_EQ(write(pty.master, "4095800001\r", 11), 11);
    EXPECT_EQ(poll(&fd, 1, 1000), 1);
    std::string got;
    for (int b; (b = port->ReadByte()) >= 0;) got.push_back(static_cast<char>(b));
    EXPECT_EQ(got, "I104095800001\r");
    EXPECT_EQ(poll(&fd, 1, 0), 0);   // cleared by the look that found nothing
    // A line cut short still reaches the program once the line goes quiet.
    ASSERT_EQ(write(pty.master, "M07", 3), 3);
    EXPECT_EQ(poll(&fd, 1, 1000), 1);
    EXPECT_EQ(port->ReadByte(), 'M');
}

}  // namespace
}  // namespace kav
