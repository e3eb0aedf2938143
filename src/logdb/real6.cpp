// Real6: exponent byte (bias 129, 0 = the value 0), 39-bit mantissa in bytes 1..5 least
// significant first, sign in bit 7 of byte 5. The value is +-(1 + m / 2^39) * 2^(e - 129).
#include <cmath>
#include <cstring>

#include "logdb/records.h"

namespace kav {

namespace {
constexpr double kMantissaScale = 549755813888.0;   // 2^39
constexpr uint64_t kMantissaLimit = 1ULL << 39;
}  // namespace

Real6 EncodeReal6(double value) {
    Real6 r{};
    if (!std::isfinite(value)) {
        if (std::isnan(value)) return r;
        // The largest magnitude the format holds.
        r[0] = 255;
        for (int i = 1; i <= 4; ++i) r[i] = 0xFF;
        r[5] = value < 0 ? 0xFF : 0x7F;
        return r;
    }
    if (value == 0.0) return r;
    bool negative = value < 0;
    int exp2 = 0;
    double f = std::frexp(std::fabs(value), &exp2);   // |value| = f * 2^exp2, f in [0.5, 1)
    int e = exp2 + 128;                                // = (exp2 - 1) + 129
    uint64_t m = static_cast<uint64_t>(std::llround((2.0 * f - 1.0) * kMantissaScale));
    if (m >= kMantissaLimit) { m = 0; ++e; }          // rounding carried into the exponent
    if (e <= 0) return r;                              // too small: 0
    if (e > 255) { e = 255; m = kMantissaLimit - 1; }  // too large: the largest value
    r[0] = static_cast<uint8_t>(e);
    for (int i = 0; i < 5; ++i) r[1 + i] = static_cast<uint8_t>((m >> (8 * i)) & 0xFF);
    if (negative) r[5] |= 0x80;
    return r;
}

double DecodeReal6(const uint8_t* p) {
    if (p[0] == 0) return 0.0;
    uint64_t m = 0;
    for (int i = 0; i < 5; ++i) m |= static_cast<uint64_t>(p[1 + i]) << (8 * i);
    m &= kMantissaLimit - 1;
    double v = std::ldexp(1.0 + static_cast<double>(m) / kMantissaScale, p[0] - 129);
    return (p[5] & 0x80) ? -v : v;
}

double DecodeReal6(const Real6& r) { return DecodeReal6(r.data()); }

void PutReal6(uint8_t* p, double value) {
    Real6 r = EncodeReal6(value);
    std::memcpy(p, r.data(), r.size());
}

}  // namespace kav
