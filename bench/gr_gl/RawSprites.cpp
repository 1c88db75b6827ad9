/*
 * Draws a frame of textured sprites with direct GL calls. The sprite overload of frame() turns
 * sprites into triangles and groups neighbours with the same image into runs, then passes both to
 * the overload that clears, calls begin(), draws each run and calls end(). GL_State::sm_current is
 * read but not written here, so end() has to follow begin() before the engine draws again. Under
 * ORVANE_GLES 2 a shader program and a buffer made in the constructor are used; otherwise the
 * fixed-function pipeline reads client arrays.
 */
#include "RawSprites.h"
#include <gr/gl/GL_State.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using gr::ORVANE_GL_NAMESPACE::GL_State;

namespace
{
int const FLOATS_PER_VERTEX = 5; // x, y, z, u, v

#if ORVANE_GLES == 2
// The GLSL of the engine's alpha sprite effect, so that both frames shade alike.
std::string readShader(std::string const& name)
{
    std::ifstream in(std::string(ORVANE_DATA_DIR) + "/shaders/gles2/" + name);
    std::string text;
    for (std::string line; std::getline(in, line);)
    {
        // An include is replaced by the named file's text, read by the same function. The
        // directive must start its line and the closing quote must end it: for a 14-character line
        // naming a.h, the 10-character prefix and the quote come off and 3 characters remain.
        std::string const include = "#include \"";
        if (line.compare(0, include.size(), include) == 0)
            text += readShader(line.substr(include.size(), line.size() - include.size() - 1));
        else
            text += line + "\n";
    }
    // A file that can't be opened yields no lines, so this check catches a missing file as well as
    // an empty one.
    if (text.empty())
    {
        std::fprintf(stderr, "cannot read %s\n", name.c_str());
        std::abort();
    }
    return text;
}

// Returns a compiled shader or ends the program, so callers need no check of their own.
GLuint compile(GLenum kind, char const* source)
{
    GLuint const shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        std::fprintf(stderr, "reference shader does not compile\n");
        std::abort();
    }
    return shader;
}
#endif
} // namespace

// With ORVANE_GLES 2 a GL context must be current here, and again in the destructor.
RawSprites::RawSprites(int width, int height, int cell, int sheet)
    : m_width(width), m_height(height), m_cell(cell), m_sheet(sheet)
{
#if ORVANE_GLES == 2
    GLuint const vs = compile(GL_VERTEX_SHADER, readShader("2d-sprite.vsh").c_str());
    GLuint const ps = compile(GL_FRAGMENT_SHADER, readShader("2d-sprite-alpha.psh").c_str());
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, ps);
    glLinkProgram(m_program);
    // The shaders are attached, so GL only marks them for deletion and keeps them until the
    // program goes.
    glDeleteShader(vs);
    glDeleteShader(ps);
    // Linking assigns the locations, so they can't be asked for earlier.
    m_position = glGetAttribLocation(m_program, "DT_POSITION");
    m_texcoord = glGetAttribLocation(m_program, "DT_TEX0");
    m_colour = glGetAttribLocation(m_program, "DT_DIFFUSE");
    glGenBuffers(1, &m_buffer);
    // The projection is the identity because frame() already computes device coordinates.
    static float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUseProgram(m_program);
    glUniformMatrix4fv(glGetUniformLocation(m_program, "PROJTM"), 1, GL_FALSE, identity);
    glUniform1i(glGetUniformLocation(m_program, "BASEMAP"), 0);
    glUniform1f(glGetUniformLocation(m_program, "ALPHA_FACTOR"), 1.f);
    // The uniforms could be set only while m_program was in use, and they stay stored in it. The
    // program the engine's cache names is made current again so that the cache stays true.
    glUseProgram(GL_State::sm_current.m_program);
#endif
}

RawSprites::~RawSprites()
{
#if ORVANE_GLES == 2
    glDeleteBuffers(1, &m_buffer);
    glDeleteProgram(m_program);
#endif
}

