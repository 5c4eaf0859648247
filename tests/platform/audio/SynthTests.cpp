/*
 * Builds effects and music in memory and judges them by measurement, with no sound device
 * involved. Small helpers turn a clip into floats and reduce those to peak, RMS and percentile
 * values, on which the level and loop-seam checks rest. Each music style also gets a fingerprint
 * of its rhythm, and the fingerprints are compared in pairs. Further tests pack pieces and unpack
 * them from chosen frames against the unpacked original, and have several threads ask one clip
 * bank for the same names. Each test builds its own clips and banks, so their order does not
 * matter.
 */
#include "platform/audio/ClipBank.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/PackedSamples.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>

namespace rh {
namespace {

// The length comes from the 16-bit samples, so a packed clip, which has freed them, gives an empty
// vector.
std::vector<float> Floats(const AudioClip& clip) {
    std::vector<float> out(clip.samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = clip.Sample(i);
    }
    return out;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// Sums in double so that a minute of small squares loses little precision. An empty input divides
// by 1 and gives 0.
float Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(samples.size(), 1))));
}

// Takes its values by copy because nth_element reorders them. The index is cut down to a whole
// number: of 1000 values at 0.999 it is 998.001, so 998, and one larger value remains. The input
// must not be empty, or size() - 1 wraps around.
float Percentile(std::vector<float> values, double fraction) {
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// A loop seam must look like any other moment of the clip: the step and the bend (second difference) across the
// seam stay within what the clip itself does almost everywhere.
void ExpectSeamless(const AudioClip& clip) {
    const std::vector<float> s = Floats(clip);
    const std::size_t n = s.size();
    // Keeps s[n - 2] and both percentile lists valid. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    ASSERT_GT(n, 3u);
    std::vector<float> steps;
    std::vector<float> bends;
    // Collects steps and bends from inside the clip only, so the seam is not part of what it is
    // measured against.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        steps.push_back(std::abs(s[i] - s[i - 1]));
        bends.push_back(std::abs(s[i + 1] - 2.0f * s[i] + s[i - 1]));
    }
    const float step = std::abs(s[0] - s[n - 1]);
    // Two bends span the seam, one centred on the first sample and one on the last, and the larger
    // counts. A step alone would miss a kink: a clip ending at 0.3 and starting 0.3, 0.2 has a
    // step of 0 but a bend of |0.2 - 0.6 + 0.3| = 0.1.
    const float bend = std::max(std::abs(s[1] - 2.0f * s[0] + s[n - 1]), std::abs(s[0] - 2.0f * s[n - 1] + s[n - 2]));
    EXPECT_LE(step, Percentile(steps, 0.999)) << clip.name << ": a step at the seam";
    EXPECT_LE(bend, Percentile(bends, 0.999)) << clip.name << ": a click at the seam";
}

// The two bounds catch opposite failures: a peak too near full scale, and a generator that yields
// next to nothing. The empty check comes first so that a missing clip is reported as such.
void ExpectClean(const AudioClip& clip) {
    ASSERT_FALSE(clip.samples.empty()) << clip.name;
    EXPECT_LE(Peak(Floats(clip)), 0.95f) << clip.name << " clips";
    EXPECT_GT(Rms(Floats(clip)), 0.01f) << clip.name << " is all but silent";
}

