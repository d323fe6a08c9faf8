#include "platform/sdl/ffmpeg_quiet.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>

namespace vx::platform {

namespace {

// Per thread, so the callback (which FFmpeg may call on any thread) needs no
// lock and never waits; a nested guard keeps the thread quiet until the
// outermost one ends.
thread_local int quietDepth = 0;

void logOrDrop(void* context, int level, const char* format, va_list args) {
    if (quietDepth > 0) return;
    av_log_default_callback(context, level, format, args);
}

// The callback is process-wide and FFmpeg cannot tell the one it replaces,
// so it is set once, outside the engine's own calls it does exactly what
// FFmpeg's default does, and FFmpeg's default is put back when the library
// is unloaded: a host that goes on using FFmpeg must not call into code that
// is gone.
struct Installed {
    Installed() { av_log_set_callback(logOrDrop); }
    ~Installed() { av_log_set_callback(av_log_default_callback); }
};

}  // namespace

QuietFFmpeg::QuietFFmpeg() {
    static Installed installed;
    ++quietDepth;
}

QuietFFmpeg::~QuietFFmpeg() { --quietDepth; }

}  // namespace vx::platform
