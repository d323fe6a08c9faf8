// Exports: samples with volume and 3D position, and music.
#include <string>

#include "core/context.h"
#include "vornix.h"

using vx::engine;

namespace {

std::string text(const char* s) { return s ? s : ""; }

}  // namespace

VX_API void VX_CALL DirectSoundInit(void) { engine().sound.init(); }

VX_API int32_t VX_CALL LoadSample(const char* FileName, vx_bool FromPackage, const char* EntryName) {
    return engine().sound.loadSample(text(FileName), FromPackage != 0, text(EntryName));
}

VX_API void VX_CALL FreeSample(int32_t Sample) { engine().sound.freeSample(Sample); }

VX_API void VX_CALL SetSampleVolume(int32_t Sample, uint8_t Volume) { engine().sound.setSampleVolume(Sample, Volume); }

VX_API void VX_CALL SetSample3DPosition(int32_t Sample, double X, double Y, double Z) {
    engine().sound.setSamplePosition(Sample, X, Y, Z);
}

VX_API void VX_CALL GetSample3DPosition(int32_t Sample, double* X, double* Y, double* Z) {
    engine().sound.samplePosition(Sample, X, Y, Z);
}

VX_API void VX_CALL PlaySample(int32_t Sample) { engine().sound.playSample(Sample); }

VX_API void VX_CALL PlayMusic(const char* FileName, vx_bool Loop) {
    engine().sound.playMusic(text(FileName), Loop != 0);
}

VX_API void VX_CALL StopMusic(void) { engine().sound.stopMusic(); }

VX_API vx_bool VX_CALL IsMusicPlaying(void) { return engine().sound.isMusicPlaying() ? 1 : 0; }
