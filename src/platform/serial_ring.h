// The receive ring of a serial port: 4096 slots shared by one producer (the thread that
// reads the device) and one consumer (the main loop). Each side writes only its own
// index and publishes it with release order, so no lock is needed. One slot always
// stays free, so at most 4095 unread bytes are held; a byte that finds the ring full is
// dropped, exactly like a byte the old interrupt handler had no room for.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kav {

class ByteRing {
public:
    static constexpr uint16_t kSlots = 4096;
    static constexpr uint16_t kCapacity = kSlots - 1;

    // Producer side. False when the ring was full and the byte was dropped.
    bool Push(uint8_t b) {
        const uint16_t head = head_.load(std::memory_order_relaxed);
        const uint16_t next = Next(head);
        if (next == tail_.load(std::memory_order_acquire)) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots_[head] = b;
        head_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. False (and b untouched) when nothing is waiting.
    bool Pop(uint8_t& b) {
        const uint16_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        b = slots_[tail];
        tail_.store(Next(tail), std::memory_order_release);
        return true;
    }

    bool Empty() const {
        return tail_.load(std::memory_order_acquire) == head_.load(std::memory_order_acquire);
    }
    size_t Size() const {
        const uint16_t h = head_.load(std::memory_order_acquire);
        const uint16_t t = tail_.load(std::memory_order_acquire);
        return static_cast<size_t>((h + kSlots - t) % kSlots);
    }
    // Only while neither side runs (at open).
    void Clear() {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
        dropped_.store(0, std::memory_order_relaxed);
    }
    uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    uint16_t Head() const { return head_.load(std::memory_order_acquire); }
    uint16_t Tail() const { return tail_.load(std::memory_order_acquire); }

private:
    static uint16_t Next(uint16_t i) { return static_cast<uint16_t>((i + 1) % kSlots); }

    uint8_t slots_[kSlots] = {};
    std::atomic<uint16_t> head_{0};   // next slot the producer fills
    std::atomic<uint16_t> tail_{0};   // oldest unread slot
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace kav
