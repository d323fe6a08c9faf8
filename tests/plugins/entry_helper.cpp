// A shared library that a test plug-in links. It exports an "Init" and a
// "Free" of its own, which the engine must never take for the plug-in's
// (the plug-in has neither), and records on the plug-ins' event file when
// they are called anyway.
#include <cstdio>

#include "recorder_host.h"
#include "vornix_plugin.h"

namespace {

void record(const char* event) {
    if (std::FILE* f = std::fopen(kRecorderEvents, "a")) {
        std::fprintf(f, "helper:%s\n", event);
        std::fclose(f);
    }
}

}  // namespace

VX_PLUGIN_INIT { record("Init"); }

VX_PLUGIN_FREE { record("Free"); }

// What the plug-in uses of the library, so that the link keeps it.
VX_PLUGIN_EXPORT int helperCount(void) {
    static int n = 0;
    return ++n;
}
