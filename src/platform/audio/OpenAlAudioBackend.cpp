#include "platform/audio/OpenAlAudioBackend.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/PackedSamples.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rh {

namespace {

// The device glides to a new gain within about 20 ms; a voice that stops or pauses is first taken to silence and
// only then halted, so cutting a horn short does not click.
constexpr auto kFade = std::chrono::milliseconds(30);
// Below this rate a voice is held instead: the device refuses a rate of 0, and the mixer's time stands still too.
constexpr float kMinPitch = 1e-3f;
// A packed clip plays through this many buffers of this many seconds each, unpacked one after another as the
// device finishes them: two seconds ahead at the normal rate, enough for the longest frame of a scene load.
constexpr int kStreamBuffers = 4;
constexpr double kStreamSeconds = 0.5;

// Enough of a clip to tell it from another clip that later took its address: its storage and a few samples.
struct ClipKey {
    const AudioClip* clip = nullptr;
    const std::int16_t* data = nullptr;
    std::size_t size = 0;
    int frequency = 0;
    int channels = 0;
    std::uint64_t fingerprint = 0;

    // Compares every field, so a match needs the same addresses as well as the same contents hash.
    bool operator==(const ClipKey&) const = default;

    static ClipKey Of(const AudioClip& clip) {
        ClipKey key{&clip,          clip.samples.data(), clip.samples.size(),
                    clip.frequency, clip.channels,       1469598103934665603u};
        // Spreads about 61 probes over the clip, so the cost stays flat for long ones: 100000
        // samples give a step of 1639. Clips of up to 121 samples are hashed in full.
        const std::size_t step = std::max<std::size_t>(1, clip.samples.size() / 61);
        for (std::size_t i = 0; i < clip.samples.size(); i += step) {
            // Going through an unsigned 16-bit value keeps a negative sample from filling the
            // upper bits of the hash with ones.
            const auto bits = static_cast<std::uint16_t>(clip.samples[i]);
            key.fingerprint = (key.fingerprint ^ bits) * 1099511628211u;
        }
        return key;
    }
};

// The sound libraries print a screenful to stderr when a machine has no sound card; the caller reports that in
// one line instead, so their output is held back while the device opens.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__linux__)
        // Text already waiting in the buffer is written to the real stderr before the switch. The
        // redirection covers the whole process, so other threads' messages are held back too.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        // The duplicate made above stays open by itself, so this handle is no longer needed.
        if (null >= 0) {
            ::close(null);
        }
#endif
    }
    ~QuietStderr() {
#if defined(__linux__)
        if (saved_ >= 0) {
            // Pushes out what the libraries left in the buffer while stderr still points away from
            // the terminal; after the restore it would appear there.
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
#endif
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // -1 means that nothing was saved and there is nothing to restore.
    int saved_ = -1;
};

// A clip's data on the device, kept after its last voice ends so that playing it again needs no
// upload.
struct Buffer {
    ALuint id = 0;
    ClipKey key;
    std::size_t bytes = 0;
    // Counts the voices and retiring sources that hold this buffer. It may be deleted only at
    // zero.
    int users = 0;
    // A tick of the use counter, not a time; the lowest value marks the least recently used
    // buffer.
    std::uint64_t last_used = 0;
};

using Clock = std::chrono::steady_clock;

// A packed clip on its way to the device: the buffers it owns, queued on the voice's source or spare.
struct Stream {
    std::shared_ptr<const PackedSamples> samples;
    std::vector<ALuint> buffers;
    std::vector<ALuint> spare;
    std::size_t next_frame = 0;
    int rate = 0;
    bool loop = false;
    bool ended = false; // the clip's last samples are queued
};

struct Voice {
    ALuint source = 0;
    ALuint buffer = 0;
    float gain = 0.0f;
    bool paused = false;
    bool stalled = false;
    bool fading = false; // on its way to silence before the pause
    Clock::time_point halt_at;
    bool updated = false; // the first gain arrived; a voice starts sounding only then
    bool pending = false; // started but not yet sounding
    std::unique_ptr<Stream> stream;
};

// A source whose voice ended while it was sounding: silent after the fade, then free again.
struct Retiring {
    ALuint source = 0;
    ALuint buffer = 0;
    Clock::time_point free_at;
    std::unique_ptr<Stream> stream;
};

} // namespace

