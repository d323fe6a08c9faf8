// Music as MCI played it: one remembered track, optionally restarted from its
// start by the once-a-second check after it has reached its end. A second
// track leaves the first playing on to its end; only the newest is remembered.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx {

class Music {
public:
    // Plays a file from its start on the device (null: none could be opened).
    void play(platform::AudioDevice* device, const std::string& fileName, bool loop);
    void stop();
    bool isPlaying() const;
    // Once a second: restarts a looped track that has reached its end, and
    // closes earlier tracks that have finished.
    void repeatCheck();
    // Closes every track, the remembered one and the earlier ones.
    void closeAll();
    // The audio device was lost: every track is closed, and a looped track
    // is remembered to start again on the device that takes its place.
    void deviceLost();
    void deviceRestored(platform::AudioDevice* device);

private:
    platform::MusicStream* current_ = nullptr;
    std::vector<platform::MusicStream*> earlier_;  // still playing on to their end
    bool loop_ = false;
    std::string fileName_;         // of the remembered track
    std::string resumeFileName_;   // a looped track cut off by a lost device
};

}  // namespace vx
