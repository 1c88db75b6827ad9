/*
 * Mirrors GL's state in sm_current so that a call reaches GL only when the wanted value differs
 * from the one remembered. The setters compare, call GL, check for an error and store the new
 * value last, so a check that throws leaves the old value in the mirror. begin() applies the
 * settings held in one GL_State object, with sm_current as the record of what GL has. Texture
 * bindings and texture matrices are kept per unit, so the unit has to be chosen first. State
 * changed behind the mirror's back makes it skip calls that are needed; forgetBuffer() and reset()
 * bring it back in line after a buffer is deleted or the context is new.
 */
#include <gr/gl/GL_Error.h>
#include <gr/gl/GL_State.h>
#include <lang/Assert.h>
#include <cstring>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
// Stands for a viewport or scissor not yet known. An ordinary first request such as (0, 0, 320,
// 480) differs from it and so goes to GL.
Rect const FAR_RECT(-10000, -10000, 10000, 10000);
// No array is pointed with a type of 0, so this never equals what a caller asks for.
GL_State::ArrayPointer const UNKNOWN_POINTER = {0, 0, 0, GL_FALSE, 0, nullptr};

void setCap(GLenum cap, bool enabled)
{
    GL_State& sm_current = GL_State::sm_current;
    // Fixed-function GL keeps GL_TEXTURE_2D per texture unit, so the cache needs one key per unit:
    // with GL_TEXTURE0 + 2 active the key is GL_TEXTURE_2D + 2. The key is for the cache alone; GL
    // itself is given the plain cap.
    GLenum const capModified = cap == GL_TEXTURE_2D ? GL_TEXTURE_2D + (sm_current.m_activeTexture - GL_TEXTURE0) : cap;
    // The key has to be in m_caps beforehand. The [] below could otherwise add an entry whose
    // value says nothing about GL.
    ORV_ASSERT(sm_current.m_caps.count( capModified ));
    bool& cached = sm_current.m_caps[capModified];
    if (cached == enabled)
        return;
    if (enabled)
    {
        glEnable(cap);
        checkGL("enable", "glEnable");
    }
    else
    {
        glDisable(cap);
        checkGL("disable", "glDisable");
    }
    cached = enabled;
}

void setEnabled(GLenum cap, bool enabled)
{
    if (enabled)
        GL_State::enable(cap);
    else
        GL_State::disable(cap);
}

#if ORVANE_GLES == 1
// Returns the cache entry itself, so that setClientState() can both compare and update it. For
// texture coordinates the entry depends on the client active unit, which is why
// clientActiveTexture() has to come first.
bool* clientStateFlag(GLenum array)
{
    GL_State& s = GL_State::sm_current;
    switch (array)
    {
    case GL_VERTEX_ARRAY:
        return &s.m_vertexArray;
    case GL_NORMAL_ARRAY:
        return &s.m_normalArray;
    case GL_COLOR_ARRAY:
        return &s.m_colorArray;
    case GL_POINT_SIZE_ARRAY_OES:
        return &s.m_pointSizeArray;
    case GL_TEXTURE_COORD_ARRAY:
        return &s.m_texCoordArray[s.m_clientActiveTexture - GL_TEXTURE0];
    default:
        ORV_ASSERT(!"Unknown client state");
        return nullptr;
    }
}

void setClientState(GLenum array, bool enabled)
{
    bool* flag = clientStateFlag(array);
    if (*flag == enabled)
        return;
    if (enabled)
    {
        glEnableClientState(array);
        checkGL("enableClientState", "glEnableClientState");
    }
    else
    {
        glDisableClientState(array);
        checkGL("disableClientState", "glDisableClientState");
    }
    *flag = enabled;
}
#endif
} // namespace

// IDENTITY first: both are built at load time, in this order.
math::float4x4 const GL_State::IDENTITY(1.f);
// Built at load time, when there may be no GL context yet, so the constructor must not make GL
// calls.
GL_State GL_State::sm_current;

// The values for faces, depth, blending, buffers and line width are the ones a new GL context
// starts with, so the mirror fits such a context without a call. m_cullEnabled, m_depthTest and
// m_blend are settings that begin() applies; setCap() tracks what is really enabled in m_caps.
GL_State::GL_State()
    : m_cullEnabled(true), m_cullFace(GL_BACK), m_depthTest(true), m_depthMask(true), m_depthFunc(GL_LESS),
      m_blend(false),