struct OpenAlAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    std::unordered_map<VoiceId, Voice> voices;
    std::vector<Buffer> buffers;
    std::vector<ALuint> free_sources;
    std::vector<Retiring> retiring;
    std::uint64_t use_clock = 0;
    std::vector<std::int16_t> unpacked; // one stream buffer's samples on their way to the device
    bool warned_sources = false;
    bool warned_channels = false;

    // The current context is shared by the process, so it is checked before device calls in case
    // other code has changed it.
    void Bind() const {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    // The pointer goes stale when the buffer list grows or shrinks, so look the buffer up again
    // after an upload.
    Buffer* FindBuffer(ALuint id) {
        for (Buffer& buffer : buffers) {
            if (buffer.id == id) {
                return &buffer;
            }
        }
        return nullptr;
    }

    ALuint Upload(const AudioClip& clip) {
        const ClipKey key = ClipKey::Of(clip);
        for (Buffer& buffer : buffers) {
            if (buffer.key == key) {
                buffer.last_used = ++use_clock;
                return buffer.id;
            }
        }
        if (clip.channels != 1 && clip.channels != 2) {
            if (!warned_channels) {
                Log::Warning("Sound clip \"{}\" has {} channels; only mono and stereo clips are played", clip.name,
                             clip.channels);
                warned_channels = true;
            }
            return 0;
        }
        static_assert(sizeof(ALshort) == sizeof(std::int16_t));
        const std::vector<std::int16_t>& pcm = clip.samples;
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const auto bytes = static_cast<ALsizei>(pcm.size() * sizeof(ALshort));
        alBufferData(id, format, pcm.data(), bytes, clip.frequency);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("Sound clip \"{}\" could not be loaded on the sound device", clip.name);
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers.push_back({id, key, static_cast<std::size_t>(bytes), 0, ++use_clock});
        DropIdleBuffers(id);
        return id;
    }

    std::size_t Bytes() const {
        std::size_t total = 0;
        for (const Buffer& buffer : buffers) {
            total += buffer.bytes;
        }
        return total;
    }

    // Buffers of clips that were freed stay until no source holds them; beyond the budget the idle ones go, except
    // `keep`, the one about to be played.
    void DropIdleBuffers(ALuint keep) {
        std::size_t total = Bytes();
        while (total > kUploadBudget) {
            auto oldest = buffers.end();
            for (auto it = buffers.begin(); it != buffers.end(); ++it) {
                if (it->users == 0 && it->id != keep &&
                    (oldest == buffers.end() || it->last_used < oldest->last_used)) {
                    oldest = it;
                }
            }
            if (oldest == buffers.end()) {
                return;
            }
            total -= oldest->bytes;
            alDeleteBuffers(1, &oldest->id);
            buffers.erase(oldest);
        }
    }

    // Recycled sources are taken before new ones are created and keep the listener-relative setup
    // made below. Returns 0 when the device has none left, and logs that once.
    ALuint TakeSource() {
        if (!free_sources.empty()) {
            const ALuint source = free_sources.back();
            free_sources.pop_back();
            return source;
        }
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            if (!warned_sources) {
                Log::Warning("The sound device has no more voices; further sounds stay silent");
                warned_sources = true;
            }
            return 0;
        }
        // The mixer already attenuated the gain by distance: play every voice at the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        return source;
    }

    // Stops the source before unhooking its buffer, as OpenAL refuses to change the buffer of a
    // playing source or to delete one still attached. The source itself stays with the caller, who
    // decides where it goes next.
    void Halt(ALuint source, ALuint buffer_id) {
        if (source != 0) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
        if (Buffer* buffer = FindBuffer(buffer_id)) {
            --buffer->users;
        }
    }

    // The source must be halted first: a buffer still queued cannot be deleted.
    static void DropStream(std::unique_ptr<Stream>& stream) {
        if (stream) {
            alDeleteBuffers(static_cast<ALsizei>(stream->buffers.size()), stream->buffers.data());
            stream.reset();
        }
    }

    void Detach(Voice& voice) {
        Halt(voice.source, voice.stream ? 0 : voice.buffer);
        DropStream(voice.stream);
        voice.buffer = 0;
    }

    // Tells whether cutting the voice now could click. A pending or fully paused voice is silent
    // and can be halted at once, while one still fading towards a pause counts as sounding.
    bool Sounding(const Voice& voice) const {
        if (voice.source == 0 || voice.buffer == 0 || voice.pending) {
            return false;
        }
        ALint state = AL_INITIAL;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Lets the voice's source fade out on its own and gives the voice none.
    void Retire(Voice& voice) {
        alSourcef(voice.source, AL_GAIN, 0.0f);
        retiring.push_back(
            {voice.source, voice.stream ? 0 : voice.buffer, Clock::now() + kFade, std::move(voice.stream)});
        voice.source = 0;
        voice.buffer = 0;
    }

    void Reap() {
        const Clock::time_point now = Clock::now();
        std::erase_if(retiring, [&](Retiring& old) {
            if (now < old.free_at) {
                return false;
            }
            Halt(old.source, old.buffer);
            DropStream(old.stream);
            free_sources.push_back(old.source);
            return true;
        });
    }

    // Unpacks the stream's next stretch into `buffer` and queues it on `source`, across the clip's end when it
    // loops; false once the end is queued.
    bool Fill(Stream& stream, ALuint source, ALuint buffer) {
        const std::size_t frames = stream.samples->Frames();
        const auto chunk = std::max<std::size_t>(1, static_cast<std::size_t>(kStreamSeconds * stream.rate));
        unpacked.resize(chunk);
        std::size_t filled = 0;
        while (filled < chunk && !stream.ended) {
            const std::size_t got = stream.samples->Unpack(stream.next_frame, chunk - filled, unpacked.data() + filled);
            filled += got;
            stream.next_frame += got;
            if (stream.next_frame >= frames) {
                stream.next_frame = 0;
                stream.ended = !stream.loop;
            }
        }
        if (filled == 0) {
            return false;
        }
        alBufferData(buffer, AL_FORMAT_MONO16, unpacked.data(), static_cast<ALsizei>(filled * sizeof(ALshort)),
                     stream.rate);
        alSourceQueueBuffers(source, 1, &buffer);
        return true;
    }

    // Takes back the buffers the device has played and fills them with what comes next.
    void Refill(Voice& voice) {
        if (!voice.stream || voice.source == 0) {
            return;
        }
        Stream& stream = *voice.stream;
        ALint played = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &played);
        for (; played > 0; --played) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            stream.spare.push_back(buffer);
        }
        while (!stream.spare.empty() && Fill(stream, voice.source, stream.spare.back())) {
            stream.spare.pop_back();
        }
    }

    // A packed clip from `offset` seconds: the first buffers are queued now, the rest as they are played.
    void StartStream(Voice& voice, const AudioClip& clip, double offset, bool loop) {
        const std::size_t frames = clip.packed->Frames();
        if (frames == 0 || clip.frequency <= 0) {
            return;
        }
        if (voice.source == 0) {
            voice.source = TakeSource();
            if (voice.source == 0) {
                return;
            }
        }
        auto stream = std::make_unique<Stream>();
        stream->samples = clip.packed;
        stream->rate = clip.frequency;
        stream->loop = loop;
        const auto start = static_cast<std::size_t>(std::floor(std::max(0.0, offset) * clip.frequency));
        stream->next_frame = loop ? start % frames : std::min(start, frames - 1);
        alGetError();
        stream->buffers.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, stream->buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("Sound clip \"{}\" could not be played on the sound device", clip.name);
            return;
        }
        alSourcei(voice.source, AL_BUFFER, 0);
        alSourcei(voice.source, AL_LOOPING, AL_FALSE);
        alSourcef(voice.source, AL_GAIN, 0.0f);
        alSourceRewind(voice.source);
        stream->spare = stream->buffers;
        voice.stream = std::move(stream);
        voice.buffer = voice.stream->buffers.front(); // the voice has something to play
        Refill(voice);
        voice.pending = true;
    }

    // Brings the device source in line with what the mixer asked: sounding unless paused or held at rate 0.
    void Apply(Voice& voice) {
        if (voice.source == 0 || voice.buffer == 0) {
            return;
        }
        const bool wanted = !voice.paused && !voice.stalled;
        ALint state = AL_INITIAL;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (!wanted) {
            if (state != AL_PLAYING) {
                return;
            }
            if (!voice.fading) {
                alSourcef(voice.source, AL_GAIN, 0.0f);
                voice.fading = true;
                voice.halt_at = Clock::now() + kFade;
            } else if (Clock::now() >= voice.halt_at) {
                alSourcePause(voice.source);
            }
            return;
        }
        alSourcef(voice.source, AL_GAIN, voice.gain);
        voice.fading = false;
        if (voice.pending && voice.updated) {
            alSourcePlay(voice.source);
            voice.pending = false;
        } else if (state == AL_PAUSED) {
            alSourcePlay(voice.source);
        } else if (state == AL_STOPPED && voice.stream) {
            // A frame long enough to play every queued buffer stops the source; it goes on with what was refilled.
            ALint queued = 0;
            alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) {
                alSourcePlay(voice.source);
            }
        }
    }
};

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string* error, const char* device_name) {
    auto fail = [error](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return nullptr;
    };
    ALCdevice* device = nullptr;
    {
        const QuietStderr quiet;
        device = alcOpenDevice(device_name);
    }
    if (device == nullptr) {
        return fail(device_name != nullptr ? fmt::format("sound device \"{}\" did not open", device_name)
                                           : std::string("no sound device opened"));
    }
    // No effects are used: without effect sends every one of the mixer's voices is smaller (0.7 MB in all).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return fail("the sound device refused a playback context");
    }
    alDistanceModel(AL_NONE);
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    impl->name = name != nullptr ? name : "sound device";
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    impl_->Bind();
    for (Retiring& old : impl_->retiring) {
        impl_->Halt(old.source, old.buffer);
        Impl::DropStream(old.stream);
        impl_->free_sources.push_back(old.source);
    }
    for (auto& [id, voice] : impl_->voices) {
        impl_->Detach(voice);
        if (voice.source != 0) {
            impl_->free_sources.push_back(voice.source);
        }
    }
    for (ALuint source : impl_->free_sources) {
        alDeleteSources(1, &source);
    }
    for (const Buffer& buffer : impl_->buffers) {
        alDeleteBuffers(1, &buffer.id);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

void OpenAlAudioBackend::StartVoice(VoiceId id, const AudioClip& clip, double offset, bool loop) {
    impl_->Bind();
    impl_->Reap();
    Voice& voice = impl_->voices[id];
    if (impl_->Sounding(voice)) {
        impl_->Retire(voice); // a restart fades the old sound out under the new one
    } else {
        impl_->Detach(voice);
    }
    voice.paused = false;
    voice.fading = false;
    voice.gain = 0.0f;
    voice.updated = false;
    voice.pending = false;
    if (clip.packed) {
        impl_->StartStream(voice, clip, offset, loop);
        return;
    }
    if (clip.samples.empty()) {
        return; // a clip with only a length plays as silence
    }
    voice.buffer = impl_->Upload(clip);
    if (voice.buffer == 0) {
        return;
    }
    if (voice.source == 0) {
        voice.source = impl_->TakeSource();
        if (voice.source == 0) {
            voice.buffer = 0;
            return;
        }
    }
    if (Buffer* buffer = impl_->FindBuffer(voice.buffer)) {
        ++buffer->users;
    }
    const auto frames = static_cast<std::int64_t>(clip.samples.size() / static_cast<std::size_t>(clip.channels));
    auto start = static_cast<std::int64_t>(std::floor(std::max(0.0, offset) * clip.frequency));
    start = loop && frames > 0 ? start % frames : std::min(start, std::max<std::int64_t>(0, frames - 1));
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(voice.buffer));
    alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice.source, AL_GAIN, 0.0f);
    alSourceRewind(voice.source);
    alSourcei(voice.source, AL_SAMPLE_OFFSET, static_cast<ALint>(start));
    voice.pending = true;
}

