#ifndef GR_GL_GL_STATE_H
#define GR_GL_GL_STATE_H

#include <gr/Rect.h>
#include <gr/gl/GL_Api.h>
#include <gr/gl/GL_Caps.h>
#include <math/float4x4.h>
#include <cstdint>
#include <string>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/**
 * A record of OpenGL ES state. The static sm_current is the cache of what GL holds: every state
 * change of the backend goes through the static operations below, which call GL only when the
 * requested value differs from the remembered one. As a value the record is the render state of
 * a shader pass, applied with begin, and a named snapshot of the cache.
 *
 * The cache starts from the defaults below, not from what the driver holds (GL_DITHER is
 * remembered as off). A failed GL call throws gr::GraphicsException (GL_Error.h) and leaves
 * the cached value as it was.
 */
class GL_State
{
public:
    enum
    {
        TEXTURE_UNITS = 8,
        /** Model-view, projection, then the texture matrices of the units. */
        MATRICES = 2 + TEXTURE_UNITS,
#if ORVANE_GLES == 2
        /** Generic vertex attribute locations the cache keeps (32 covers every driver's GL_MAX_VERTEX_ATTRIBS). */
        VERTEX_ATTRIBS = 32,
#else
        /** Client arrays: vertex, normal, colour, point size, then the texture coordinates of each unit. */
        CLIENT_ARRAYS = 4 + TEXTURE_UNITS,
#endif
    };

    /** Where a vertex array reads: the array buffer bound when it was pointed (0 for client memory) and the pointer. */
    struct ArrayPointer
    {
        GLuint buffer;
        GLint size;
        GLenum type;
        GLboolean normalized;
        GLsizei stride;
        void const* pointer;

        bool operator==(ArrayPointer const& o) const
        {
            return buffer == o.buffer && size == o.size && type == o.type && normalized == o.normalized &&
                   stride == o.stride && pointer == o.pointer;
        }
    };

    static GL_State sm_current;
    static math::float4x4 const IDENTITY;

    bool m_cullEnabled;
    GLenum m_cullFace;
    bool m_depthTest;
    bool m_depthMask;
    GLenum m_depthFunc;
    bool m_blend;
#if ORVANE_GLES == 2
    GLenum m_blendEquation;
#endif
    GLenum m_blendSrc;
    GLenum m_blendDst;
    GLuint m_program;
    /** The enable state of each known capability; GL_TEXTURE_2D + unit is the key of each unit. */
    GL_Caps m_caps;
    math::float4x4 m_matrix[MATRICES];
    /** As given to GL: left, bottom-up y, left + width, y + height. */
    Rect m_viewport;
    Rect m_scissor;
#if ORVANE_GLES == 1
    GLenum m_clientActiveTexture;
#endif
    GLenum m_activeTexture;
    GLuint m_bindedTexture[TEXTURE_UNITS];
    GLenum m_frontFace;
#if ORVANE_GLES == 1
    bool m_vertexArray;
    bool m_normalArray;
    bool m_colorArray;
    GLenum m_matrixMode;
    /** The mode the next loadMatrixf is meant for; callers write it directly. */
    GLenum m_pendingMatrixMode;
    bool m_pointSizeArray;
    bool m_texCoordArray[TEXTURE_UNITS];
#endif
    GLuint m_arrayBuffer;
    GLuint m_elementArrayBuffer;
#if ORVANE_GLES == 2
    /** One bit per generic vertex attribute array that is enabled. */
    std::uint32_t m_vertexAttribArrays;
    /** What each attribute array was last pointed at (a null type: not known). */
    ArrayPointer m_vertexAttribPointers[VERTEX_ATTRIBS];
    /** The current value of each attribute, read where its array is disabled (a bit in m_vertexAttribValueKnown when set). */
    float m_vertexAttribValues[VERTEX_ATTRIBS][4];
    std::uint32_t m_vertexAttribValueKnown;
#else
    /** What each client array was last pointed at (a null type: not known), in CLIENT_ARRAYS order. */
    ArrayPointer m_clientArrayPointers[CLIENT_ARRAYS];
#endif
    float m_clearColor[4];
    float m_lineWidth;