#if ORVANE_GLES == 2
      m_blendEquation(GL_FUNC_ADD),
#endif
      m_blendSrc(GL_ONE), m_blendDst(GL_ZERO), m_program(0), m_viewport(FAR_RECT), m_scissor(FAR_RECT),
#if ORVANE_GLES == 1
      m_clientActiveTexture(GL_TEXTURE0),
#endif
      m_activeTexture(GL_TEXTURE0), m_frontFace(GL_CCW),
#if ORVANE_GLES == 1
      m_vertexArray(false), m_normalArray(false), m_colorArray(false), m_matrixMode(GL_MODELVIEW),
      m_pendingMatrixMode(GL_MODELVIEW), m_pointSizeArray(false),
#endif
      m_arrayBuffer(0), m_elementArrayBuffer(0), m_lineWidth(1.f)
{
    // GL's matrices start as identity too, so loading an identity first needs no call.
    for (math::float4x4& m : m_matrix)
        m = math::float4x4(1.f);
    for (GLuint& name : m_bindedTexture)
        name = 0;
#if ORVANE_GLES == 1
    for (bool& flag : m_texCoordArray)
        flag = false;
    for (ArrayPointer& p : m_clientArrayPointers)
        p = UNKNOWN_POINTER;
#else
    // One bit per attribute location; 0 means that no array is enabled.
    m_vertexAttribArrays = 0;
    for (ArrayPointer& p : m_vertexAttribPointers)
        p = UNKNOWN_POINTER;
    for (float (&value)[4] : m_vertexAttribValues)
        for (float& v : value)
            v = 0.f;
    // GL starts the generic attributes at (0, 0, 0, 1), not at the zeros stored above. With the
    // known bits clear, vertexAttrib4f() ignores those zeros until it has set a location itself.
    m_vertexAttribValueKnown = 0;
#endif
    for (float& c : m_clearColor)
        c = 0.f;
}

// Sends this object's settings to GL and records them in sm_current. With force the values are
// sent even when the mirror already agrees; the capabilities go through enable() and disable(),
// which compare with m_caps in either case. Viewport, scissor, textures, buffers and arrays are
// left as they are.
void GL_State::begin(bool force) const
{
    GL_State& c = sm_current;
    setEnabled(GL_CULL_FACE, m_cullEnabled);
    if (force || c.m_cullFace != m_cullFace)
    {
        glCullFace(m_cullFace);
        checkGL("begin", "glCullFace");
        c.m_cullFace = m_cullFace;
    }
    setEnabled(GL_DEPTH_TEST, m_depthTest);
    if (force || c.m_depthMask != m_depthMask)
    {
        glDepthMask(m_depthMask ? GL_TRUE : GL_FALSE);
        checkGL("begin", "glDepthMask");
        c.m_depthMask = m_depthMask;
    }
    if (force || c.m_depthFunc != m_depthFunc)
    {
        glDepthFunc(m_depthFunc);
        checkGL("begin", "glDepthFunc");
        c.m_depthFunc = m_depthFunc;
    }
    setEnabled(GL_BLEND, m_blend);
    // GL takes both factors in one call, so a change in either sends the pair.
    if (force || c.m_blendSrc != m_blendSrc || c.m_blendDst != m_blendDst)
    {
        glBlendFunc(m_blendSrc, m_blendDst);
        checkGL("begin", "glBlendFunc");
        c.m_blendSrc = m_blendSrc;
        c.m_blendDst = m_blendDst;
    }
#if ORVANE_GLES == 2
    if (force || c.m_program != m_program)
    {
        glUseProgram(m_program);
        checkGL("begin", "glUseProgram");
        c.m_program = m_program;
    }
    if (force || c.m_blendEquation != m_blendEquation)
    {
        glBlendEquation(m_blendEquation);
        checkGL("begin", "glBlendEquation");
        c.m_blendEquation = m_blendEquation;
    }
#endif
}

void GL_State::enable(GLenum cap)
{
    setCap(cap, true);
}

void GL_State::disable(GLenum cap)
{
    setCap(cap, false);
}

void GL_State::activeTexture(GLenum texture)
{
    // The subtraction is unsigned: a value below GL_TEXTURE0 wraps to a huge number and fails the
    // check just as one beyond the last unit does.
    ORV_ASSERT(texture - GL_TEXTURE0 < sizeof(sm_current.m_bindedTexture) / sizeof(sm_current.m_bindedTexture[0]));
    if (sm_current.m_activeTexture == texture)
        return;
    glActiveTexture(texture);
    checkGL("activeTexture", "glActiveTexture");
    sm_current.m_activeTexture = texture;
}

