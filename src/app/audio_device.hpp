#pragma once
// The sound device: SDL2_mixer plays what the game's audio sources hold. One mixing callback
// mixes every voice of every active source at its pitch and volume, following voices by id from
// frame to frame. With no sound device the game plays silently and says so once.
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/audio_mixer.hpp"

namespace qx {

class Engine;
class Log;
struct AudioClip;

class AudioDevice {
public:
    // Opens the default device for 44.1 kHz 16-bit stereo.
    explicit AudioDevice(Log& log);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool is_open() const { return open_; }
    // After each frame: hands the game's voices to the mixing thread.
    void update(Engine& engine);
    // Paused, the device plays silence and every voice stays where it is.
    void set_paused(bool paused) { paused_ = paused; }

    static constexpr int output_rate = 44100;
    static constexpr int output_channels = 2;
    static constexpr int block_frames = 1024;  // about 23 ms

private:
    static void mix(void* self, unsigned char* stream, int bytes);
    SampleData samples_of(const AudioClip& clip);

    bool open_ = false;
    std::atomic<bool> paused_{false};
    // Between the game's thread and the mixing thread.
    std::mutex mutex_;
    std::vector<VoiceRequest> pending_;
    bool has_pending_ = false;
    // The mixing thread's own.
    Mixer mixer_;
    std::vector<VoiceRequest> taken_;
    std::vector<float> block_;
    // The game thread's: a copy of each clip's samples, so a clip replaced while it sounds
    // cannot change under the mixer.
    struct ClipCopy {
        const void* data;
        std::size_t size;
        SampleData samples;
    };
    std::unordered_map<const AudioClip*, ClipCopy> clips_;
    std::vector<VoiceRequest> wanted_;
};

}  // namespace qx