void OpenAlAudioBackend::StopVoice(VoiceId id) {
    const auto found = impl_->voices.find(id);
    if (found == impl_->voices.end()) {
        return;
    }
    impl_->Bind();
    impl_->Reap();
    Voice& voice = found->second;
    if (impl_->Sounding(voice)) {
        impl_->Retire(voice);
    } else {
        impl_->Detach(voice);
        // A silent source needs no fade and is free again at once. One that was sounding goes
        // through the retiring list instead.
        if (voice.source != 0) {
            impl_->free_sources.push_back(voice.source);
        }
    }
    impl_->voices.erase(found);
}

void OpenAlAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
    const auto found = impl_->voices.find(id);
    if (found == impl_->voices.end()) {
        return;
    }
    impl_->Bind();
    // Remembered even for a voice without sound, where Apply does nothing. For a sounding one this
    // call begins the fade and a later update completes the pause.
    found->second.paused = paused;
    impl_->Apply(found->second);
}

void OpenAlAudioBackend::UpdateVoice(VoiceId id, float gain, float pitch) {
    const auto found = impl_->voices.find(id);
    if (found == impl_->voices.end()) {
        return;
    }
    Voice& voice = found->second;
    if (voice.source == 0 || voice.buffer == 0) {
        return;
    }
    impl_->Bind();
    impl_->Reap();
    voice.gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    voice.stalled = !(pitch >= kMinPitch);
    if (!voice.stalled) {
        alSourcef(voice.source, AL_PITCH, pitch);
    }
    voice.updated = true;
    impl_->Refill(voice);
    impl_->Apply(voice);
}

const std::string& OpenAlAudioBackend::DeviceName() const {
    return impl_->name;
}

// Pending and paused voices count as playing, while those that ran to their end and sources fading
// out after a stop do not.
int OpenAlAudioBackend::PlayingVoiceCount() const {
    impl_->Bind();
    int count = 0;
    for (const auto& [id, voice] : impl_->voices) {
        if (voice.source == 0 || voice.buffer == 0) {
            continue;
        }
        ALint state = AL_INITIAL;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (voice.pending || state == AL_PLAYING || state == AL_PAUSED) {
            ++count;
        }
    }
    return count;
}

// Includes idle buffers kept for reuse, not just those being played.
int OpenAlAudioBackend::UploadedClipCount() const {
    return static_cast<int>(impl_->buffers.size());
}

std::size_t OpenAlAudioBackend::UploadedBytes() const {
    return impl_->Bytes();
}

} // namespace rh
