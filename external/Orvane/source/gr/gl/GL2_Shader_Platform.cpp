/*
 * Compiles and links GLSL into a GL program and then feeds it uniforms. Setup runs in order:
 * compile the two stages, hand over their names, link with createShaderProgram, then look uniforms
 * up by name. The setters take those locations, ignore -1 and, apart from setMatrixArray, skip the
 * uniform call when the value equals the one last sent. glUniform calls act on the program in use,
 * so this program must be bound before a setter runs. GL_State caches what GL has bound, and the
 * destructor keeps that cache in step.
 */
#include <gr/GraphicsException.h>
#include <gr/gl/GL2_Shader_Platform.h>
#include <gr/gl/GL_Error.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <algorithm>

namespace gr
{
namespace gles2
{
namespace
{

// Deletes a shader or program that has not been handed on, so failures leak no GL objects.
class GLObjectGuard
{
public:
    GLObjectGuard(GLuint name, void (*destroy)(GLuint)) : m_name(name), m_destroy(destroy) {}
    ~GLObjectGuard()
    {
        if (m_name)
            m_destroy(m_name);
    }
    // Hands the name to the caller and leaves 0 behind, which the destructor takes as nothing to
    // delete.
    GLuint release()
    {
        GLuint const name = m_name;
        m_name = 0;
        return name;
    }

