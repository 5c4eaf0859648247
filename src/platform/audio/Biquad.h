#pragma once

namespace rh {

/// A second-order filter section (low-pass, high-pass, band-pass, peak), the usual shelf of audio filters.
class Biquad {
public:
    static Biquad LowPass(float cutoff_hz, float q, float sample_rate);
    static Biquad HighPass(float cutoff_hz, float q, float sample_rate);
    /// Unity gain at the centre.
    static Biquad BandPass(float centre_hz, float q, float sample_rate);
    static Biquad Peak(float centre_hz, float q, float gain_db, float sample_rate);

    float Process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void Reset() { z1_ = z2_ = 0.0f; }
    /// Takes over another section's memory, so that changing the coefficients mid-sound does not click.
    void CarryStateFrom(const Biquad& other) {
        z1_ = other.z1_;
        z2_ = other.z2_;
    }

private:
    float b0_ = 1.0f, b1_ = 0.0f, b2_ = 0.0f, a1_ = 0.0f, a2_ = 0.0f;
    float z1_ = 0.0f, z2_ = 0.0f;
};

} // namespace rh
