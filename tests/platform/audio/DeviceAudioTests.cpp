#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/DeviceAudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlAudioBackend.h"
#include "platform/core/Log.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

namespace rh {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// OpenAL reads its configuration once per process, so every test here shares one wave-file device whose file
// lies in a folder of this process (tests may run in parallel processes).
struct WaveFolder {
    fs::path folder = fs::temp_directory_path() / ("railhaul_audio_" + std::to_string(::getpid()));
    // Built from the folder above it, so the two must stay in this order.
    fs::path wav = folder / "played.wav";

    WaveFolder() {
        fs::create_directories(folder);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the environment points to it. The rate is the one the test tones use.
        std::ofstream(folder / "alsoft.conf") << "[general]\nfrequency=44100\n[wave]\nfile=" << wav.string() << "\n";
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        ::setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);
    }
    ~WaveFolder() {
        // Taking an error code keeps a failed removal from throwing out of a destructor while the
        // process exits.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// The first call creates the folder and sets the environment, later calls just return the path.
// The static lives until the process exits, so the returned reference stays valid between tests.
const fs::path& WaveFile() {
    static const WaveFolder folder;
    return folder.wav;
}

// What the wave device wrote: samples of every channel, converted to -1..1.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    // Walks the chunks of a RIFF file and keeps the format and the samples. A missing file or one
    // without the RIFF mark gives a recording with 0 channels and no samples, which callers can
    // test for.
    static Recording Read(const fs::path& path) {
        Recording out;
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Copies the bytes out because a field may lie at an address that is not aligned for its
        // type. The file's numbers are little-endian and are taken over unswapped, so the host
        // must be little-endian too.
        auto u16 = [&bytes](std::size_t at) {
            std::uint16_t v = 0;
            std::memcpy(&v, &bytes[at], 2);
            return v;
        };
        auto u32 = [&bytes](std::size_t at) {
            std::uint32_t v = 0;
            std::memcpy(&v, &bytes[at], 4);
            return v;
        };
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
            return out;
        }
        int format = 0;
        int bits = 0;
        // The first chunk follows the 12-byte file header. Every chunk starts with a 4-byte name
        // and a 4-byte size, and the size does not count those 8 bytes.
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            const std::uint32_t size = u32(at + 4);
            const std::size_t body = at + 8;
            if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
                format = u16(body);
                out.channels = u16(body + 2);
                out.rate = static_cast<int>(u32(body + 4));
                bits = u16(body + 14);
                // In this extended form the leading field does not tell the sample type, so it is
                // taken from further along in the same chunk.
                if (format == 0xFFFE) {
                    format = u16(body + 24); // the sub-format's first field: 1 integer, 3 float
                }
            } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
                // A size that reaches past the end of the file is cut down to the bytes that are
                // there. The sample width comes from the format chunk, which therefore has to come
                // before the data.
                const std::size_t end = std::min<std::size_t>(bytes.size(), body + size);
                for (std::size_t i = body; i + bits / 8 <= end; i += static_cast<std::size_t>(bits / 8)) {
                    if (format == 3 && bits == 32) {
                        float v = 0.0f;
                        std::memcpy(&v, &bytes[i], 4);
                        out.samples.push_back(v);
                    } else if (format == 1 && bits == 16) {
                        // Dividing by 32768 maps the lowest 16-bit value to exactly -1 and puts
                        // integer files on the same scale as float ones.
                        out.samples.push_back(static_cast<std::int16_t>(u16(i)) / 32768.0f);
                    }
                }
                break;
            }
            // Chunks are padded to an even length and the size leaves out the padding: a chunk of
            // 5 bytes is followed by 1 more.
            at = body + size + (size & 1);
        }
        return out;
    }

    // The loudest sample of the first channel within [from, to) seconds.
    float Peak(double from, double to) const {
        // Times become frame numbers, a frame being one sample for each channel. The range is cut
        // to the recording, and an empty one gives 0. The recording must have at least one
        // channel, since the frame count is divided by it.
        float peak = 0.0f;
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * rate);
        const auto last =
            std::min(static_cast<std::size_t>(to * rate), samples.size() / static_cast<std::size_t>(channels));
        for (std::size_t f = first; f < last; ++f) {
            peak = std::max(peak, std::abs(samples[f * static_cast<std::size_t>(channels)]));
        }
        return peak;
    }
    // Seconds from the start to just after the last audible sample.
    double End() const {
        // The test compares before it decrements, so the body sees the last frame first and frame
        // 0 last, without the unsigned counter wrapping inside the loop.
        for (std::size_t f = samples.size() / static_cast<std::size_t>(channels); f-- > 0;) {
            if (std::abs(samples[f * static_cast<std::size_t>(channels)]) > 1e-3f) {
                return static_cast<double>(f + 1) / rate;
            }
        }
        return 0.0;
    }

    // Samples of all channels lie in one list, so the count is divided by the channels before the
    // rate.
    double Seconds() const { return channels > 0 ? static_cast<double>(samples.size()) / channels / rate : 0.0; }

    // Loudest channel's RMS over each 10 ms.
    std::vector<float> Levels() const {
        // At 44100 Hz a window is 441 frames, or 882 samples in stereo. It is 0 when nothing was
        // read, and the loop below then does not run. A last window that is not full is left out.
        const std::size_t window = static_cast<std::size_t>(rate / 100) * static_cast<std::size_t>(channels);
        std::vector<float> levels;
        for (std::size_t at = 0; window > 0 && at + window <= samples.size(); at += window) {
            float loudest = 0.0f;
            // Each channel is measured by itself, so a sound in one channel is not thinned out by
            // silence in another.
            for (int c = 0; c < channels; ++c) {
                double sum = 0.0;
                for (std::size_t i = at + static_cast<std::size_t>(c); i < at + window;
                     i += static_cast<std::size_t>(channels)) {
                    sum += samples[i] * samples[i];
                }
                loudest = std::max(loudest, static_cast<float>(std::sqrt(sum / (window / channels))));
            }
            levels.push_back(loudest);
        }
        return levels;
    }

    struct Stretch {
        double from;
        double to;
        float level; // mean RMS
        double hz;   // from the zero crossings of the first channel
    };
    // The stretches where something sounds, in seconds from the file's start.
    std::vector<Stretch> Sounding(float threshold = 0.02f) const {
        // Joins neighbouring windows at or above the threshold into one stretch. Edges fall on
        // window borders, so starts and ends are exact to about 10 ms, one reason the tests allow
        // some slack.
        const std::vector<float> levels = Levels();
        std::vector<Stretch> out;
        for (std::size_t i = 0; i < levels.size();) {
            if (levels[i] < threshold) {
                ++i;
                continue;
            }
            std::size_t end = i;
            double sum = 0.0;
            while (end < levels.size() && levels[end] >= threshold) {
                sum += levels[end++];
            }
            // Window numbers turn into seconds: windows 10 up to but not including 50 give 0.10 to
            // 0.50. The level is the mean over the windows, so partly filled ones at the edges
            // lower it slightly.
            Stretch stretch{i * 0.01, end * 0.01, static_cast<float>(sum / static_cast<double>(end - i)), 0.0};
            // Half periods between the first and the last zero crossing, so partly filled windows do not count.
            int crossings = 0;
            std::size_t first_crossing = 0;
            std::size_t last_crossing = 0;
            const std::size_t first = i * static_cast<std::size_t>(rate / 100);
            const std::size_t last = end * static_cast<std::size_t>(rate / 100);
            // Starts one frame in, because each sample is compared with the one before it.
            for (std::size_t f = first + 1; f < last; ++f) {
                const float a = samples[(f - 1) * static_cast<std::size_t>(channels)];
                const float b = samples[f * static_cast<std::size_t>(channels)];
                if ((a < 0.0f) != (b < 0.0f)) {
                    // The first crossing is recorded once, while the last one moves along with
                    // every sign change.
                    first_crossing = crossings++ == 0 ? f : first_crossing;
                    last_crossing = f;
                }
            }
            if (crossings > 1) {
                // Crossings lie half a period apart, so n of them span n - 1 half periods. A 440
                // Hz tone of 0.4 s has about 352: 351 / 2 periods in 0.3989 s give 440. With fewer
                // than two there is no span to divide by, and the frequency stays 0.
                stretch.hz = (crossings - 1) / 2.0 / (static_cast<double>(last_crossing - first_crossing) / rate);
            }
            out.push_back(stretch);
            // Goes on behind this stretch; the window there is below the threshold or past the
            // end.
            i = end;
        }
        return out;
    }
};

