// Sound: the audio device DirectSoundInit opens, the sample table and its
// plays, and music. The engine keeps one in its context.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "sound/music.h"
#include "sound/sample_table.h"

namespace vx {

class Sound {
public:
    Sound() = default;
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // DirectSoundInit: opens the default device once. Without one, sound stays
    // unavailable and a later call tries again.
    void init();
    bool initialised() const { return initialised_; }

    int32_t loadSample(const std::string& fileName, bool fromPackage, const std::string& entryName);
    void freeSample(int32_t index);
    void setSampleVolume(int32_t index, uint8_t percent);
    void setSamplePosition(int32_t index, double x, double y, double z);
    // False for an index outside the table.
    bool samplePosition(int32_t index, double* x, double* y, double* z);
    void playSample(int32_t index);

    void playMusic(const std::string& fileName, bool loop);
    void stopMusic();
    bool isMusicPlaying() const { return music_.isPlaying(); }

    // The engine's one-second tick.
    void secondTick();
    // Engine shutdown: closes music, releases the voices, frees every sample
    // and closes the device; a later DirectSoundInit opens one again.
    void shutdown();

    const SampleTable& samples() const { return samples_; }
    platform::AudioDevice* device() const { return device_; }
    // What opens the default device; tests put their own in place.
    using DeviceOpener = platform::AudioDevice* (*)();
    void setDeviceOpener(DeviceOpener opener) { opener_ = opener ? opener : platform::openAudioDevice; }
    bool deviceLost() const { return lost_; }

    // Puts another device (a loopback one in tests) in place of the current
    // one, which is closed with the music and samples on it; sound is then
    // uninitialised until init().
    void useDevice(platform::AudioDevice* device);

private:
    platform::AudioDevice* openDevice();
    bool upload(SampleRecord& sample);
    // False (after logging the loss once) when the device has gone.
    bool deviceConnected();
    // Once a second while the device is lost: a new default device, and the
    // samples' buffers made again on it.
    void tryNewDevice();

    platform::AudioDevice* device_ = nullptr;
    bool initialised_ = false;
    bool lost_ = false;
    DeviceOpener opener_ = platform::openAudioDevice;
    SampleTable samples_;
    Music music_;
};

}  // namespace vx