    GLObjectGuard(GLObjectGuard const&) = delete;
    GLObjectGuard& operator=(GLObjectGuard const&) = delete;

private:
    GLuint m_name;
    void (*m_destroy)(GLuint);
};

void deleteShader(GLuint shader)
{
    glDeleteShader(shader);
}

void deleteProgram(GLuint program)
{
    glDeleteProgram(program);
}

// GL counts the terminating null in the log length and reports 0 when there is no log. One zero
// byte is allocated even then, so the result is an empty string.
std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return std::string(log.data());
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return std::string(log.data());
}

// The failure text is a format string: {0} takes the path and {1} the log. On success the caller
// must delete the returned shader or pass it on; on a throw the guard deletes it.
GLuint compile(GLenum type, std::vector<char> const& source, std::string const& path, char const* failure)
{
    ORV_ASSERT(!source.empty());
    GLuint const name = glCreateShader(type);
    checkGL("compileShader", "glCreateShader");
    GLObjectGuard shader(name, deleteShader);
    GLchar const* text = source.data();
    // The last element of source is taken for a terminator and left out: 6 elements give a length
    // of 5. The assert above matters here, since size() - 1 would wrap on an empty vector.
    GLint const length = static_cast<GLint>(source.size() - 1);
    glShaderSource(name, 1, &text, &length);
    checkGL("compileShader", "glShaderSource");
    glCompileShader(name);
    checkGL("compileShader", "glCompileShader");
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    checkGL("compileShader", "glGetShaderiv");
    // The log is read while the exception is being built, so the guard has not deleted the shader
    // yet.
    if (!compiled)
        lang::throwError(GraphicsException(lang::Format(failure, path, shaderLog(name))));
    return shader.release();
}
} // namespace

GL_Shader_Platform* GL_Shader_Platform::sm_currentPlatformShader = nullptr;

GL_Shader_Platform::GL_Shader_Platform() : m_vertexShader(0), m_pixelShader(0), m_program(0)
{
    // -1 is also what glGetAttribLocation returns for an attribute the program does not use, so
    // before linking they all read as absent.
    std::fill(m_attributes, m_attributes + VertexFormat::DT_SIZE, -1);
}

GL_Shader_Platform::~GL_Shader_Platform()
{
    if (sm_currentPlatformShader == this)
        sm_currentPlatformShader = nullptr;
    if (m_vertexShader)
        glDeleteShader(m_vertexShader);
    if (m_pixelShader)
        glDeleteShader(m_pixelShader);
    if (m_program)
    {
        // The cache must not name a program that is gone.
        if (GL_State::sm_current.m_program == m_program)
        {
            // GL defers the deletion of a program that is in use, so it is unbound first. A stale
            // cached name could also match a later program that GL gives the same number.
            glUseProgram(0);
            GL_State::sm_current.m_program = 0;
        }
        glDeleteProgram(m_program);
    }
    GLenum const error = glGetError();
    ORV_ASSERT(error == GL_NO_ERROR);
}

GLuint GL_Shader_Platform::compileVertexShader(std::vector<char> const& source, std::string const& path)
{
    return compile(GL_VERTEX_SHADER, source, path, "Failed to compile vertex shader: {0}\n\n{1}");
}

GLuint GL_Shader_Platform::compilePixelShader(std::vector<char> const& source, std::string const& path)
{
    return compile(GL_FRAGMENT_SHADER, source, path, "Failed to compile fragment shader: {0}\n\n{1}");
}

// Takes ownership, as the destructor deletes the shader. Setting a second one would lose the first
// name, which the assert forbids.
void GL_Shader_Platform::setVertexShader(GLuint shader)
{
    ORV_ASSERT(!m_vertexShader && "Resetting vertex shader not implemented!");
    m_vertexShader = shader;
}

void GL_Shader_Platform::setPixelShader(GLuint shader)
{
    ORV_ASSERT(!m_pixelShader && "Resetting pixel shader not implemented!");
    m_pixelShader = shader;
}

// m_program is set last, so a throw on the way leaves it 0 and the guard deletes the half-made
// program. The two shaders are attached but not stored; ownership passes through setVertexShader
// and setPixelShader.
void GL_Shader_Platform::createShaderProgram(GLuint vertexShader, GLuint pixelShader)
{
    ORV_ASSERT(!m_program);
    GLuint const name = glCreateProgram();
    checkGL("createShaderProgram", "glCreateProgram");
    GLObjectGuard program(name, deleteProgram);
    glAttachShader(name, pixelShader);
    checkGL("createShaderProgram", "glAttachShader");
    glAttachShader(name, vertexShader);
    checkGL("createShaderProgram", "glAttachShader");
    glLinkProgram(name);
    checkGL("createShaderProgram", "glLinkProgram");
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    checkGL("createShaderProgram", "glGetProgramiv");
    if (!linked)
        lang::throwError(GraphicsException(lang::Format("Failed to link shader!\n\n{0}", programLog(name))));

    // Validation depends on state at draw time; the answer here is of no use.
    glValidateProgram(name);
    GLint validated = GL_FALSE;
    glGetProgramiv(name, GL_VALIDATE_STATUS, &validated);
    checkGL("createShaderProgram", "glValidateProgram");

    // The shader source must spell its attributes exactly as VertexFormat::toString does, or the
    // entry becomes -1.
    for (int type = 0; type < VertexFormat::DT_SIZE; ++type)
        m_attributes[type] = glGetAttribLocation(name, VertexFormat::toString(static_cast<VertexFormat::DataType>(type)));
    checkGL("createShaderProgram", "glGetAttribLocation");

    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(name, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    checkGL("createShaderProgram", "glGetProgramiv");
    std::vector<GLchar> buffer(static_cast<std::size_t>(std::max(longest, 1)) + 1, '\0');
    m_uniforms.clear();
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(name, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size, &type,
                           buffer.data());
        checkGL("createShaderProgram", "glGetActiveUniform");
        ORV_ASSERT(length);
        std::string uniform(buffer.data(), static_cast<std::size_t>(length));
        // GL reports an array under its first element, so "bones[0]" is stored as "bones" and
        // callers look it up without the index.
        std::string::size_type const bracket = uniform.find('[');
        if (bracket != std::string::npos)
            uniform.erase(bracket);
        // The loop index numbers the active uniforms and is not a location, so the location is
        // asked for by name.
        GLint const location = glGetUniformLocation(name, uniform.c_str());
        checkGL("createShaderProgram", "glGetUniformLocation");
        m_uniforms.push_back(std::make_pair(static_cast<int>(location), uniform));
    }
    m_program = program.release();
}

// An unknown name gives -1, which the setters ignore, so callers can set a uniform that a shader
// does not have.
int GL_Shader_Platform::getUniformLocation(char const* name) const
{
    for (std::pair<int, std::string> const& uniform : m_uniforms)
        if (uniform.second == name)
            return uniform.first;
    return -1;
}

void GL_Shader_Platform::setFloat(int location, float value)
{
    if (location == -1)
        return;
    float& cached = m_floats[location];
    if (cached == value)
        return;
    glUniform1f(location, value);
    checkGL("setFloat", "glUniform1f");
    // Stored only after the check, so if that throws, the next call sends the value again.
    cached = value;
}

void GL_Shader_Platform::setVector(int location, math::float4 const& value)
{
    if (location == -1)
        return;
    math::float4& cached = m_vectors[location];
    if (cached == value)
        return;
    glUniform4f(location, value.x, value.y, value.z, value.w);
    checkGL("setVector", "glUniform4f");
    cached = value;
}

void GL_Shader_Platform::setMatrix(int location, math::float4x4 const& value)
{
    if (location == -1)
        return;
    math::float4x4& cached = m_matrices[location];
    if (cached == value)
        return;
    // GLES 2 reads matrices by column and accepts only GL_FALSE for its transpose argument, so the
    // transposing is done here. The cache keeps the untransposed value, since that is what callers
    // pass in.
    math::float4x4 const columns = value.transpose();
    glUniformMatrix4fv(location, 1, GL_FALSE, &columns.m[0][0]);
    checkGL("setMatrix", "glUniformMatrix4fv");
    cached = value;
}

void GL_Shader_Platform::setMatrixArray(int location, math::float4x4 const* values, int count)
{
    if (location == -1 || count <= 0)
        return;
    glUniformMatrix4fv(location, count, GL_FALSE, &values[0].m[0][0]);
    checkGL("setMatrixArray", "glUniformMatrix4fv");
}

// The texture is bound on each call, because other draws may have changed the unit; only the
// sampler's unit number is cached per location. A null texture binds 0.
void GL_Shader_Platform::setTexture(int location, GL_Texture* texture, int unit)
{
    if (location == -1)
        return;
    GL_State::activeTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GL_State::bindTexture(GL_TEXTURE_2D, texture ? texture->textureId() : 0);
    unsigned& cached = m_samplers[location];
    if (cached == static_cast<unsigned>(unit))
        return;
    glUniform1i(location, unit);
    checkGL("setTexture", "glUniform1i");
    cached = static_cast<unsigned>(unit);
}
} // namespace gles2
} // namespace gr