// Runs from its construction on a steady clock, so a change of the system time does not disturb a
// measurement.
class Stopwatch {
public:
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Makes a mono sine clip from parts of (frequency, seconds) played back to back.
std::shared_ptr<AudioClip> Tone(const std::string& name, std::vector<std::pair<float, float>> parts) {
    std::vector<float> samples;
    // Counted in whole cycles and carried over from part to part, so the wave has no jump where
    // the frequency changes. A jump would sound as a click.
    double phase = 0.0;
    for (const auto& [hz, seconds] : parts) {
        const auto count = static_cast<std::size_t>(seconds * 44100.0f);
        for (std::size_t i = 0; i < count; ++i) {
            samples.push_back(0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase)));
            phase += hz / 44100.0;
        }
    }
    return AudioClip::FromSamples(name, std::move(samples), 44100);
}

struct WaveDeviceTest : ::testing::Test {
    std::unique_ptr<OpenAlAudioBackend> device;

    void SetUp() override {
        // Removes the previous test's recording, so a failed write cannot pass off an old file as
        // the new one. Asking for the path also makes sure the driver setup is in place before the
        // device opens.
        fs::remove(WaveFile());
        std::string error;
        device = OpenAlAudioBackend::Open(&error);
        if (!device) {
            GTEST_SKIP() << "OpenAL cannot open its wave-file device here: " << error;
        }
    }
    // Closing the device finishes the file.
    Recording Finish() {
        // The device is null after this, so a test can make no more calls on it.
        device.reset();
        return Recording::Read(WaveFile());
    }
};

