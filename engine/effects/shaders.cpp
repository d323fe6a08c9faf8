/*
 * Loads, selects, feeds and deletes ARB programs, with engine().effects.shaders as the shared link
 * from handle to program object. loadShader leaves the new program bound but does not enable its
 * target; setShader does both. Handles start at 1, so the 0 of a refused load finds no record and
 * the other calls ignore it.
 */
#include "effects/shaders.h"

#include <cstring>
#include <string>

#include "core/context.h"
#include "core/gl.h"
#include "util/log.h"

namespace vx {

namespace {

bool kindSupported(uint32_t kind) {
    const Capabilities& caps = engine().caps;
    return (caps.fragmentProgram && kind == GL_FRAGMENT_PROGRAM_ARB) ||
           (caps.vertexProgram && kind == GL_VERTEX_PROGRAM_ARB);
}

}  // namespace

int32_t loadShader(uint32_t kind, const char* text) {
    if (!kindSupported(kind)) return 0;
    const std::string program = text ? text : "";
    // Nothing may add to or remove from the table while this reference is in use, since the
    // records can move.
    TShaderInfo& record = *engine().effects.shaders.find(engine().effects.shaders.add(kind));
    GLuint name = 0;
    glGenProgramsARB(1, &name);
    record.program = name;
    glBindProgramARB(kind, name);
    glProgramStringARB(kind, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(program.size()), program.data());
    const char* error = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
    if (error && *error) {
        GLint position = 0;
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
        // The driver also flags the refusal as GL_INVALID_OPERATION; it has
        // been reported here and must not surface later as someone else's.
        glGetError();
        boxThenLog(shaderErrorMessage(error, position), "Shader Unit");
    }
    return record.handle;
}

void setShader(int32_t shader) {
    // The switch-off values are negative and handles count up from 1, so the two cannot collide.
    switch (shader) {
        case kShaderOffFragment: glDisable(GL_FRAGMENT_PROGRAM_ARB); return;
        case kShaderOffVertex: glDisable(GL_VERTEX_PROGRAM_ARB); return;
        case kShaderOffBoth:
            glDisable(GL_VERTEX_PROGRAM_ARB);
            glDisable(GL_FRAGMENT_PROGRAM_ARB);
            return;
        default: break;
    }
    const TShaderInfo* r = engine().effects.shaders.find(shader);
    if (!r) return;
    glEnable(r->kind);
    glBindProgramARB(r->kind, r->program);
}

void giveShaderParams(int32_t shader, uint32_t index, float x, float y, float z, float w) {
    const TShaderInfo* r = engine().effects.shaders.find(shader);
    // OpenGL stores the values in the program bound to this target, whichever handle was passed,
    // so setShader must come first.
    if (r) glProgramLocalParameter4fARB(r->kind, index, x, y, z, w);
}

void freeShader(int32_t shader) {
    // Taking the record out first makes a second call with the same handle do nothing.
    const std::optional<TShaderInfo> r = engine().effects.shaders.remove(shader);
    if (!r) return;
    GLuint name = r->program;
    glDeleteProgramsARB(1, &name);
}

void freeAllShaders() {
    const std::vector<TShaderInfo> all = engine().effects.shaders.takeAll();
    for (const TShaderInfo& r : all) {
        GLuint name = r.program;
        glDeleteProgramsARB(1, &name);
    }
    if (!all.empty()) logLine(std::to_string(all.size()) + " Shaders has been freed.");
}

}  // namespace vx
