// A test plug-in that appends every call it receives to a file in the
// current directory, tagged with its own file's name, so that a host test
// can read the order of plug-in and host calls. Built twice: in full, and as
// "partial" with only "Process" and "DrawPost" (no "Init", no "Free"). In
// full it can also register a console command and value, a timer and a
// callback of its own, one of which frees the plug-in from inside itself.
// A third build, "linking", is the partial one linked with a library that
// has an "Init" and a "Free" (entry_helper.cpp).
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

#ifndef RECORDER_PARTIAL

int32_t value = 0;
int timerCalls = 0, callbackCalls = 0, sceneCalls = 0;

// Runs on in the plug-in's code after the free: the library must still be there.
void freeSelf(const std::string& from) {
    record(from + " frees the plug-in");
    host->FreePlugin(tag().c_str());
    record(from + " after freeing itself");
}

void VX_CALL command() {
    record("Command");
    if (host->FreeSelfFrom == kFreeFromCommand) freeSelf("Command");
}

void VX_CALL timer() {
    record("Timer");
    if (host->FreeSelfFrom == kFreeFromTimer && ++timerCalls == 2) freeSelf("Timer");
}

void VX_CALL callback() {
    record("Callback");
    if (host->FreeSelfFrom == kFreeFromCallback && ++callbackCalls == 3) freeSelf("Callback");
}

// RenderProjection draws the scene twice: the second time is its last call.
void VX_CALL scene() {
    record("Scene");
    if (host->FreeSelfFrom == kFreeFromScene && ++sceneCalls == 2) freeSelf("Scene");
}

#endif

}  // namespace

#ifndef RECORDER_PARTIAL

VX_PLUGIN_INIT {
    host = static_cast<const TRecorderHost*>(Param);
    record("Init window=" + windowText(Window) + " interval=" + std::to_string(ProcessInterval) +
           " param=" + (Param ? "1" : "0"));
    if (host && host->RegisterCommandProcedure) {
        host->RegisterCommandProcedure("unplug", command);
        host->RegisterCommandValue("plugval", &value, 100, 0);
        host->AddTimer(timer, 0);
        host->RegProcedure(VX_CALLBACK_PROCESS, callback);
    }
    if (host && host->SceneProcedure) *host->SceneProcedure = scene;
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

#ifdef RECORDER_LINKS_HELPER
extern "C" int helperCount(void);
#endif

VX_PLUGIN_PROCESS {
    record("Process");
#ifdef RECORDER_LINKS_HELPER
    helperCount();
#endif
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