TEST_F(WaveDeviceTest, PlaysTheClipAtItsLengthRateAndGain) {
    struct Case {
        float gain;
        float pitch;
        double seconds; // expected audible time
        double hz;
    };
    // All cases share this clip, which is what makes the upload count of 1 below meaningful.
    const auto clip = Tone("tone", {{440.0f, 0.4f}});
    // One device session plays the cases one after another, each after a silence.
    const std::vector<Case> cases = {{1.0f, 1.0f, 0.4, 440.0}, {0.25f, 1.0f, 0.4, 440.0}, {1.0f, 2.0f, 0.2, 880.0}};
    // Leaves a little silence ahead of the first tone.
    std::this_thread::sleep_for(100ms);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        device->StartVoice(i + 1, *clip, 0.0, false);
        device->UpdateVoice(i + 1, cases[i].gain, cases[i].pitch);
        // Longer than the longest tone of 0.4 s, so about 0.3 s of silence parts it from the next
        // case. The count is read before the voice is stopped, which shows that it ran out without
        // help.
        std::this_thread::sleep_for(700ms);
        EXPECT_EQ(device->PlayingVoiceCount(), 0) << "case " << i << " ended by itself";
        device->StopVoice(i + 1);
    }
    EXPECT_EQ(device->UploadedClipCount(), 1) << "the clip is uploaded once";
    const Recording recording = Finish();
    ASSERT_GT(recording.channels, 0) << "no readable WAV at " << WaveFile();
    // The sleeps add up to 0.1 + 3 * 0.7 = 2.2 s, and the device has to write the silence as well
    // for the file to get that long.
    EXPECT_GT(recording.Seconds(), 2.0);
    const auto sounding = recording.Sounding(0.01f);
    ASSERT_EQ(sounding.size(), cases.size()) << "one sound per case, silence between";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Pitch 2 plays the 0.4 s clip in 0.2 s and raises 440 Hz to 880 Hz, so length and
        // frequency have to change together.
        EXPECT_NEAR(sounding[i].to - sounding[i].from, cases[i].seconds, 0.06);
        EXPECT_NEAR(sounding[i].hz, cases[i].hz, cases[i].hz * 0.03);
    }
    // Comparing two cases of one recording cancels whatever overall level the device writes at.
    EXPECT_NEAR(sounding[1].level / sounding[0].level, 0.25f, 0.03f);
}