TEST(SoundSynthTest, EffectsAreCleanAndLoopsAreSeamless) {
    struct Case {
        std::function<std::shared_ptr<AudioClip>()> make;
        bool loop;
        float min_seconds; // loops: exactly this long
    };
    // For one-shots the last value is a lower bound only: the chime of four notes must last at
    // least 3 * 0.45 + 0.5 = 1.85 s.
    const std::vector<Case> cases = {
        {[] { return SoundSynth::EngineLoop("engine", {}); }, true, 2.0f},
        {[] {
             return SoundSynth::EngineLoop("engine turbo", {.seconds = 1.3f, .firing_hz = 55.0f, .whine_hz = 1700.0f});
         },
         true, 1.3f},
        {[] { return SoundSynth::RollingLoop("rolling", {}); }, true, 4.0f},
        {[] { return SoundSynth::Rumble("bridge", {}); }, true, 6.0f},
        {[] { return SoundSynth::Clatter("junction", {}); }, true, 3.0f},
        {[] { return SoundSynth::Horn("horn", {}); }, false, 2.5f},
        {[] {
             return SoundSynth::Horn("horn low", {.chord_hz = {155.6f, 185.0f}, .brightness = 0.2f});
         },
         false, 2.5f},
        {[] { return SoundSynth::Bell("bell", {}); }, false, 3 * 0.6f + 0.5f},
        {[] { return SoundSynth::Squeal("brakes", {}); }, false, 3.0f},
        {[] { return SoundSynth::Chime("chime", {}); }, false, 2 * 0.45f + 0.5f},
        {[] {
             return SoundSynth::Chime("chime four", {.notes = {67, 72, 76, 79}});
         },
         false, 3 * 0.45f + 0.5f},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<AudioClip> clip = c.make();
        SCOPED_TRACE(clip->name);
        ExpectClean(*clip);
        EXPECT_EQ(clip->frequency, SoundSynth::kSampleRate);
        if (c.loop) {
            // A loop may miss its asked length by one sample period at most, which leaves room for
            // rounding to whole samples. The seam check is for loops alone, since the end of a
            // one-shot never meets its start.
            EXPECT_NEAR(clip->length, c.min_seconds, 1.0f / SoundSynth::kSampleRate);
            ExpectSeamless(*clip);
        } else {
            EXPECT_GE(clip->length, c.min_seconds);
            // Starting and stopping a one-shot must not tick.
            EXPECT_LT(std::abs(clip->Sample(0)), 1e-3f);
            EXPECT_LT(std::abs(clip->Sample(clip->samples.size() - 1)), 1e-3f);
        }
    }
}

// A rhythm fingerprint: how the rise of loudness repeats over lags of 0.1 to 2 s, normalised.
std::vector<double> RhythmSignature(const AudioClip& clip) {
    // One hop is 5 ms, for example 110 samples at 22050 Hz. Samples left over after the last full
    // hop are dropped.
    const std::size_t hop = static_cast<std::size_t>(clip.frequency / 200);
    std::vector<double> level;
    for (std::size_t at = 0; at + hop <= clip.samples.size(); at += hop) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + hop; ++i) {
            sum += static_cast<double>(clip.Sample(i)) * clip.Sample(i);
        }
        // On a log scale a rise is a ratio, so a piece that is louder overall gives nearly the
        // same rises. The 1e-6 keeps the logarithm finite in silence.
        level.push_back(std::log(1e-6 + std::sqrt(sum / static_cast<double>(hop))));
    }
    std::vector<double> rise(level.size());
    for (std::size_t i = 1; i < level.size(); ++i) {
        // Only growing loudness counts, which marks the onset of notes and beats; decays become 0.
        // The first entry has no predecessor and stays 0.
        rise[i] = std::max(0.0, level[i] - level[i - 1]);
    }
    double mean = 0.0;
    for (const double r : rise) {
        mean += r / static_cast<double>(rise.size());
    }
    std::vector<double> signature;
    // Lags count hops: 20 * 5 ms is 0.1 s and 400 * 5 ms is 2 s. This gives 381 values whatever
    // the clip's length, so any two signatures can be multiplied entry by entry.
    for (std::size_t lag = 20; lag <= 400; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < rise.size(); ++i) {
            // The index wraps because the piece is a loop: its end is followed by its beginning.
            sum += (rise[i] - mean) * (rise[(i + lag) % rise.size()] - mean);
        }
        signature.push_back(sum);
    }
    // With the mean removed and the length scaled to 1, the plain product sum of two signatures is
    // their correlation: 1 for equal shapes, about 0 for unrelated ones.
    double centre = 0.0;
    for (const double v : signature) {
        centre += v / static_cast<double>(signature.size());
    }
    double norm = 0.0;
    for (double& v : signature) {
        v -= centre;
        norm += v * v;
    }
    for (double& v : signature) {
        v /= std::sqrt(norm);
    }
    return signature;
}

