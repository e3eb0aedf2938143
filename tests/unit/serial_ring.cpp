// The receive ring: what it keeps when the reader falls behind, and that it hands bytes
// over in order across its wrap and between two threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/serial_ring.h"

namespace kav {
namespace {

TEST(ByteRing, HoldsAtMost4095AndDropsTheNext) {
    auto ring = std::make_unique<ByteRing>();
    for (int i = 0; i < 4095; ++i) ASSERT_TRUE(ring->Push(static_cast<uint8_t>(i))) << i;
    EXPECT_EQ(ring->Size(), 4095u);
    EXPECT_FALSE(ring->Push(0xAA));   // the 4096th
    EXPECT_EQ(ring->Dropped(), 1u);

    uint8_t b = 0;
    ASSERT_TRUE(ring->Pop(b));
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(ring->Push(0xBB));    // one slot freed: stored again
    for (int i = 1; i < 4095; ++i) {
        ASSERT_TRUE(ring->Pop(b));
        ASSERT_EQ(b, static_cast<uint8_t>(i));
    }
    ASSERT_TRUE(ring->Pop(b));
    EXPECT_EQ(b, 0xBB);               // the dropped 0xAA never shows up
    EXPECT_TRUE(ring->Empty());
}

TEST(ByteRing, EmptyPopLeavesTheCallersByte) {
    ByteRing ring;
    uint8_t marker = 'X';
    EXPECT_FALSE(ring.Pop(marker));
    EXPECT_EQ(marker, 'X');
}

TEST(ByteRing, WrapsOnBothSidesWithoutLossOrRepeat) {
    auto ring = std::make_unique<ByteRing>();
    uint32_t written = 0, read = 0;
    // Uneven batches move head and tail past slot 4095 many times at different points.
    for (int round = 0; round < 50; ++round) {
        const int batch = 1000 + round * 37 % 3000;
        for (int i = 0; i < batch; ++i) ASSERT_TRUE(ring->Push(static_cast<uint8_t>(written++)));
        uint8_t b;
        while (ring->Pop(b)) ASSERT_EQ(b, static_cast<uint8_t>(read++));
    }
    EXPECT_EQ(read, written);
    EXPECT_GT(written, 10u * ByteRing::kSlots);
}

TEST(ByteRing, OneProducerOneConsumerKeepOrder) {
    auto ring = std::make_unique<ByteRing>();
    constexpr uint32_t kCount = 2'000'000;
    std::thread producer([&] {
        for (uint32_t i = 0; i < kCount;)
            if (ring->Push(static_cast<uint8_t>(i * 7))) ++i; else std::this_thread::yield();
    });
    uint32_t got = 0;
    bool inOrder = true;
    while (got < kCount) {
        uint8_t b;
        if (!ring->Pop(b)) { std::this_thread::yield(); continue; }
        inOrder = inOrder && b == static_cast<uint8_t>(got * 7);
        ++got;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(ring->Empty());
}

}  // namespace
}  // namespace kav