// A player tuning through the radio stations: each station is uploaded when it starts, and the ones nobody plays
// any more leave the device once it holds more than its budget, except the one still playing.
TEST_F(WaveDeviceTest, IdleClipsLeaveTheDeviceBeyondItsBudget) {
    constexpr std::size_t kBudget = OpenAlAudioBackend::kUploadBudget;
    const std::size_t quarter = kBudget / 4 / sizeof(std::int16_t);
    std::vector<std::shared_ptr<AudioClip>> stations;
    for (int i = 0; i < 8; ++i) {
        stations.push_back(AudioClip::FromSamples(
            "station" + std::to_string(i), std::vector<float>(quarter, 0.05f * static_cast<float>(i + 1)), 22050));
    }
    // Twice the budget on its own (16-bit samples): it must play all the same.
    const auto long_piece = AudioClip::FromSamples("long_piece", std::vector<float>(kBudget, 0.1f), 22050);

    device->StartVoice(100, *stations[0], 0.0, true);
    device->UpdateVoice(100, 0.0f, 1.0f);
    for (std::size_t i = 1; i < stations.size(); ++i) {
        device->StartVoice(1, *stations[i], 0.0, true);
        device->UpdateVoice(1, 0.0f, 1.0f);
        EXPECT_LE(device->UploadedBytes(), kBudget) << "station " << i;
        device->StopVoice(1);
        std::this_thread::sleep_for(40ms); // past the fade-out, so the stopped station is idle
    }
    device->StartVoice(2, *long_piece, 0.0, true);
    device->UpdateVoice(2, 0.0f, 1.0f);
    EXPECT_EQ(device->PlayingVoiceCount(), 2) << "the held station and the long piece both play";
    EXPECT_EQ(device->UploadedBytes(), long_piece->samples.size() * sizeof(std::int16_t) + kBudget / 4)
        << "only what plays is left";
    device->StopVoice(2);
    device->StopVoice(100);
}

