/*
 * Keeps vertex and index data in client memory and draws it with OpenGL ES, from buffer objects,
 * from a stream buffer or straight from that memory. allocate records one array description per
 * vertex data type, and unlock uploads written data to the buffers or marks streamed data as
 * stale. render then sorts the triangles if the shader asks for it, points GL at the arrays and
 * issues the draw. Binds and array settings go through GL_State, which caches them, so they must
 * not be changed behind its back. Primitives drawn unbuffered under OpenGL ES 2.0 are uploaded
 * during render instead of unlock.
 */
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Error.h>
#include <gr/gl/GL_Primitive.h>
#include <gr/gl/GL_State.h>
#if ORVANE_GLES == 2
#include <gr/gl/GL2_Shader_Platform.h>
#endif
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <cstdint>
#include <cstring>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
GLenum glMode(Primitive::PrimType type)
{
    switch (type)
    {
    case Primitive::PRIM_POINTS: return GL_POINTS;
    case Primitive::PRIM_LINES: return GL_LINES;
    case Primitive::PRIM_LINE_STRIP: return GL_LINE_STRIP;
    case Primitive::PRIM_TRIANGLES: return GL_TRIANGLES;
    case Primitive::PRIM_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
    case Primitive::PRIM_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    }
    // Should execution get past the assertion, an unknown type is drawn as points.
    ORV_ASSERT(!"Unknown primitive type");
    return GL_POINTS;
}

// Triangles that count elements make in the type's mode.
int triangles(Primitive::PrimType type, int count)
{
    // Twelve elements make 4 triangles as a list but 10 as a strip or fan. Fewer than three in a
    // strip or fan give 0 instead of a negative count, and points and lines have no triangles.
    switch (type)
    {
    case Primitive::PRIM_TRIANGLES: return count / 3;
    case Primitive::PRIM_TRIANGLE_STRIP:
    case Primitive::PRIM_TRIANGLE_FAN: return count > 2 ? count - 2 : 0;
    default: return 0;
    }
}

GLuint genBuffer(char const* operation)
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    checkGL(operation, "glGenBuffers");
    // A name of zero without a GL error is still a failure, as zero stands for no buffer. It is
    // reported as out of memory, since GL supplied no code.
    if (name == 0)
        throwGLError(operation, "glGenBuffers", GL_OUT_OF_MEMORY);
    return name;
}

// GL unbinds a deleted buffer; the cache must forget it too, or a later buffer given the same
// name would never be bound. Returns whether there was a buffer to delete.
bool deleteBuffer(GLuint& name)
{
    if (name == 0)
        return false;
    GL_State::forgetBuffer(name);
    // The caller's variable is cleared before the GL call, so a second deleteBuffer on it does
    // nothing. Errors are left for the caller to check.
    GLuint const deleted = name;
    name = 0;
    glDeleteBuffers(1, &deleted);
    return true;
}

// While a buffer is bound, GL reads its pointer arguments as byte offsets into that buffer; this
// makes such a pointer.
void const* offset(std::size_t bytes)
{
    return reinterpret_cast<void const*>(bytes);
}
} // namespace

// Shared by all primitives and set again by each constructor.
bool GL_Primitive::s_hasVBOsupport = false;

GL_Primitive::GL_Primitive(GL_Context* context, PrimType type, VertexFormat const& vf, int vertices, int indices,
                           int usage)
    : m_context(context), m_ibuffer(INVALID_BUFFER), m_arrays(), m_arrayCount(0), m_streamBuffer(INVALID_BUFFER),
      m_streamed(0), m_type(type), m_lockType(LOCK_NONE), m_usage(usage)
{
    // Done before anything else in the body, so that no later step can take an uninitialised value
    // for a buffer name.
    for (GLuint& name : m_vbuffers)
        name = INVALID_BUFFER;
#if ORVANE_GLES == 2
    // Buffer objects are core in OpenGL ES 2.0, whose drivers do not list them as an extension.
    s_hasVBOsupport = true;
#else
    s_hasVBOsupport = context->isExtensionSupported("GL_ARB_vertex_buffer_object") ||
                      context->isExtensionSupported("GL_OES_vertex_buffer_object");
#endif
    // Without buffer objects the requested usage is overridden.
    if (!s_hasVBOsupport)
        m_usage = 4;
    // The alignment is set on a copy, so the primitive's layout can differ from the format the
    // caller passed in.
    VertexFormat aligned = vf;
    aligned.setAlignEach(4);
    setFormat(aligned, vertices, indices);
}