void RawSprites::frame(std::vector<Sprite> const& sprites, std::vector<GLuint> const& textures)
{
    // The vertices of every sprite, six a sprite (two triangles), in device coordinates.
    m_vertices.resize(sprites.size() * 6 * FLOATS_PER_VERTEX);
    float* v = m_vertices.data();
    float const sx = 2.f / static_cast<float>(m_width);
    float const sy = 2.f / static_cast<float>(m_height);
    float const texel = 1.f / static_cast<float>(m_sheet);
    for (Sprite const& s : sprites)
    {
        // Pixels map to the range -1 to 1: at a width of 640, x = 320 gives 320 * 2 / 640 - 1 = 0.
        // The y axis is flipped, since sprites count from the top and GL from the bottom: y = 0
        // gives 1.
        float const x0 = s.x * sx - 1.f;
        float const x1 = (s.x + static_cast<float>(m_cell)) * sx - 1.f;
        float const y0 = 1.f - s.y * sy;
        float const y1 = 1.f - (s.y + static_cast<float>(m_cell)) * sy;
        // Texture coordinates are fractions of the sheet: srcX = 16 on a sheet of 64 gives 0.25.
        float const u0 = static_cast<float>(s.srcX) * texel;
        float const u1 = static_cast<float>(s.srcX + m_cell) * texel;
        float const v0 = static_cast<float>(s.srcY) * texel;
        float const v1 = static_cast<float>(s.srcY + m_cell) * texel;
        float const corners[4][FLOATS_PER_VERTEX] = {
            {x0, y0, 0.001f, u0, v0}, {x1, y0, 0.001f, u1, v0}, {x0, y1, 0.001f, u0, v1}, {x1, y1, 0.001f, u1, v1}};
        // Corners 1 and 2 are the diagonal that both triangles share. Both wind clockwise on the
        // screen, which has no effect because begin() turns culling off.
        for (int corner : {0, 1, 2, 2, 1, 3})
            for (int i = 0; i < FLOATS_PER_VERTEX; ++i)
                *v++ = corners[corner][i];
    }

    m_runs.clear();
    std::size_t first = 0;
    // The loop goes one step past the last sprite to close the final run, and the size test comes
    // first so that nothing is read there. Images 0, 0, 1 give runs of first 0, count 12 and first
    // 12, count 6. An empty list gives no runs, and the frame is still cleared.
    for (std::size_t i = 1; i <= sprites.size(); ++i)
    {
        if (i == sprites.size() || sprites[i].image != sprites[first].image)
        {
            m_runs.push_back({textures[static_cast<std::size_t>(sprites[first].image)], static_cast<int>(first) * 6,
                              static_cast<int>(i - first) * 6});
            first = i;
        }
    }
    frame(m_vertices, m_runs);
}

void RawSprites::frame(std::vector<float> const& vertices, std::vector<Run> const& runs)
{
    glClearColor(0.f, 0.f, 0.f, 1.f);
    // glClear leaves the depth buffer alone while depth writes are masked, so the mask must be
    // opened first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    begin();
    m_drawCalls = 0;
    for (Run const& run : runs)
        draw(vertices.data(), run);
    end();
    glFinish();
}

void RawSprites::begin()
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // This blend takes the source colour as already multiplied by its alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
#if ORVANE_GLES == 2
    glUseProgram(m_program);
    // Sprites without colours: white, as the engine's.
    glVertexAttrib4f(static_cast<GLuint>(m_colour), 1.f, 1.f, 1.f, 1.f);
    // The buffer stays bound through the frame; draw() uploads to it and points the attributes
    // into it.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableVertexAttribArray(static_cast<GLuint>(m_position));
    glEnableVertexAttribArray(static_cast<GLuint>(m_texcoord));
#else
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
#endif
}