// Music plays from its packed samples through a few small buffers refilled each frame: all of it, at its pitch
// and level, on across the loop's seam, without the device ever holding the whole piece.
TEST_F(WaveDeviceTest, APackedClipStreamsWholeAndOnAcrossTheLoopSeam) {
    struct Case {
        bool packed;
        double offset;
        bool loop;
        double play_for; // seconds of frames before the stop
        double heard;    // expected seconds of sound
    };
    // Three seconds: longer than what the device is given ahead, so it must be refilled on the way.
    const auto tone = Tone("tone", {{440.0f, 3.0f}});
    auto packed = std::make_shared<AudioClip>(*tone);
    packed->Pack();
    ASSERT_NE(packed->packed, nullptr);
    // The tone as it stands first, for its level.
    const std::vector<Case> cases = {
        {false, 0.0, false, 1.0, 1.0}, {true, 0.0, false, 3.6, 3.0}, {true, 2.5, true, 1.5, 1.5}};
    std::this_thread::sleep_for(100ms);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Stopwatch watch;
        device->StartVoice(i + 1, cases[i].packed ? *packed : *tone, cases[i].offset, cases[i].loop);
        while (watch.Seconds() < cases[i].play_for) {
            device->UpdateVoice(i + 1, 1.0f, 1.0f);
            std::this_thread::sleep_for(20ms);
        }
        if (cases[i].packed) {
            EXPECT_EQ(device->UploadedBytes(), tone->samples.size() * sizeof(std::int16_t))
                << "case " << i << ": the tone's copy, and none of the packed piece";
            EXPECT_EQ(device->PlayingVoiceCount(), cases[i].loop ? 1 : 0) << "case " << i;
        }
        device->StopVoice(i + 1);
        std::this_thread::sleep_for(300ms);
    }
    const auto sounding = Finish().Sounding();
    ASSERT_EQ(sounding.size(), cases.size()) << "one unbroken sound per case";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_NEAR(sounding[i].to - sounding[i].from, cases[i].heard, 0.08);
        EXPECT_NEAR(sounding[i].hz, 440.0, 440.0 * 0.03);
        EXPECT_NEAR(sounding[i].level, sounding[0].level, 0.03f * sounding[0].level) << "as loud as the tone";
    }
}

TEST_F(WaveDeviceTest, PauseHoldsTheSoundAndStopEndsIt) {
    // 330 Hz for 1 s is a whole number of cycles, so the loop joins up without a jump and the
    // sound stays one stretch.
    const auto clip = Tone("hum", {{330.0f, 1.0f}});
    // The device writes in real time: compare with the time that really passed, which a busy machine stretches.
    const Stopwatch watch;
    device->StartVoice(7, *clip, 0.0, true);
    device->UpdateVoice(7, 1.0f, 1.0f);
    std::this_thread::sleep_for(300ms);
    // The times are taken right before the calls they belong to, so the sleeps may run long
    // without spoiling the comparison.
    const double paused = watch.Seconds();
    device->SetVoicePaused(7, true);
    EXPECT_EQ(device->PlayingVoiceCount(), 1) << "a paused voice still counts";
    std::this_thread::sleep_for(400ms);
    const double resumed = watch.Seconds();
    device->SetVoicePaused(7, false);
    device->UpdateVoice(7, 1.0f, 1.0f);
    std::this_thread::sleep_for(1300ms); // beyond the clip's end: it loops
    const double stopped = watch.Seconds();
    device->StopVoice(7);
    std::this_thread::sleep_for(300ms);
    const Recording recording = Finish();
    const auto sounding = recording.Sounding();
    ASSERT_EQ(sounding.size(), 2u) << "sound, the pause's silence, sound, then silence after the stop";
    // Stopping mid-tone glides down instead of cutting off with a click.
    const double end = recording.End();
    // 2 ms is more than half a period at 330 Hz, so a hard cut would still show a full peak in
    // that window. Less than half the earlier peak means the sound was faded out.
    EXPECT_LT(recording.Peak(end - 0.002, end), 0.5f * recording.Peak(end - 0.3, end - 0.1));
    EXPECT_NEAR(sounding[0].to - sounding[0].from, paused, 0.06);
    EXPECT_NEAR(sounding[1].from - sounding[0].to, resumed - paused, 0.06);
    EXPECT_NEAR(sounding[1].to - sounding[1].from, stopped - resumed, 0.06);
}

