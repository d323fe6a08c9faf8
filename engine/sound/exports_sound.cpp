// Exports: samples with volume and 3D position, and music. Each runs inside
// guardExport: a failure inside (memory) is logged and gives the export's
// failure result, -1 for LoadSample and false for IsMusicPlaying.
#include <string>

#include "core/context.h"
#include "util/export_guard.h"
#include "vornix.h"

using vx::engine;
using vx::guardExport;

namespace {

// A host may pass null for a name. Building a std::string from a null pointer is undefined, so
// null becomes an empty name.
std::string text(const char* s) { return s ? s : ""; }

}  // namespace

VX_API void VX_CALL DirectSoundInit(void) {
    guardExport("DirectSoundInit", [] { engine().sound.init(); });
}

// The lambda can capture by reference because guardExport runs it before returning. A nonzero
// FromPackage makes FileName the package and EntryName the sound inside it; otherwise EntryName is
// unused.
VX_API int32_t VX_CALL LoadSample(const char* FileName, vx_bool FromPackage, const char* EntryName) {
    return guardExport("LoadSample", int32_t{-1}, [&] {
        return engine().sound.loadSample(text(FileName), FromPackage != 0, text(EntryName));
    });
}

// The freed index can be returned by a later LoadSample, so a host must not go on using it.
VX_API void VX_CALL FreeSample(int32_t Sample) {
    guardExport("FreeSample", [&] { engine().sound.freeSample(Sample); });
}

VX_API void VX_CALL SetSampleVolume(int32_t Sample, uint8_t Volume) {
    guardExport("SetSampleVolume", [&] { engine().sound.setSampleVolume(Sample, Volume); });
}

VX_API void VX_CALL SetSample3DPosition(int32_t Sample, double X, double Y, double Z) {
    guardExport("SetSample3DPosition", [&] { engine().sound.setSamplePosition(Sample, X, Y, Z); });
}

// An index outside the table leaves X, Y and Z as the host set them, and a null pointer among them
// is skipped.
VX_API void VX_CALL GetSample3DPosition(int32_t Sample, double* X, double* Y, double* Z) {
    guardExport("GetSample3DPosition", [&] { engine().sound.samplePosition(Sample, X, Y, Z); });
}

VX_API void VX_CALL PlaySample(int32_t Sample) {
    guardExport("PlaySample", [&] { engine().sound.playSample(Sample); });
}

VX_API void VX_CALL PlayMusic(const char* FileName, vx_bool Loop) {
    guardExport("PlayMusic", [&] { engine().sound.playMusic(text(FileName), Loop != 0); });
}

VX_API void VX_CALL StopMusic(void) {
    guardExport("StopMusic", [] { engine().sound.stopMusic(); });
}

// Only the newest track counts: an earlier one still playing out gives 0.
VX_API vx_bool VX_CALL IsMusicPlaying(void) {
    return guardExport("IsMusicPlaying", vx_bool{0}, [] { return static_cast<vx_bool>(engine().sound.isMusicPlaying() ? 1 : 0); });
}
