// A test plug-in that appends every call it receives to a file in the
// current directory, tagged with its own file's name, so that a host test
// can read the order of plug-in and host calls. Built twice: in full, and as
// "partial" with only "Process" and "DrawPost" (no "Init", no "Free").
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "recorder_host.h"
#include "vornix_plugin.h"

namespace {

const TRecorderHost* host = nullptr;
int steps = 0;

std::string tag() {
    static std::string name;
    if (name.empty()) {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&tag), &info);
        std::string path = info.dli_fname ? info.dli_fname : "?";
        path = path.substr(path.find_last_of('/') + 1);
        name = path.substr(0, path.find('.'));
    }
    return name;
}

void record(const std::string& event) {
    if (std::FILE* f = std::fopen(kRecorderEvents, "a")) {
        std::fprintf(f, "%s:%s\n", tag().c_str(), event.c_str());
        std::fclose(f);
    }
}

std::string hexPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    char s[8];
    std::snprintf(s, sizeof s, "%02x%02x%02x", p[0], p[1], p[2]);
    return s;
}

}  // namespace

#ifndef RECORDER_PARTIAL

VX_PLUGIN_INIT {
    host = static_cast<const TRecorderHost*>(Param);
    record("Init window=" + std::string(Window ? "1" : "0") + " interval=" + std::to_string(ProcessInterval) +
           " param=" + (Param ? "1" : "0"));
}

VX_PLUGIN_DRAWPRE { record("DrawPre"); }

VX_PLUGIN_ONMESSAGE {
    const char* kind = Msg->Message == 0x0100 ? "KEYDOWN" : Msg->Message == 0x0101 ? "KEYUP" : nullptr;
    if (!kind || !host || !host->IsKeyPressed) return;
    const int32_t key = static_cast<int32_t>(Msg->WParam);
    record(std::string("OnMessage ") + kind + " " + std::to_string(key) +
           " held=" + std::to_string(host->IsKeyPressed(key)));
}

VX_PLUGIN_FREE { record("Free"); }

#endif

VX_PLUGIN_PROCESS {
    record("Process");
    if (host && host->FreeSelfAtStep == ++steps) {
        host->FreePlugin(tag().c_str());
        record("Process after freeing itself");
    }
}

VX_PLUGIN_DRAWPOST {
    record("DrawPost");
    if (host && host->ProbePixels) {
        GLint v[4];
        glGetIntegerv(GL_VIEWPORT, v);
        record("pixels bottom=" + hexPixel(v[2] / 2, 2) + " top=" + hexPixel(v[2] / 2, v[3] - 3));
    }
}