TEST(MusicSynthTest, EveryStyleIsAMinuteLongCleanSeamlessLoopWithItsOwnRhythm) {
    const std::vector<MusicStyle> styles = {MusicStyle::Ambient, MusicStyle::Pop,     MusicStyle::Swing,
                                            MusicStyle::Techno,  MusicStyle::Folk,    MusicStyle::LoFi,
                                            MusicStyle::Rock,    MusicStyle::Chiptune};
    std::vector<std::vector<double>> signatures;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // No minimum length is passed, so the 60 to 100 seconds below hold for the default
        // parameters.
        const auto clip = MusicSynth::Compose("station " + std::to_string(i),
                                              {.style = styles[i], .seed = static_cast<std::uint32_t>(11 + i)});
        SCOPED_TRACE(clip->name);
        EXPECT_GE(clip->length, 60.0f);
        EXPECT_LE(clip->length, 100.0f);
        ExpectClean(*clip);
        ExpectSeamless(*clip);
        signatures.push_back(RhythmSignature(*clip));
    }
    // Pieces of one style but other seeds correlate at 0.8-0.9 here; different styles stay far below.
    for (std::size_t a = 0; a < styles.size(); ++a) {
        // Starting at a + 1 compares each pair once and no style with itself: 28 pairs for 8
        // styles.
        for (std::size_t b = a + 1; b < styles.size(); ++b) {
            double correlation = 0.0;
            for (std::size_t k = 0; k < signatures[a].size(); ++k) {
                correlation += signatures[a][k] * signatures[b][k];
            }
            EXPECT_LT(correlation, 0.6) << "styles " << a << " and " << b << " have the same rhythm";
        }
    }
}

TEST(MusicSynthTest, SameSeedSameMusicOtherSeedOtherTune) {
    // The clips are named differently on purpose: equal samples then show that the name has no
    // influence on the music. The short minimum length keeps the test quick.
    const MusicSynth::Params params{.style = MusicStyle::Pop, .seed = 5, .min_seconds = 5.0f};
    const auto first = MusicSynth::Compose("a", params);
    const auto again = MusicSynth::Compose("b", params);
    auto other_params = params;
    other_params.seed = 6;
    const auto other = MusicSynth::Compose("c", other_params);
    EXPECT_EQ(first->samples, again->samples);
    EXPECT_NE(first->samples, other->samples);
    EXPECT_EQ(SoundSynth::Horn("h", {})->samples, SoundSynth::Horn("h", {})->samples);
    EXPECT_NE(SoundSynth::Rumble("r", {.seed = 1})->samples, SoundSynth::Rumble("r", {.seed = 2})->samples);
}

// The radio's music is kept packed: what the player hears from it must be the piece, as long and as loud, from
// wherever the device starts unpacking.
TEST(PackedSamplesTest, MusicKeepsItsLengthLoudnessAndEveryStartingPoint) {
    for (const MusicStyle style : {MusicStyle::Ambient, MusicStyle::Pop, MusicStyle::Swing, MusicStyle::Techno,
                                   MusicStyle::Folk, MusicStyle::LoFi, MusicStyle::Rock}) {
        const auto original = MusicSynth::Compose("piece", {.style = style, .seed = 3, .min_seconds = 8.0f});
        // Packing frees the samples of the clip it works on, so it is done on a copy and the
        // original stays as the reference.
        auto clip = std::make_shared<AudioClip>(*original);
        clip->Pack();
        SCOPED_TRACE(static_cast<int>(style));
        ASSERT_NE(clip->packed, nullptr);
        EXPECT_TRUE(clip->samples.empty()) << "the 16-bit samples are freed";
        EXPECT_TRUE(clip->HasSound());
        EXPECT_EQ(clip->length, original->length);
        const std::size_t frames = original->samples.size();
        ASSERT_EQ(clip->packed->Frames(), frames);
        // Half a byte per frame plus 2 percent for overhead. For 100000 frames that is under 52000
        // bytes, against 200000 as 16-bit samples.
        EXPECT_LT(clip->packed->Bytes(), frames / 2 + frames / 50) << "about a quarter of the 16-bit samples";

        std::vector<std::int16_t> whole(frames);
        ASSERT_EQ(clip->packed->Unpack(0, frames, whole.data()), frames);
        double signal = 0.0;
        double error = 0.0;
        double heard = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            // All three sums are in raw 16-bit units; only their ratios are used, so the scale
            // cancels out.
            const double was = original->samples[i];
            signal += was * was;
            heard += static_cast<double>(whole[i]) * whole[i];
            error += (whole[i] - was) * (whole[i] - was);
        }
        EXPECT_NEAR(std::sqrt(heard / signal), 1.0, 0.01) << "as loud as before";
        // 23 dB for the brushed swing (noise-like), 37 for the ambient pads; a coder out of step gives below 0.
        EXPECT_GT(10.0 * std::log10(signal / error), 20.0) << "the coding noise stays far below the music";

        const std::size_t block = PackedSamples::kBlockFrames;
        // The starts sit where a block decoder can slip: just after the first frame, on the last
        // frame of a block, on the first of the next, in the middle of a later one, and three
        // frames before the end, where only 3 of the 2000 wanted frames exist.
        for (const std::size_t first : {std::size_t{1}, block - 1, block, 5 * block + 7, frames - 3}) {
            std::vector<std::int16_t> part(2000, 0);
            const std::size_t got = clip->packed->Unpack(first, part.size(), part.data());
            ASSERT_EQ(got, std::min(part.size(), frames - first)) << "from " << first;
            EXPECT_TRUE(std::equal(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(got),
                                   whole.begin() + static_cast<std::ptrdiff_t>(first)))
                << "from " << first;
        }
        // Starting exactly at the end is allowed and yields nothing.
        EXPECT_EQ(clip->packed->Unpack(frames, 10, whole.data()), 0u);
    }
    auto stereo = AudioClip::FromSamples("stereo", std::vector<float>(400, 0.25f), 22050, 2);
    stereo->Pack();
    EXPECT_EQ(stereo->packed, nullptr) << "only mono clips are packed";
    EXPECT_EQ(stereo->samples.size(), 400u);
}

