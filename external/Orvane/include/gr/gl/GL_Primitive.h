#ifndef GR_GL_GL_PRIMITIVE_H
#define GR_GL_GL_PRIMITIVE_H

#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <gr/VertexFormat.h>
#include <gr/gl/GL_Api.h>
#include <lang/Ptr.h>
#include <cstddef>
#include <vector>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
class GL_Context;

/**
 * The context's primitive: the system-memory store of DIPrimitive (every attribute aligned to
 * 4 bytes), copied at each write unlock into GL buffer objects, one per data type and one for
 * the indices. Dynamic primitives (usage 4) keep no such buffers: in OpenGL ES 2.0 the vertices
 * to draw are streamed into one buffer when a write is first drawn, in OpenGL ES 1.1 they are
 * drawn from client memory, as is every primitive where the 1.1 extension string names no
 * vertex buffer objects.
 *
 * Drawing leaves its arrays enabled and pointed (through the state cache), so consecutive
 * draws of one layout re-point nothing; each draw turns off the arrays it does not use.
 */
class GL_Primitive : public DIPrimitive
{
public:
    enum
    {
        INVALID_BUFFER = 0
    };

    /**
     * Whether the last primitive made found vertex buffer objects: always in OpenGL ES 2.0, where
     * they are core; in 1.1 when the extension string names them.
     */
    static bool s_hasVBOsupport;

    /** @exception gr::GraphicsException when a buffer cannot be made. */
    GL_Primitive(GL_Context* context, PrimType type, VertexFormat const& vf, int vertices, int indices, int usage);
    ~GL_Primitive() override;

    /** Makes the system-memory block and, unless the usage is 4, the buffers. */
    void allocate(VertexFormat const& vf, int vertices, int indices) override;
    void deallocate() override;

    /** Remembers the lock type for unlock; the data stays readable and writable whatever it is. */
    void lock(LockType type) override;
    /**
     * After a write lock, uploads the index list (unless the lock type has bit 4 set) and every
     * vertex array into the buffers; nothing else for usage 4.
     */
    void unlock() override;

    void setShader(Shader* shader) override { m_shader = shader; }
    Shader* shader() const override { return m_shader; }
    PrimType type() const override { return m_type; }
    int usage() const { return m_usage; }
    /** The GL buffer of a data type, or of the indices; INVALID_BUFFER when there is none. */
    GLuint vertexBuffer(VertexFormat::DataType dt) const { return m_vbuffers[dt]; }
    GLuint indexBuffer() const { return m_ibuffer; }

    /**
     * Draws the vertex (or index) range in a pass of the shader, which must be set, sorting the
     * triangles of an indexed triangle list first when the shader asks for it. Adds the range
     * to the context's statistics.
     */
    void render() override;

    /** GL_UNSIGNED_BYTE for colours, GL_BYTE for other 1-byte components, GL_SHORT, GL_FLOAT. */
    GLenum getGLDataType(VertexFormat::DataType dt) const;
#if ORVANE_GLES == 1
    /** The client array of the type; 0 for types the fixed-function pipeline has no array for. */
    static GLenum dataTypeToClientState(VertexFormat::DataType dt);
#endif

    GL_Primitive(GL_Primitive const&) = delete;
    GL_Primitive& operator=(GL_Primitive const&) = delete;

private:
    GL_Context* m_context;
    lang::Ptr<Shader> m_shader;
    GLuint m_ibuffer;
    GLuint m_vbuffers[VertexFormat::DT_SIZE];
    /** A present data type as a draw points it, worked out once per allocation. */
    struct Array
    {
        VertexFormat::DataType dt;
        GLint dim;
        GLenum type;
        GLboolean normalized;
        GLsizei stride;
        unsigned char const* data;
        /** Its place in the streamed buffer. */
        std::size_t streamOffset;
    };
    Array m_arrays[VertexFormat::DT_SIZE];
    int m_arrayCount;
    /** A dynamic primitive's streamed vertices: the buffer and the number of vertices it holds. */
    GLuint m_streamBuffer;
    int m_streamed;
    std::vector<unsigned char> m_staging;
    PrimType m_type;
    int m_lockType;
    int m_usage;

    bool buffered() const { return m_usage != 4; }
    /** A dynamic primitive drawn from a streamed buffer (OpenGL ES 2.0). */
    bool streamed() const;
    void sortTriangles();
    void deleteBuffers();
    /** Uploads the vertices a draw may read unless the stream holds them since the last write. */
    void stream();
    /** Points the arrays of the primitive's data types and enables exactly those. */
    void pointArrays();
    /** The texture matrices (OpenGL ES 1.1), the draw call and the statistics. */
    void draw(GLenum mode);
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
