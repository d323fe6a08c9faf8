// The 2D bracket and the two textured renderers: the quad renderer behind
// every texture and sprite call, and the texel-rectangle renderer behind
// tiles and bitmap text.
#include "resources/draw2d.h"

#include "core/context.h"
#include "core/gl.h"
#include "scene/draw3d.h"
#include "scene/draw3d_math.h"

namespace vx {

namespace {

uint32_t screenWidth() { return static_cast<uint32_t>(engine().settings.screenResX); }
uint32_t screenHeight() { return static_cast<uint32_t>(engine().settings.screenResY); }

void color4(uint32_t color, uint8_t alpha) { glColor4ub(colorRed(color), colorGreen(color), colorBlue(color), alpha); }

}  // namespace

// Brackets must not be nested: there is one slot for the saved colour, and an inner call would
// overwrite the outer one. Both matrix stacks are pushed, with the modelview left current for the
// renderers' own transforms.
void begin2D() {
    EngineContext& e = engine();
    if (e.run.multitexturingActive) deactiveMultytexturing();
    glGetFloatv(GL_CURRENT_COLOR, e.draw2d.savedColor.data());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Passing the height as bottom and 0 as top turns the y axis downwards.
    gluOrtho2D(0.0, screenWidth(), screenHeight(), 0.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Undoes begin2D in reverse. The modelview is popped first because it is the current stack on
// entry, so a renderer that changes the matrix mode has to put it back.
void end2D() {
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    const std::array<float, 4>& c = engine().draw2d.savedColor;
    glColor4f(c[0], c[1], c[2], c[3]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void renderTexture2D(const Quad2D& q) {
    if (!isOnScreen(q.x, q.y, q.w, q.h, screenWidth(), screenHeight())) return;
    const std::optional<TexRect> cell = spriteFrameRect(q.frame, q.framesX, q.framesY);
    if (!cell) return;  // a frame with no defined cell draws nothing
    const TexRect r = flipped(*cell, q.flipX, q.flipY);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, q.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, q.texture);
    glPushMatrix();
    // Moves the origin to the quad's centre, so that scaling and rotation work about the middle
    // and not the top-left corner.
    glTranslatef(static_cast<float>(q.x + q.w / 2.0), static_cast<float>(q.y + q.h / 2.0), 0.0f);
    if (q.scaleX != 1.0f || q.scaleY != 1.0f) glScalef(q.scaleX, q.scaleY, 1.0f);
    if (!q.vertexColors) color4(q.color, q.alpha);
    // Issued after the scale, so it reaches the vertices first: a turned quad is stretched along
    // the screen's axes, not its own. With y pointing down, a positive angle in degrees turns
    // clockwise.
    if (q.angle != 0) glRotatef(static_cast<float>(q.angle), 0.0f, 0.0f, 1.0f);

    const float hw = static_cast<float>(q.w / 2.0), hh = static_cast<float>(q.h / 2.0);
    const float corners[4][4] = {{-hw, -hh, r.s0, r.t0}, {hw, -hh, r.s1, r.t0}, {hw, hh, r.s1, r.t1}, {-hw, hh, r.s0, r.t1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        // OpenGL takes the current colour at the moment of glVertex2f, so the colour has to be set
        // before it.
        if (q.vertexColors) color4(q.colors[i], q.alphas[i]);
        glTexCoord2f(corners[i][2], corners[i][3]);
        glVertex2f(corners[i][0], corners[i][1]);
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_BLEND);
    // Puts back the usual blend function after an additive quad; drawTexture2DSplit sets none of
    // its own and relies on this.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void drawTexture2DSplit(const SplitQuad2D& q) {
    const int64_t w = q.source.x2 - q.source.x1;
    const int64_t h = q.source.y2 - q.source.y1;
    if (!isOnScreen(q.x, q.y, w, h, screenWidth(), screenHeight())) return;
    const TexRect r = flipped(sourceTexRect(q.source, q.texWidth, q.texHeight), q.flipX, q.flipY);

    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, q.texture);
    glPushMatrix();
    glTranslatef(static_cast<float>(q.x + w / 2.0), static_cast<float>(q.y + h / 2.0), 0.0f);
    if (q.angle != 0) glRotatef(static_cast<float>(q.angle), 0.0f, 0.0f, 1.0f);
    color4(q.color, q.alpha);

    // The scale grows the rectangle about its centre. A source 32 texels wide at x = 100 has its
    // centre at 116; at scale 2 it covers 84 to 148.
    const float hw = static_cast<float>(w / 2.0 * q.scale), hh = static_cast<float>(h / 2.0 * q.scale);
    glBegin(GL_QUADS);
    glTexCoord2f(r.s0, r.t0);
    glVertex2f(-hw, -hh);
    glTexCoord2f(r.s1, r.t0);
    glVertex2f(hw, -hh);
    glTexCoord2f(r.s1, r.t1);
    glVertex2f(hw, hh);
    glTexCoord2f(r.s0, r.t1);
    glVertex2f(-hw, hh);
    glEnd();
    glPopMatrix();
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The quad is taken by value, so filling in its source leaves the caller's copy alone; a source
// already set there is ignored.
void drawSprite2DTile(SplitQuad2D q, int32_t tileWidth, int32_t tileHeight, int32_t tilesPerRow, int32_t frame) {
    const std::optional<SourceRect> source = tileSourceRect(frame, tilesPerRow, tileWidth, tileHeight);
    if (!source) return;
    q.source = *source;
    drawTexture2DSplit(q);
}

// Opens its own 2D bracket, so call it outside any other. The frame defaults select the whole
// texture, and on an 800 by 600 screen the quad starts at (672, 472).
void drawLogo(uint32_t texture, int32_t alpha) {
    if (texture == 0) return;
    const Settings& s = engine().settings;
    begin2D();
    Quad2D q;
    q.texture = texture;
    q.x = s.screenResX - 128;
    q.y = s.screenResY - 128;
    q.w = 128;
    q.h = 128;
    q.alpha = static_cast<uint8_t>(alpha);
    renderTexture2D(q);
    end2D();
}

}  // namespace vx
