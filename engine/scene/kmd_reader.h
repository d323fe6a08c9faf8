// The KMD text reader: pass 1 takes the texture mapping (the last
// "New Texture:" section wins), pass 2 the frames ("New object") and the
// material ("Material:"), computing normals, sizes and the tangent space
// as each frame is read. Pure: no OpenGL (buffer objects come after).
#pragma once

#include <string>
#include <string_view>

#include "scene/mesh.h"

namespace vx {

enum class KmdError {
    None,
    BadNumber,       // a token that is not a number of its type, or the file ends inside a record
    BadCount,        // a negative count, or more records than the file could hold
    FaceIndex,       // a face corner outside the frame's vertices
    TexFaceIndex,    // a texture-face corner outside the texture vertices
    TexFacesShort,   // a textured model's frame with more faces than texture faces
};

const char* kmdErrorText(KmdError e);

// Fills an empty model from KMD text (LF or CR LF). On an error the model
// is half-built and is to be discarded.
KmdError readKmd(std::string_view text, bool invertNormals, TGLMultyMesh* model);

}  // namespace vx