// The target is ignored, since GL_TEXTURE_2D is the one kind tracked. The name is bound to the
// active unit, so activeTexture() comes first when the unit matters.
void GL_State::bindTexture(GLenum, GLuint name)
{
    GLuint& bound = sm_current.m_bindedTexture[sm_current.m_activeTexture - GL_TEXTURE0];
    if (bound == name)
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    checkGL("bindTexture", "glBindTexture");
    bound = name;
}

// The array buffer bound here also becomes part of the pointers set later: vertexAttribPointer()
// and arrayPointer() store its name with them.
void GL_State::bindBuffer(GLenum target, GLuint name)
{
    ORV_ASSERT(target == GL_ARRAY_BUFFER || target == GL_ELEMENT_ARRAY_BUFFER);
    GLuint& bound = target == GL_ARRAY_BUFFER ? sm_current.m_arrayBuffer : sm_current.m_elementArrayBuffer;
    if (bound == name)
        return;
    glBindBuffer(target, name);
    checkGL("bindBuffer", "glBindBuffer");
    bound = name;
}

void GL_State::blendFunc(GLenum src, GLenum dst)
{
    if (sm_current.m_blendSrc == src && sm_current.m_blendDst == dst)
        return;
    glBlendFunc(src, dst);
    checkGL("blendFunc", "glBlendFunc");
    sm_current.m_blendSrc = src;
    sm_current.m_blendDst = dst;
}

void GL_State::depthFunc(GLenum func)
{
    if (sm_current.m_depthFunc == func)
        return;
    glDepthFunc(func);
    checkGL("depthFunc", "glDepthFunc");
    sm_current.m_depthFunc = func;
}

void GL_State::depthMask(bool enabled)
{
    if (sm_current.m_depthMask == enabled)
        return;
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    checkGL("depthMask", "glDepthMask");
    sm_current.m_depthMask = enabled;
}

void GL_State::cullFace(GLenum mode)
{
    if (sm_current.m_cullFace == mode)
        return;
    glCullFace(mode);
    checkGL("cullFace", "glCullFace");
    sm_current.m_cullFace = mode;
}

void GL_State::frontFace(GLenum mode)
{
    if (sm_current.m_frontFace == mode)
        return;
    glFrontFace(mode);
    checkGL("frontFace", "glFrontFace");
    sm_current.m_frontFace = mode;
}

void GL_State::clearColor(float r, float g, float b, float a)
{
    float* c = sm_current.m_clearColor;
    if (c[0] == r && c[1] == g && c[2] == b && c[3] == a)
        return;
    glClearColor(r, g, b, a);
    checkGL("clearColor", "glClearColor");
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void GL_State::lineWidth(float width)
{
    if (sm_current.m_lineWidth == width)
        return;
    glLineWidth(width);
    checkGL("lineWidth", "glLineWidth");
    sm_current.m_lineWidth = width;
}

// The cache holds edges rather than sizes: (10, 20, 100, 50) is kept as (10, 20, 110, 70). GL
// still gets the origin and size.
void GL_State::viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    Rect const rect(x, y, x + width, y + height);
    if (sm_current.m_viewport == rect)
        return;
    glViewport(x, y, width, height);
    checkGL("viewport", "glViewport");
    sm_current.m_viewport = rect;
}

void GL_State::scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    Rect const rect(x, y, x + width, y + height);
    if (sm_current.m_scissor == rect)
        return;
    glScissor(x, y, width, height);
    checkGL("scissor", "glScissor");
    sm_current.m_scissor = rect;
}

#if ORVANE_GLES == 2
void GL_State::useProgram(GLuint program)
{
    if (sm_current.m_program == program)
        return;
    glUseProgram(program);
    checkGL("useProgram", "glUseProgram");
    sm_current.m_program = program;
}

void GL_State::blendEquation(GLenum mode)
{
    if (sm_current.m_blendEquation == mode)
        return;
    glBlendEquation(mode);
    checkGL("blendEquation", "glBlendEquation");
    sm_current.m_blendEquation = mode;
}