GL_Primitive::~GL_Primitive()
{
    // The base destructor frees the block, but can no longer reach this class's buffers.
    try
    {
        // deleteBuffers can throw through checkGL, and an exception must not leave a destructor.
        deleteBuffers();
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("Freeing a primitive's buffers failed: %s\n", e.getMessage().format().c_str());
    }
}

void GL_Primitive::allocate(VertexFormat const& vf, int vertices, int indices)
{
    // The base class must allocate first, because getVertexDataPtr below takes its addresses from
    // that block. The array table keeps those addresses, so it has to be rebuilt whenever the
    // block is replaced.
    DIPrimitive::allocate(vf, vertices, indices);
    // Whatever was streamed belonged to the previous block.
    m_streamed = 0;
    m_arrayCount = 0;
    for (int i = 0; i < VertexFormat::DT_SIZE; ++i)
    {
        VertexFormat::DataType const dt = static_cast<VertexFormat::DataType>(i);
        if (!vf.hasData(dt))
            continue;
        Array& a = m_arrays[m_arrayCount++];
        unsigned char* data = nullptr;
        int stride = 0;
        getVertexDataPtr(dt, &data, &stride);
        GLenum const type = getGLDataType(dt);
        // Byte components are normalized, so an unsigned 255 reaches the shader as 1.0. Shorts and
        // floats keep their values. The final 0 is the stream offset, which stream() fills in.
        a = Array{dt, VertexFormat::getDataDim(vf.getDataFormat(dt)), type,
                  type == GL_BYTE || type == GL_UNSIGNED_BYTE ? GLboolean(GL_TRUE) : GLboolean(GL_FALSE), stride, data, 0};
    }
    if (!buffered())
        return;
    try
    {
        // A primitive without indices gets no index buffer, which unlock relies on when it decides
        // what to upload.
        if (indices > 0)
            m_ibuffer = genBuffer("allocate");
        for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
            if (vf.hasData(static_cast<VertexFormat::DataType>(dt)))
                m_vbuffers[dt] = genBuffer("allocate");
    }
    catch (...)
    {
        // A failure part of the way through releases the buffers already made and the block, then
        // passes the original error on.
        deallocate();
        throw;
    }
}

void GL_Primitive::deallocate()
{
    // The block goes first, so it is freed even if the buffer check in deleteBuffers throws.
    DIPrimitive::deallocate();
    deleteBuffers();
}

void GL_Primitive::deleteBuffers()
{
    // Every buffer goes, and one check after them reports a failure of any.
    m_streamed = 0;
    bool deleted = deleteBuffer(m_streamBuffer);
    deleted = deleteBuffer(m_ibuffer) || deleted;
    for (GLuint& name : m_vbuffers)
        deleted = deleteBuffer(name) || deleted;
    if (deleted)
        checkGL("deallocate", "glDeleteBuffers");
}

// Nothing is mapped or copied here. The type is remembered so that unlock knows whether data was
// written.
void GL_Primitive::lock(LockType type)
{
    m_lockType = type;
}

