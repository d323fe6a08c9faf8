/*
 * Keeps one output device, a table of samples and the music in step as the device is opened, lost,
 * replaced or closed. Loading decodes a WAV into the table with or without a device; the buffer
 * made from it belongs to the device and is created at loading after init(), otherwise at the
 * first play. Loss is noticed when something asks deviceConnected(), and secondTick() then looks
 * for a replacement. Samples stay silent until init() succeeds, while music can open the device by
 * itself.
 */
#include "sound/sound.h"

#include <optional>

#include "resources/packages.h"
#include "util/log.h"

namespace vx {

namespace {

std::optional<std::vector<uint8_t>> readSource(const std::string& fileName, bool fromPackage,
                                               const std::string& entryName) {
    if (fromPackage) return loadFromPackage(fileName, entryName);
    std::string bytes;
    if (!platform::readFile(fileName, &bytes)) return std::nullopt;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

// Same teardown as a device swap, with nothing put in place.
Sound::~Sound() { useDevice(nullptr); }

platform::AudioDevice* Sound::openDevice() {
    // An earlier playMusic() may have opened the device already; init() then adopts it and does
    // not open a second one.
    if (!device_) device_ = opener_();
    return device_;
}

void Sound::init() {
    if (initialised_) return;
    if (!openDevice()) {
        logLine("Failed to create IDirectSound object!");
        return;
    }
    initialised_ = true;
    logLine("Direct Sound has been initialized.");
}

void Sound::useDevice(platform::AudioDevice* device) {
    // Music goes first, while the device it plays on is still open.
    music_.closeAll();
    samples_.clear();  // their buffers go with the device
    if (device_) platform::closeAudioDevice(device_);
    device_ = device;
    initialised_ = false;
    lost_ = false;
}

bool Sound::deviceConnected() {
    // lost_ latches, so the loss is logged and music told only once; tryNewDevice(), useDevice()
    // or shutdown() clears it.
    if (lost_) return false;
    // No device yet counts as connected, which lets playMusic() go on to open one.
    if (!device_ || platform::audioDeviceConnected(device_)) return true;
    lost_ = true;
    logLine("Sound device lost!");
    music_.deviceLost();  // nothing more is decoded for a device that is gone
    return false;
}

void Sound::tryNewDevice() {
    platform::AudioDevice* fresh = opener_();
    // The old pointer and lost_ stay as they are, so the next tick tries again.
    if (!fresh) return;
    platform::closeAudioDevice(device_, fresh);
    device_ = fresh;
    lost_ = false;
    // The buffers went with the old device; every sample is uploaded again
    // from the PCM the table keeps when it is next played.
    for (size_t i = 0; i < samples_.size(); ++i)
        if (SampleRecord* r = samples_.slot(static_cast<int32_t>(i))) r->buffer = nullptr;
    logLine("Sound device restored.");
    music_.deviceRestored(device_);
}

// Returns the table index, or -1 with the table unchanged.
int32_t Sound::loadSample(const std::string& fileName, bool fromPackage, const std::string& entryName) {
    if (!platform::fileExists(fileName)) {
        logLine("File not found \"" + fileName + "\".");
        return -1;
    }
    std::optional<std::vector<uint8_t>> bytes = readSource(fileName, fromPackage, entryName);
    if (!bytes) {
        // A package failure has been shown and logged already.
        if (!fromPackage) logLine("Sound \"" + fileName + "\" cannot be read.");
        return -1;
    }
    WavSound sound;
    WavError error = readWav(bytes->data(), bytes->size(), &sound);
    if (error != WavError::None) {
        logLine(wavErrorText(error, fromPackage ? entryName : fileName, sound));
        return -1;
    }
    // Read before the move gives the sound to the table; the log lines below still need it.
    const int32_t seconds = sound.seconds;
    const int32_t index = samples_.add(std::move(sound));
    // The result can be ignored: a failed upload leaves the buffer null and playSample() tries
    // again.
    if (initialised_) upload(*samples_.sample(index));
    if (fromPackage)
        logLine("Sound \"" + entryName + "\" (~" + std::to_string(seconds) + " sec.) loaded successfully from package \"" +
                fileName + "\".");
    else
        logLine("Sound \"" + fileName + "\" (~" + std::to_string(seconds) + " sec.) loaded successfully.");
    return index;
}

bool Sound::upload(SampleRecord& r) {
    if (r.buffer) return true;
    r.buffer = platform::createAudioBuffer(device_, r.data.data(), r.data.size(), r.stereo ? 2 : 1, r.bits,
                                           static_cast<int>(r.rate));
    // The PCM stays: a lost device's replacement needs it again.
    return r.buffer != nullptr;
}

void Sound::freeSample(int32_t index) {
    // The table only hands back the buffer; releasing it needs the device, so shutdown() calls
    // this before closing it.
    if (platform::AudioBuffer* buffer = samples_.free(index)) platform::releaseAudioBuffer(device_, buffer);
}

void Sound::setSampleVolume(int32_t index, uint8_t percent) {
    if (SampleRecord* r = samples_.slot(index)) r->volume = SampleTable::volumeFromPercent(percent);
}

void Sound::setSamplePosition(int32_t index, double x, double y, double z) {
    if (SampleRecord* r = samples_.slot(index)) {
        r->x = x;
        r->y = y;
        r->z = z;
    }
}

bool Sound::samplePosition(int32_t index, double* x, double* y, double* z) {
    SampleRecord* r = samples_.slot(index);
    if (!r) return false;
    // A caller may pass null for a coordinate it does not want.
    if (x) *x = r->x;
    if (y) *y = r->y;
    if (z) *z = r->z;
    return true;
}

void Sound::playSample(int32_t index) {
    SampleRecord* r = samples_.sample(index);
    if (!r || !initialised_ || !deviceConnected()) return;
    // Makes the buffer for a sample loaded before init() or left without one by a device change.
    if (!upload(*r)) {
        logLine("Create Sound Buffer failed!");
        return;
    }
    platform::AudioPlayResult played =
        platform::playAudioBuffer(device_, r->buffer, r->volume, static_cast<float>(r->x), static_cast<float>(r->y),
                                  static_cast<float>(r->z));
    if (!played.voice) {
        logLine("Create Sound Buffer failed!");
        return;
    }
    const std::string n = std::to_string(index);
    // With a voice obtained, these failures are only logged, each on its own.
    if (!played.position) logLine("Failed to set IDirectSound3D Position!");
    if (!played.volume) logLine("Couldn't set volume of sample " + n + "!");
    if (!played.played) logLine("Couldn't play sample " + n + "!");
}

void Sound::playMusic(const std::string& fileName, bool loop) {
    // While the device is lost, music is given null instead of the dead device.
    music_.play(deviceConnected() ? openDevice() : nullptr, fileName, loop);
}

void Sound::stopMusic() { music_.stop(); }

void Sound::secondTick() {
    // Replacement comes first, so the music check and the reclaiming below already work with the
    // new device.
    if (initialised_ && !deviceConnected()) tryNewDevice();
    music_.repeatCheck();
    platform::reclaimAudioBuffers(device_);
}

// The device is closed here, on the engine's thread, and not left to the
// library's unloading: by then the process may be ending, its other threads
// (the device's own among them) already gone.
void Sound::shutdown() {
    music_.closeAll();
    // Remembered because the flag is cleared before the last log line depends on it.
    const bool wasInitialised = initialised_;
    if (initialised_) {
        // Voices are released before the buffers they may be playing.
        platform::releaseAudioVoices(device_);
        for (size_t i = 0; i < samples_.size(); ++i) freeSample(static_cast<int32_t>(i));
        samples_.clear();
    }
    // Without DirectSoundInit no sample has a buffer on the device: they stay.
    if (device_) platform::closeAudioDevice(device_);
    device_ = nullptr;
    initialised_ = false;
    lost_ = false;
    if (wasInitialised) logLine("Direct Sound has been freed and closed.");
}

}  // namespace vx