    /** The defaults: culling of back faces, depth test LESS with writes, no blending (ONE, ZERO). */
    GL_State();

    /**
     * Applies this record's culling, depth and blending (and in OpenGL ES 2.0 program and blend
     * equation) through the cache; force makes every mode call reach GL, except the enables.
     */
    void begin(bool force) const;

    /** GL_TEXTURE_2D stands for the active unit's own key. The key must be known (fatal assertion). */
    static void enable(GLenum cap);
    static void disable(GLenum cap);
    /** GL_TEXTURE0 plus a unit below 8 (fatal assertion). */
    static void activeTexture(GLenum texture);
    /** Binds name to GL_TEXTURE_2D of the active unit. */
    static void bindTexture(GLenum target, GLuint name);
    /** GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER. */
    static void bindBuffer(GLenum target, GLuint name);
    static void blendFunc(GLenum src, GLenum dst);
    static void depthFunc(GLenum func);
    static void depthMask(bool enabled);
    static void cullFace(GLenum mode);
    static void frontFace(GLenum mode);
    static void clearColor(float r, float g, float b, float a);
    static void lineWidth(float width);
    /** x and y bottom-up, as GL takes them. */
    static void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    static void scissor(GLint x, GLint y, GLsizei width, GLsizei height);
#if ORVANE_GLES == 2
    static void useProgram(GLuint program);
    static void blendEquation(GLenum mode);
    /** Enables exactly the generic vertex attribute arrays of the mask (bit n for location n). */
    static void enableVertexAttribArrays(std::uint32_t locations);
    /** glVertexAttribPointer, unless the array already reads there with the bound array buffer. */
    static void vertexAttribPointer(GLuint location, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                    void const* pointer);
    /** glVertexAttrib4f, unless the attribute already holds the value. */
    static void vertexAttrib4f(GLuint location, float x, float y, float z, float w);
    /**
     * Sets a pass's render state from an effect file's key and value; defined with the effect
     * reader.
     */
    void parse(std::string const& key, std::string const& value);
#endif
#if ORVANE_GLES == 1
    /** GL_TEXTURE_COORD_ARRAY is the flag of the current client unit. */
    static void enableClientState(GLenum array);
    static void disableClientState(GLenum array);
    /** GL_TEXTURE0 plus a unit below 8 (fatal assertion). */
    static void clientActiveTexture(GLenum texture);
    /**
     * Enables exactly the client arrays of the mask: bit 0 vertex, 1 normal, 2 colour, 3 point
     * size, 4 + n the texture coordinates of client unit n.
     */
    static void enableClientArrays(std::uint32_t arrays);
    /**
     * glVertexPointer, glNormalPointer (size ignored), glColorPointer or glTexCoordPointer (of the
     * current client unit) for GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY or
     * GL_TEXTURE_COORD_ARRAY, unless the array already reads there with the bound array buffer.
     */
    static void arrayPointer(GLenum array, GLint size, GLenum type, GLsizei stride, void const* pointer);
    /** Gives GL the pending matrix mode when it differs from the last one given. */
    static void setMatrixMode();
    /**
     * Loads m (rows first, as the engine stores matrices) into the matrix of the pending mode
     * (for GL_TEXTURE, of the active unit), unless that matrix already holds it.
     */
    static void loadMatrixf(math::float4x4 const& m);
#endif

    /**
     * Forgets a buffer about to be deleted: GL unbinds a deleted buffer from every binding, and
     * a later buffer may be given its name.
     */
    static void forgetBuffer(GLuint name);

    /** Makes sm_current a default record; no GL call. */
    static void reset();
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
