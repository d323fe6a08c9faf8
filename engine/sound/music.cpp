/*
 * Keeps one current music stream and a list of replaced ones that play on until they end. Starting
 * a track moves the current stream to that list, the periodic check restarts or closes streams
 * that have reached their end, and stopping closes the current one alone. On a device loss the
 * looped track's name is kept, and the restore call plays it again from there.
 */
#include "sound/music.h"

#include <algorithm>

#include "util/log.h"

namespace vx {

namespace {

bool reachedEnd(platform::MusicStream* stream) { return platform::musicTimes(stream).atEnd(); }

}  // namespace

void Music::play(platform::AudioDevice* device, const std::string& fileName, bool loop) {
    // A missing file changes nothing: the current track, its loop flag and a pending resume all
    // stay.
    if (!platform::fileExists(fileName)) {
        logLine("File \"" + fileName + "\" not found!");
        return;
    }
    loop_ = loop;
    fileName_ = fileName;
    resumeFileName_.clear();
    platform::MusicStream* stream = platform::openMusic(device, platform::resolvePath(fileName));
    if (!stream) logLine("Error while openning MCI device!");
    // The old stream moves over even when the new one failed to open; current_ is then null.
    if (current_) earlier_.push_back(current_);
    current_ = stream;
    if (current_ && platform::playMusic(current_)) logLine("MCI device opened.");
}

void Music::stop() {
    if (!current_) {
        logLine("Error while stoping MCI device!");
        return;
    }
    platform::closeMusic(current_);
    current_ = nullptr;
}

bool Music::isPlaying() const {
    return current_ && !reachedEnd(current_);
}

void Music::repeatCheck() {
    if (loop_ && current_ && reachedEnd(current_)) {
        platform::seekMusicToStart(current_);
        platform::playMusic(current_);
    }
    // A partition keeps the finished pointers intact at the tail, where they are still needed for
    // closing before the erase.
    auto finished = std::stable_partition(earlier_.begin(), earlier_.end(),
                                          [](platform::MusicStream* s) { return !reachedEnd(s); });
    for (auto it = finished; it != earlier_.end(); ++it) platform::closeMusic(*it);
    earlier_.erase(finished, earlier_.end());
}

void Music::deviceLost() {
    // This must come before closeAll, which sets current_ to null.
    resumeFileName_ = loop_ && current_ ? fileName_ : std::string();
    closeAll();
}

void Music::deviceRestored(platform::AudioDevice* device) {
    if (resumeFileName_.empty()) return;
    // A copy is needed because play clears resumeFileName_ before it opens the file; a reference
    // to it would be empty by then.
    const std::string fileName = resumeFileName_;
    play(device, fileName, true);
}

void Music::closeAll() {
    for (platform::MusicStream* s : earlier_) platform::closeMusic(s);
    earlier_.clear();
    if (current_) platform::closeMusic(current_);
    current_ = nullptr;
}

}  // namespace vx
