// The conversions between a rig's own units (Hamlib's) and the program's codes: signal
// strength in dB relative to S9 and the S-meter readings (0..255, lower is stronger), and
// a passband in Hz and the bandwidth codes NARR, INTER, WIDE, AUX.
#pragma once

namespace kav {

// The reading for a strength in dB relative to S9 (6 dB an S-unit below S9), so that the
// status panel's S-meter bar shows it at the scale's mark: S1 on "1", S5 on "5", S9 on
// "9", S9+10 on "10", and so on. The marks come from the same table that turns a reading
// into a level of the bar, so a threshold means the same S-units on every receiver.
int ReadingFromStrength(int dbOverS9);
// The strength a reading stands for (the inverse, to the nearest dB).
int StrengthFromReading(int reading);

// A rig's narrow, normal and wide passbands of the current mode (Hz; 0 where the rig has
// none): the bandwidth code of a passband, the nearest of the three on a ratio scale, AUX
// when it is far from all; and the passband of a code (AUX: 0, the rig's own as it is).
struct Passbands {
    long narrow = 0, normal = 0, wide = 0;
};
int BandwidthCodeOf(long hz, const Passbands& p);
long PassbandOf(int code, const Passbands& p);

}  // namespace kav