TEST(ClipBankTest, MakesEachClipOnceForEveryCaller) {
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "started on workers" : "made lazily");
        ClipBank bank;
        // Atomic, because generators may run on the bank's workers or on several calling threads
        // at once.
        std::atomic<int> calls[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value, as the loop variable is gone by the time the
            // generator runs.
            bank.Add("clip" + std::to_string(i), [&calls, i] {
                ++calls[i];
                return SoundSynth::Chime("clip" + std::to_string(i), {.notes = {60 + i}});
            });
        }
        if (started) {
            bank.Start(2);
        }
        std::vector<std::shared_ptr<const AudioClip>> seen(12);
        std::vector<std::jthread> callers;
        for (std::size_t t = 0; t < seen.size(); ++t) {
            // Twelve callers share three names, four to each. Every thread writes only its own
            // slot, so the vector needs no lock.
            callers.emplace_back([&bank, &seen, t] { seen[t] = bank.Get("clip" + std::to_string(t % 3)); });
        }
        // Destroying a jthread joins it, so all slots are filled before they are read.
        callers.clear();
        for (std::size_t t = 0; t < seen.size(); ++t) {
            ASSERT_NE(seen[t], nullptr);
            // Compares pointers, not contents: caller 7 must hold the very object that caller 1
            // got.
            EXPECT_EQ(seen[t], seen[t % 3]) << "one shared clip per name";
            EXPECT_EQ(seen[t]->name, "clip" + std::to_string(t % 3));
        }
        for (const auto& count : calls) {
            EXPECT_EQ(count.load(), 1);
        }
        EXPECT_EQ(bank.Get("never added"), nullptr);
        EXPECT_GT(bank.GenerationSeconds(), 0.0);
    }
}

TEST(ClipBankTest, AFailingGeneratorGivesNoClipAndLateAdditionsAreRefused) {
    // Capturing starts before the bank is used, so the messages from adding and from the workers
    // are both caught.
    LogCapture log;
    ClipBank bank;
    // The return type is spelled out because a body that only throws would be deduced as void.
    bank.Add("broken", []() -> std::shared_ptr<AudioClip> { throw std::runtime_error("out of notes"); });
    bank.Add("fine", [] { return SoundSynth::Chime("fine", {}); });
    // The second generator under a taken name would make a clip named "again", so the name checked
    // below tells which one was kept.
    bank.Add("fine", [] { return SoundSynth::Chime("again", {}); });
    bank.Start();
    // Adding after Start is refused, so all clips must be registered before it.
    bank.Add("late", [] { return SoundSynth::Chime("late", {}); });
    // Waiting first makes the checks below independent of how fast the workers are.
    bank.WaitAll();
    // The exception does not reach the caller: it shows up as a null clip and a log line with its
    // text, and the other clip is still made.
    EXPECT_EQ(bank.Get("broken"), nullptr);
    EXPECT_TRUE(log.Contains("out of notes"));
    ASSERT_NE(bank.TryGet("fine"), nullptr);
    EXPECT_EQ(bank.TryGet("fine")->name, "fine");
    EXPECT_TRUE(log.Contains("already in the clip bank"));
    EXPECT_FALSE(bank.Contains("late"));
}

} // namespace
} // namespace rh