// Makes the enabled arrays exactly those whose bits are set in locations, touching just the ones
// that change. With 0011 enabled and 0110 wanted, the XOR gives 0101: location 0 is disabled,
// location 2 enabled, and location 1 is left alone.
void GL_State::enableVertexAttribArrays(std::uint32_t locations)
{
    std::uint32_t& enabled = sm_current.m_vertexAttribArrays;
    // changed & (changed - 1) drops the lowest set bit, the one just handled. The loop ends at 0,
    // for which __builtin_ctz has no defined result.
    for (std::uint32_t changed = enabled ^ locations; changed != 0; changed &= changed - 1)
    {
        GLuint const location = static_cast<GLuint>(__builtin_ctz(changed));
        std::uint32_t const bit = 1u << location;
        if (locations & bit)
        {
            glEnableVertexAttribArray(location);
            checkGL("enableVertexAttribArrays", "glEnableVertexAttribArray");
        }
        else
        {
            glDisableVertexAttribArray(location);
            checkGL("enableVertexAttribArrays", "glDisableVertexAttribArray");
        }
        // Flipped one at a time after the check, so a failure halfway leaves the mask matching the
        // calls that got through.
        enabled ^= bit;
    }
}

void GL_State::vertexAttribPointer(GLuint location, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                   void const* pointer)
{
    ORV_ASSERT(location < VERTEX_ATTRIBS);
    // GL ties an attribute pointer to the array buffer bound at the time of the call. The same
    // offset in another buffer is thus a different pointer, and the buffer has to take part in the
    // comparison.
    ArrayPointer const wanted = {sm_current.m_arrayBuffer, size, type, normalized, stride, pointer};
    ArrayPointer& cached = sm_current.m_vertexAttribPointers[location];
    if (cached == wanted)
        return;
    glVertexAttribPointer(location, size, type, normalized, stride, pointer);
    checkGL("vertexAttribPointer", "glVertexAttribPointer");
    cached = wanted;
}

// Sets the constant value a location supplies while its array is disabled. The known bit guards
// the comparison, as the stored floats mean nothing before the first call.
void GL_State::vertexAttrib4f(GLuint location, float x, float y, float z, float w)
{
    ORV_ASSERT(location < VERTEX_ATTRIBS);
    float* const value = sm_current.m_vertexAttribValues[location];
    std::uint32_t const bit = 1u << location;
    if ((sm_current.m_vertexAttribValueKnown & bit) && value[0] == x && value[1] == y && value[2] == z && value[3] == w)
        return;
    glVertexAttrib4f(location, x, y, z, w);
    checkGL("vertexAttrib4f", "glVertexAttrib4f");
    value[0] = x;
    value[1] = y;
    value[2] = z;
    value[3] = w;
    sm_current.m_vertexAttribValueKnown |= bit;
}
#endif

#if ORVANE_GLES == 1
void GL_State::enableClientState(GLenum array)
{
    setClientState(array, true);
}

void GL_State::disableClientState(GLenum array)
{
    setClientState(array, false);
}

void GL_State::clientActiveTexture(GLenum texture)
{
    ORV_ASSERT(texture - GL_TEXTURE0 < sizeof(sm_current.m_texCoordArray) / sizeof(sm_current.m_texCoordArray[0]));
    if (sm_current.m_clientActiveTexture == texture)
        return;
    glClientActiveTexture(texture);
    checkGL("clientActiveTexture", "glClientActiveTexture");
    sm_current.m_clientActiveTexture = texture;
}

// Bits 0 to 3 stand for the arrays in `fixed`, and bit 4 + n for the texture coordinates of unit
// n. So 10101 in binary enables vertices, colours and the coordinates of unit 0, and disables the
// rest.
void GL_State::enableClientArrays(std::uint32_t arrays)
{
    static GLenum const fixed[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_POINT_SIZE_ARRAY_OES};
    for (int i = 0; i < 4; ++i)
        setClientState(fixed[i], (arrays >> i) & 1u);
    for (GLenum unit = 0; unit < TEXTURE_UNITS; ++unit)
    {
        bool const wanted = (arrays >> (4 + unit)) & 1u;
        // Compared here already, so that an unchanged unit does not cost a switch of the client
        // active unit. After a change that unit stays the client active one.
        if (sm_current.m_texCoordArray[unit] == wanted)
            continue;
        clientActiveTexture(GL_TEXTURE0 + unit);
        setClientState(GL_TEXTURE_COORD_ARRAY, wanted);
    }
}