void GL_Primitive::unlock()
{
    int const type = m_lockType;
    // Reset before any return or throw below, so the primitive never stays locked after a failed
    // upload.
    m_lockType = LOCK_NONE;
    // A lock for reading alone leaves the buffers as they are.
    if (!(type & LOCK_WRITE))
        return;
    if (!buffered())
    {
        // Streamed at the next render, when the range to draw is known.
        m_streamed = 0;
        return;
    }
    int const n = vertices();
    // The index upload is skipped when the lock type carries this bit or when the primitive has no
    // index buffer.
    if (!(type & 4) && m_ibuffer != INVALID_BUFFER)
    {
        unsigned short* data = nullptr;
        int stride = 0;
        getIndexDataPtr(&data, &stride);
        GL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibuffer);
        // All indices are uploaded, whatever part was changed: 36 indices with a stride of 2 make
        // 72 bytes.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices()) * stride, data, GL_STATIC_DRAW);
        checkGL("unlock", "glBufferData");
        // Unbound again because, with an index buffer bound, GL would take a client-memory index
        // pointer for an offset.
        GL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    for (int i = 0; i < VertexFormat::DT_SIZE; ++i)
    {
        VertexFormat::DataType const dt = static_cast<VertexFormat::DataType>(i);
        // allocate made buffers just for the data types in the format, so the others are passed
        // over.
        if (m_vbuffers[dt] == INVALID_BUFFER)
            continue;
        unsigned char* data = nullptr;
        int stride = 0;
        getVertexDataPtr(dt, &data, &stride);
        GL_State::bindBuffer(GL_ARRAY_BUFFER, m_vbuffers[dt]);
        // Each data type has its own buffer, refilled with all n vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stride) * n, data, GL_STATIC_DRAW);
        checkGL("unlock", "glBufferData");
        GL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

GLenum GL_Primitive::getGLDataType(VertexFormat::DataType dt) const
{
    VertexFormat::DataFormat const df = vertexFormat().getDataFormat(dt);
    int const dim = VertexFormat::getDataDim(df);
    // Size of one component: three components in 12 bytes give 4, hence GL_FLOAT, and four in 4
    // bytes give 1. A format without components gives 0 and fails the assertion.
    int const bytes = dim > 0 ? VertexFormat::getDataSize(df) / dim : 0;
    ORV_ASSERT(bytes >= 1 && bytes <= 4 && bytes != 3);
    switch (bytes)
    {
    // Colours run from 0 to 255 and are unsigned; other byte data, such as normals, is signed.
    case 1: return dt == VertexFormat::DT_DIFFUSE ? GL_UNSIGNED_BYTE : GL_BYTE;
    case 2: return GL_SHORT;
    default: return GL_FLOAT;
    }
}

#if ORVANE_GLES == 1
// Returns 0 for data the fixed-function pipeline has no array for, and pointArrays then skips it.
// All texture layers share one array name, so the caller has to select the layer's unit itself.
GLenum GL_Primitive::dataTypeToClientState(VertexFormat::DataType dt)
{
    switch (dt)
    {
    case VertexFormat::DT_POSITION: return GL_VERTEX_ARRAY;
    case VertexFormat::DT_NORMAL: return GL_NORMAL_ARRAY;
    case VertexFormat::DT_DIFFUSE: return GL_COLOR_ARRAY;
    case VertexFormat::DT_TEX0:
    case VertexFormat::DT_TEX1:
    case VertexFormat::DT_TEX2:
    case VertexFormat::DT_TEX3: return GL_TEXTURE_COORD_ARRAY;
    default: return 0;
    }
}
#endif

// Reorders the index list in client memory, using the camera, world matrix, bones and scratch
// buffer held by the context. m_shader must be set, which render asserts before calling this.
void GL_Primitive::sortTriangles()
{
    // Only an index list can be reordered; an unindexed list is drawn as it is.
    if (m_shader->sort() == Shader::SORT_NONE || m_type != PRIM_TRIANGLES || indices() <= 2)
        return;
    // The write flag makes the unlock below hand the result on: buffered data is uploaded again
    // and streamed data is marked stale.
    lock(static_cast<LockType>(LOCK_READ | LOCK_WRITE));
    std::vector<math::float4x4> const& bones = m_context->sortBoneMatrices();
    // An empty vector's data() need not be null, so null is passed explicitly when there are no
    // bones.
    math::float4x4 const* const boneData = bones.empty() ? nullptr : bones.data();
    int const boneCount = static_cast<int>(bones.size());
    math::float3 const eye = m_context->sortCameraPosition().xyz();
    switch (m_shader->sort())
    {
    case Shader::SORT_BACK_TO_FRONT:
        sortBackToFront(eye, m_context->sortWorldMatrix(), boneData, boneCount, m_context->sortBuffer());
        break;
    case Shader::SORT_FRONT_TO_BACK:
        sortFrontToBack(eye, m_context->sortWorldMatrix(), boneData, boneCount, m_context->sortBuffer());
        break;
    // These two orders are given neither the camera nor the world matrix.
    case Shader::SORT_INSIDE_OUT: sortInsideOut(m_context->sortBuffer()); break;
    case Shader::SORT_OUTSIDE_IN: sortOutsideIn(m_context->sortBuffer()); break;
    default: break;
    }
    unlock();
}

bool GL_Primitive::streamed() const
{
#if ORVANE_GLES == 2
    return !buffered();
#else
    return false;
#endif
}

// Uploads the vertices a draw needs unless an earlier upload still covers them. m_streamed holds
// how many vertices are in the buffer, and unlock sets it to 0 after a write.
void GL_Primitive::stream()
{
#if ORVANE_GLES == 2
    // What a draw may read: every vertex an index may name, or those up to the range's end.
    int const needed = indices() > 0 ? vertices() : vertexRangeEnd();
    // After an upload of 100 vertices, a range ending at 60 reuses it, while one ending at 120
    // uploads all 120 again.
    if (needed <= m_streamed)
        return;
    std::size_t total = 0;
    for (int i = 0; i < m_arrayCount; ++i)
    {
        // With strides of 12 and 4 and 100 vertices needed, the arrays start at 0 and 1200 and the
        // upload is 1600 bytes.
        m_arrays[i].streamOffset = total;
        total += static_cast<std::size_t>(m_arrays[i].stride) * static_cast<std::size_t>(needed);
    }
    // The arrays of the vertices to draw, one after the other, in one upload.
    m_staging.resize(total);
    for (int i = 0; i < m_arrayCount; ++i)
        std::memcpy(m_staging.data() + m_arrays[i].streamOffset, m_arrays[i].data,
                    static_cast<std::size_t>(m_arrays[i].stride) * static_cast<std::size_t>(needed));
    if (m_streamBuffer == INVALID_BUFFER)
        m_streamBuffer = genBuffer("render");
    GL_State::bindBuffer(GL_ARRAY_BUFFER, m_streamBuffer);
    // New storage for each upload, so that GL never waits for a draw still reading the last one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), m_staging.data(), GL_STREAM_DRAW);
    checkGL("render", "glBufferData");
    // Set after the check, so a failed upload is tried again at the next render.
    m_streamed = needed;
#endif
}

// Sets the array pointers for the primitive's data and enables exactly the arrays it uses. The
// bits of wanted collect those arrays, and GL_State turns off the ones not in it.
void GL_Primitive::pointArrays()
{
    // Unbuffered arrays in client memory need buffer 0 bound, or GL would read their addresses as
    // offsets into the last buffer.
    if (streamed())
        stream();
    else if (!buffered())
        GL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
    std::uint32_t wanted = 0;
#if ORVANE_GLES == 2
    GL_Shader_Platform const* const program = GL_Shader_Platform::sm_currentPlatformShader;
    // Attribute locations come from the program of the pass being drawn.
    ORV_ASSERT(program);
    // A program that reads a colour the primitive lacks sees white, as the fixed-function
    // pipeline's current colour leaves vertices untinted; GL's own default is black.
    int const colorLocation = program->getAttributeLocation(VertexFormat::DT_DIFFUSE);
    // This constant takes effect because the attribute's array is left out of wanted and so ends
    // up disabled.
    if (colorLocation >= 0 && !vertexFormat().hasData(VertexFormat::DT_DIFFUSE))
        GL_State::vertexAttrib4f(static_cast<GLuint>(colorLocation), 1.f, 1.f, 1.f, 1.f);
#endif
    for (int i = 0; i < m_arrayCount; ++i)
    {
        Array const& a = m_arrays[i];
#if ORVANE_GLES == 1
        GLenum const array = dataTypeToClientState(a.dt);
        if (array == 0)
            continue;
#else
        int const location = program->getAttributeLocation(a.dt);
        // A negative location means that the program does not read this data, so its array stays
        // off.
        if (location < 0)
            continue;
#endif
        void const* pointer = a.data;
        if (streamed())
        {
            // GL records the bound buffer when the pointer is set, so the bind has to come before
            // the pointer call below.
            GL_State::bindBuffer(GL_ARRAY_BUFFER, m_streamBuffer);
            pointer = offset(a.streamOffset);
        }
        else if (buffered())
        {
            GL_State::bindBuffer(GL_ARRAY_BUFFER, m_vbuffers[a.dt]);
            pointer = offset(0);
        }
#if ORVANE_GLES == 1
        int bit = 0;
        switch (array)
        {
        case GL_VERTEX_ARRAY: bit = 0; break;
        case GL_NORMAL_ARRAY: bit = 1; break;
        case GL_COLOR_ARRAY: bit = 2; break;
        default:
            // Texture layers take the bits from 4 up, so DT_TEX2 sets bit 6 and selects
            // GL_TEXTURE2. This relies on the DT_TEX values being consecutive and on
            // enableClientArrays using the same bits.
            bit = 4 + (a.dt - VertexFormat::DT_TEX0);
            // A texture coordinate pointer applies to the active client unit, so the unit is
            // chosen before arrayPointer.
            GL_State::clientActiveTexture(GL_TEXTURE0 + (a.dt - VertexFormat::DT_TEX0));
            break;
        }
        GL_State::arrayPointer(array, a.dim, a.type, a.stride, pointer);
        wanted |= 1u << bit;
#else
        GL_State::vertexAttribPointer(static_cast<GLuint>(location), a.dim, a.type, a.normalized, a.stride, pointer);
        wanted |= 1u << location;
#endif
    }
    // Arrays another primitive left enabled are turned off here, before anything reads them.
#if ORVANE_GLES == 1
    GL_State::enableClientArrays(wanted);
#else
    GL_State::enableVertexAttribArrays(wanted);
#endif
}

void GL_Primitive::render()
{
    ORV_ASSERT(shader());
    GLenum const mode = glMode(m_type);
    // Sorting comes before pointArrays because its unlock can mark streamed vertices as stale, and
    // pointArrays is what uploads them again.
    sortTriangles();
    // The arrays stay enabled and pointed after the draw: the next draw of the same layout
    // then makes no array call at all.
    pointArrays();
    draw(mode);
}

// Expects pointArrays to have run. It issues one draw over the current vertex or index range and
// then updates the statistics.
void GL_Primitive::draw(GLenum mode)
{
#if ORVANE_GLES == 1
    for (int layer = 0; layer < vertexFormat().textureCoordinates(); ++layer)
    {
        // Loaded even when it is the identity, so that a scale or offset from an earlier primitive
        // does not stay on the unit.
        math::float4x4 matrix(1.f);
        if (!vertexTextureCoordinateScaleBiasIsIdentity())
        {
            math::float4 const& s = vertexTextureCoordinateScaleBias();
            // One scale serves both coordinates, while y and z are separate offsets for each.
            matrix.m[0][0] = s.x;
            matrix.m[1][1] = s.x;
            matrix.m[0][3] = s.y;
            matrix.m[1][3] = s.z;
        }
        GL_State::activeTexture(GL_TEXTURE0 + layer);
        // The unit and the matrix mode must both be set before loadMatrixf, so that the matrix
        // lands on this layer's texture stack.
        GL_State::sm_current.m_pendingMatrixMode = GL_TEXTURE;
        GL_State::loadMatrixf(matrix);
    }
#endif

    // The range's end is exclusive: a range from 4 to 10 holds 6 vertices.
    int const vertexCount = vertexRangeEnd() - vertexRangeBegin();
    int drawn = vertexCount;
    if (indices() > 0)
    {
        int const count = indexRangeEnd() - indexRangeBegin();
        void const* pointer = nullptr;
        if (buffered())
        {
            GL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibuffer);
            // The offset is in bytes and indices are 16 bits wide, so a range starting at index 6
            // begins at byte 12.
            pointer = offset(static_cast<std::size_t>(indexRangeBegin()) * sizeof(std::uint16_t));
        }
        else
        {
            // Indices of an unbuffered primitive are read from client memory even when its
            // vertices were streamed, so no index buffer may be bound.
            GL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            unsigned short* data = nullptr;
            int stride = 0;
            getIndexDataPtr(&data, &stride);
            // Counted in indices, not bytes, as data points to unsigned short.
            pointer = data + indexRangeBegin();
        }
        glDrawElements(mode, count, GL_UNSIGNED_SHORT, pointer);
        checkGL("render", "glDrawElements");
        drawn = count;
    }
    else
    {
        GL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // The arrays are pointed at vertex 0, so the start of the range is given to GL here. That
        // is why stream() uploads from the first vertex up to the range's end.
        glDrawArrays(mode, vertexRangeBegin(), vertexCount);
        checkGL("render", "glDrawArrays");
    }

    Context::Statistics& statistics = m_context->statistics();
    // Reached only if the draw passed checkGL. An indexed draw still counts its vertex range as
    // vertices but derives triangles from its indices: 36 in a list add 12.
    statistics.verticesDrawn += vertexCount;
    statistics.trianglesDrawn += triangles(m_type, drawn);
    statistics.drawCalls += 1;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
