/*
 * Turns a cutoff or centre frequency, a q and a sample rate into the five coefficients that
 * Process runs on. Each builder divides by a0 here, once, so the per-sample code needs no
 * division. The section it returns has empty memory, so a caller that swaps filters in mid-sound
 * has to carry the old state over.
 */
#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rh {

namespace {

double Omega(float hz, float sample_rate) {
    // Kept below Nyquist so that a cutoff given for 44.1 kHz still makes a stable filter at 22.05 kHz.
    const double nyquist_safe = 0.49 * sample_rate;
    // At 22050 Hz the upper limit is 10804.5 Hz; the floor of 1 Hz keeps the angle above zero.
    return 2.0 * std::numbers::pi * std::clamp<double>(hz, 1.0, nyquist_safe) / sample_rate;
}

} // namespace

Biquad Biquad::LowPass(float cutoff_hz, float q, float sample_rate) {
    const double w = Omega(cutoff_hz, sample_rate);
    // The floor under q keeps the division finite when q is 0 or negative.
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05f));
    const double cosw = std::cos(w);
    Biquad f;
    const double a0 = 1.0 + alpha;
    f.b0_ = static_cast<float>((1.0 - cosw) / 2.0 / a0);
    f.b1_ = static_cast<float>((1.0 - cosw) / a0);
    f.b2_ = f.b0_;
    f.a1_ = static_cast<float>(-2.0 * cosw / a0);
    f.a2_ = static_cast<float>((1.0 - alpha) / a0);
    return f;
}

Biquad Biquad::HighPass(float cutoff_hz, float q, float sample_rate) {
    const double w = Omega(cutoff_hz, sample_rate);
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05f));
    const double cosw = std::cos(w);
    Biquad f;
    const double a0 = 1.0 + alpha;
    // The three b coefficients add up to zero, so a constant offset in the input dies away.
    f.b0_ = static_cast<float>((1.0 + cosw) / 2.0 / a0);
    f.b1_ = static_cast<float>(-(1.0 + cosw) / a0);
    f.b2_ = f.b0_;
    f.a1_ = static_cast<float>(-2.0 * cosw / a0);
    f.a2_ = static_cast<float>((1.0 - alpha) / a0);
    return f;
}

Biquad Biquad::BandPass(float centre_hz, float q, float sample_rate) {
    const double w = Omega(centre_hz, sample_rate);
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05f));
    const double cosw = std::cos(w);
    Biquad f;
    const double a0 = 1.0 + alpha;
    f.b0_ = static_cast<float>(alpha / a0);
    f.b1_ = 0.0f;
    f.b2_ = static_cast<float>(-alpha / a0);
    f.a1_ = static_cast<float>(-2.0 * cosw / a0);
    f.a2_ = static_cast<float>((1.0 - alpha) / a0);
    return f;
}

Biquad Biquad::Peak(float centre_hz, float q, float gain_db, float sample_rate) {
    const double w = Omega(centre_hz, sample_rate);
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05f));
    const double cosw = std::cos(w);
    // Used in numerator and denominator alike, so the centre gain is a squared: 4 dB gives a of
    // about 1.259 and a gain of about 1.585.
    const double a = std::pow(10.0, gain_db / 40.0);
    Biquad f;
    const double a0 = 1.0 + alpha / a;
    f.b0_ = static_cast<float>((1.0 + alpha * a) / a0);
    f.b1_ = static_cast<float>(-2.0 * cosw / a0);
    f.b2_ = static_cast<float>((1.0 - alpha * a) / a0);
    f.a1_ = f.b1_;
    f.a2_ = static_cast<float>((1.0 - alpha / a) / a0);
    return f;
}

} // namespace rh