// Slots follow the bit order of enableClientArrays(). Point sizes, bit 3 there, are not accepted
// here, and texture coordinates go to the slot of the client active unit.
void GL_State::arrayPointer(GLenum array, GLint size, GLenum type, GLsizei stride, void const* pointer)
{
    int slot = 0;
    switch (array)
    {
    case GL_VERTEX_ARRAY: slot = 0; break;
    case GL_NORMAL_ARRAY: slot = 1; break;
    case GL_COLOR_ARRAY: slot = 2; break;
    case GL_TEXTURE_COORD_ARRAY: slot = 4 + static_cast<int>(sm_current.m_clientActiveTexture - GL_TEXTURE0); break;
    default: ORV_ASSERT(!"Unknown client array"); return;
    }
    ArrayPointer const wanted = {sm_current.m_arrayBuffer, size, type, GL_FALSE, stride, pointer};
    ArrayPointer& cached = sm_current.m_clientArrayPointers[slot];
    if (cached == wanted)
        return;
    switch (array)
    {
    case GL_VERTEX_ARRAY:
        glVertexPointer(size, type, stride, pointer);
        checkGL("arrayPointer", "glVertexPointer");
        break;
    case GL_NORMAL_ARRAY:
        // GL takes no size for normals, which have three components; the size given still counts
        // in the comparison above.
        glNormalPointer(type, stride, pointer);
        checkGL("arrayPointer", "glNormalPointer");
        break;
    case GL_COLOR_ARRAY:
        glColorPointer(size, type, stride, pointer);
        checkGL("arrayPointer", "glColorPointer");
        break;
    default:
        glTexCoordPointer(size, type, stride, pointer);
        checkGL("arrayPointer", "glTexCoordPointer");
        break;
    }
    cached = wanted;
}

// Switches GL to the pending mode. Because this waits until a matrix is really loaded, changes of
// mode with no load between them cost nothing.
void GL_State::setMatrixMode()
{
    if (sm_current.m_matrixMode == sm_current.m_pendingMatrixMode)
        return;
    glMatrixMode(sm_current.m_pendingMatrixMode);
    checkGL("setMatrixMode", "glMatrixMode");
    sm_current.m_matrixMode = sm_current.m_pendingMatrixMode;
}

void GL_State::loadMatrixf(math::float4x4 const& m)
{
    GLenum const mode = sm_current.m_pendingMatrixMode;
    ORV_ASSERT(mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE);
    // GL_MODELVIEW and GL_PROJECTION are consecutive values and give slots 0 and 1. Texture
    // matrices belong to the active unit and follow from slot 2, so unit 1 uses slot 3.
    unsigned const slot = mode == GL_TEXTURE ? 2 + (sm_current.m_activeTexture - GL_TEXTURE0) : mode - GL_MODELVIEW;
    math::float4x4& cached = sm_current.m_matrix[slot];
    // A bytewise comparison can only err towards loading: 0 and -0 count as different, which costs
    // a call but never skips one that is needed.
    if (std::memcmp(&cached, &m, sizeof(m)) == 0)
        return;
    setMatrixMode();
    // glLoadMatrixf reads column by column, so the matrix is transposed for it. The cache keeps
    // the untransposed form, which is what the next caller's matrix is compared with.
    math::float4x4 const columns = m.transpose();
    glLoadMatrixf(&columns.m[0][0]);
    checkGL("loadMatrixf", "glLoadMatrixf");
    cached = m;
}
#endif

// To be called when a buffer is deleted. GL drops the bindings of a deleted buffer and may hand
// its name out again; a stale entry would then match the new buffer and the needed call would be
// skipped.
void GL_State::forgetBuffer(GLuint name)
{
    // 0 is no buffer object but the mark of pointers into client memory, and those stay valid.
    if (name == 0)
        return;
    GL_State& c = sm_current;
    if (c.m_arrayBuffer == name)
        c.m_arrayBuffer = 0;
    if (c.m_elementArrayBuffer == name)
        c.m_elementArrayBuffer = 0;
#if ORVANE_GLES == 2
    for (ArrayPointer& p : c.m_vertexAttribPointers)
#else
    for (ArrayPointer& p : c.m_clientArrayPointers)
#endif
        if (p.buffer == name)
            p = UNKNOWN_POINTER;
}

// Resets the mirror without a single GL call, so it is right only when GL itself is back at its
// starting state, as with a new context.
void GL_State::reset()
{
    sm_current = GL_State();
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