TEST_F(WaveDeviceTest, StartsPartWayAtTheOffsetAndHoldsAtRateZero) {
    // 0.3 s at 440 Hz, then 0.3 s at 880 Hz: from 0.3 s on only the upper tone may be heard.
    const auto clip = Tone("two", {{440.0f, 0.3f}, {880.0f, 0.3f}});
    // The voice starts 0.3 s into a clip of 0.6 s, so 0.3 s of sound remain. Playing from the
    // beginning would show as twice the length and a lower frequency.
    device->StartVoice(3, *clip, 0.3, false);
    device->UpdateVoice(3, 1.0f, 0.0f); // held until the rate rises
    std::this_thread::sleep_for(400ms);
    device->UpdateVoice(3, 1.0f, 1.0f);
    // Twice the time the rest of the clip needs, so the tone can end before the file is closed.
    std::this_thread::sleep_for(600ms);
    const auto sounding = Finish().Sounding();
    ASSERT_EQ(sounding.size(), 1u);
    EXPECT_GT(sounding[0].from, 0.3) << "nothing sounded while the rate was 0";
    EXPECT_NEAR(sounding[0].to - sounding[0].from, 0.3, 0.06);
    EXPECT_NEAR(sounding[0].hz, 880.0, 30.0);
}

TEST_F(WaveDeviceTest, MixerDrivesTheDeviceWithDistanceAndListenerPause) {
    TestScene scene;
    AudioMixer& mixer = scene.engine().Service<AudioMixer>();
    // The mixer takes over the device, which leaves the fixture's pointer null. This test
    // therefore closes it through the mixer and reads the file itself.
    mixer.SetBackend(std::move(device));
    GameObject& camera = scene.Create("Main Camera");
    camera.AddComponent<AudioListener>();
    GameObject& far_object = scene.Create("far");
    far_object.transform().SetPosition({4.0f, 0.0f, 0.0f});
    AudioSource& near = scene.Create("near").AddComponent<AudioSource>();
    AudioSource& far = far_object.AddComponent<AudioSource>();
    for (AudioSource* source : {&near, &far}) {
        source->clip = Tone("tone", {{440.0f, 0.5f}});
    }
    far.spatial_blend = 1.0f; // min distance 1, so a quarter as loud at 4
    // Returns the real time the frames took.
    auto run = [&scene](double seconds) {
        const Stopwatch watch;
        // Each frame also sleeps for about 1/60 s, which keeps the scene's clock close to the
        // device, where sound plays in real time.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            scene.Step(1);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        return watch.Seconds();
    };
    near.Play();
    // Covers the near tone of 0.5 s and leaves about 0.3 s of silence before the far one.
    run(0.8);
    far.Play();
    // The pause comes 0.2 s into the far tone, so about 0.3 s of it are left to play afterwards.
    run(0.2);
    AudioListener::SetPause(true);
    const double held = run(0.4);
    AudioListener::SetPause(false);
    run(0.6);
    mixer.SetBackend(nullptr); // closes the device
    // The threshold is lower than the default because the far tone has a quarter of the level.
    const auto sounding = Recording::Read(WaveFile()).Sounding(0.005f);
    ASSERT_EQ(sounding.size(), 3u) << "the near tone, the far tone, its rest after the listener's pause";
    EXPECT_NEAR(sounding[0].to - sounding[0].from, 0.5, 0.08);
    // The two parts of the far tone add up to its full 0.5 s, so the pause neither lost nor
    // repeated any of it.
    EXPECT_NEAR(sounding[1].to - sounding[1].from + sounding[2].to - sounding[2].from, 0.5, 0.1);
    EXPECT_NEAR(sounding[2].from - sounding[1].to, held, 0.06);
    EXPECT_NEAR(sounding[1].level / sounding[0].level, 0.25f, 0.04f);
}

TEST(DeviceAudioBackendTest, FallsBackToTheNullBackendWithOneLogLine) {
    // Called for its setup, not its result: this test may be the first in the process to touch
    // OpenAL.
    WaveFile(); // the same driver setup as the other tests of this process
    LogCapture log;
    // The unknown device name makes opening fail, and the caller still gets a usable backend
    // instead of null.
    const std::unique_ptr<AudioBackend> backend = MakeDeviceAudioBackend("no such sound device");
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(backend.get()), nullptr);
    // Stops the test when the count is wrong, because the next check reads the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Sound is off")) << log.Lines()[0].text;
}

} // namespace
} // namespace rh