void RawSprites::draw(float const* vertices, Run const& run)
{
    int const count = run.count;
    glBindTexture(GL_TEXTURE_2D, run.texture);
    // The run's first vertex is scaled to floats: vertex 12 starts at float 60.
    float const* data = vertices + static_cast<std::size_t>(run.first) * FLOATS_PER_VERTEX;
    GLsizei const stride = FLOATS_PER_VERTEX * sizeof(float);
#if ORVANE_GLES == 2
    // A streamed buffer: new storage for each draw, so GL never waits for the last one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, data, GL_STREAM_DRAW);
    // With a buffer bound the pointer is a byte offset. The upload starts at the run's first
    // vertex, so positions begin at 0, texture coordinates at 12, and the draw at vertex 0.
    glVertexAttribPointer(static_cast<GLuint>(m_position), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(static_cast<GLuint>(m_texcoord), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void const*>(3 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, count);
#else
    glVertexPointer(3, GL_FLOAT, stride, data);
    glTexCoordPointer(2, GL_FLOAT, stride, data + 3);
    glDrawArrays(GL_TRIANGLES, 0, count);
#endif
    ++m_drawCalls;
}

void RawSprites::end()
{
    // Back to what the engine's cache says GL holds.
    GL_State const& c = GL_State::sm_current;
    auto restore = [&](GLenum cap) {
        if (c.m_caps[cap])
            glEnable(cap);
        else
            glDisable(cap);
    };
    restore(GL_CULL_FACE);
    restore(GL_DEPTH_TEST);
    restore(GL_BLEND);
    glBlendFunc(c.m_blendSrc, c.m_blendDst);
    glDepthMask(c.m_depthMask ? GL_TRUE : GL_FALSE);
    glClearColor(c.m_clearColor[0], c.m_clearColor[1], c.m_clearColor[2], c.m_clearColor[3]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, c.m_bindedTexture[0]);
#if ORVANE_GLES == 2
    // The arrays this frame pointed, as the cache has them (an entry it does not know is
    // re-pointed by the engine's next draw anyway).
    for (GLint location : {m_position, m_texcoord})
    {
        GL_State::ArrayPointer const& p = c.m_vertexAttribPointers[location];
        if (p.type != 0)
        {
            // glVertexAttribPointer records whichever buffer is bound at the time, so the entry's
            // own buffer is bound before it.
            glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
            glVertexAttribPointer(static_cast<GLuint>(location), p.size, p.type, p.normalized, p.stride, p.pointer);
        }
        // The cache holds one bit per location: location 2 is tested with 4. Only disabling is
        // needed, since begin() enabled both arrays.
        if (!(c.m_vertexAttribArrays & (1u << location)))
            glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
    // This must follow the loop, which changes the binding.
    glBindBuffer(GL_ARRAY_BUFFER, c.m_arrayBuffer);
    glUseProgram(c.m_program);
#else
    restore(GL_TEXTURE_2D);
    // Texture coordinate calls act on the active client unit, so unit 0 is selected before its
    // array is restored, and the cached unit comes back last.
    glClientActiveTexture(GL_TEXTURE0);
    int const arrays[2] = {0, 4}; // vertex, texture coordinates of unit 0
    for (int slot : arrays)
    {
        GL_State::ArrayPointer const& p = c.m_clientArrayPointers[slot];
        if (p.type == 0)
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
        if (slot == 0)
            glVertexPointer(p.size, p.type, p.stride, p.pointer);
        else
            glTexCoordPointer(p.size, p.type, p.stride, p.pointer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, c.m_arrayBuffer);
    if (!c.m_vertexArray)
        glDisableClientState(GL_VERTEX_ARRAY);
    if (!c.m_texCoordArray[0])
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(c.m_clientActiveTexture);
#endif
    // The active unit is restored last because the texture calls above had to act on unit 0.
    glActiveTexture(c.m_activeTexture);
}
