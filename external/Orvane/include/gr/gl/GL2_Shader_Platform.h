#ifndef GR_GL_GL2_SHADER_PLATFORM_H
#define GR_GL_GL2_SHADER_PLATFORM_H

#include <gr/VertexFormat.h>
#include <gr/gl/GL_Api.h>
#include <lang/Object.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gr
{
namespace gles2
{
class GL_Texture;

/**
 * A linked GLSL program with its vertex and pixel shader, the attribute location of each vertex
 * data type (the GLSL inputs are named "DT_POSITION", "DT_TEX0", ...) and its active uniforms.
 * Uniform values are cached by location, so setting an unchanged value makes no GL call; the
 * caches assume GL's start of all zeros. Deleting the object deletes its GL objects.
 */
class GL_Shader_Platform : public lang::Object
{
public:
    /** The program between begin() and end(); the primitives take their attribute locations from it. */
    static GL_Shader_Platform* sm_currentPlatformShader;

    GL_Shader_Platform();
    ~GL_Shader_Platform() override;

    /**
     * Compiles source (ending with a zero byte, which is not passed) read from path.
     * @exception gr::GraphicsException "Failed to compile vertex shader: {0}\n\n{1}" (path, log)
     */
    static GLuint compileVertexShader(std::vector<char> const& source, std::string const& path);
    /** @exception gr::GraphicsException "Failed to compile fragment shader: {0}\n\n{1}" */
    static GLuint compilePixelShader(std::vector<char> const& source, std::string const& path);

    /** Takes ownership; each may be set once. */
    void setVertexShader(GLuint shader);
    void setPixelShader(GLuint shader);
    GLuint vertexShader() const { return m_vertexShader; }
    GLuint pixelShader() const { return m_pixelShader; }

    /**
     * Links the two shaders and reads the attribute locations and the uniform list.
     * @exception gr::GraphicsException "Failed to link shader!\n\n{0}" (the log)
     */
    void createShaderProgram(GLuint vertexShader, GLuint pixelShader);
    GLuint getProgramObject() const { return m_program; }

    void begin() { sm_currentPlatformShader = this; }
    void end() { sm_currentPlatformShader = nullptr; }

    /** -1 when the program has no input of that data type ("DT_POSITION", "DT_TEX0", ...). */
    int getAttributeLocation(VertexFormat::DataType dataType) const { return m_attributes[dataType]; }
    /** (location, name) of each active uniform; arrays by their bare name. */
    std::vector<std::pair<int, std::string>> const& uniforms() const { return m_uniforms; }
    /** The first uniform of that name, or -1. */
    int getUniformLocation(char const* name) const;

    /** The program must be in use. Location -1 does nothing. */
    void setFloat(int location, float value);
    void setVector(int location, math::float4 const& value);
    /** Uploaded transposed: GL reads columns, the engine keeps rows. */
    void setMatrix(int location, math::float4x4 const& value);
    /** count contiguous matrices, uploaded every time as they are (not transposed). */
    void setMatrixArray(int location, math::float4x4 const* values, int count);
    /** Binds the texture (0 for null) on the unit (below 8) and points the sampler at the unit. */
    void setTexture(int location, GL_Texture* texture, int unit);

    void setFloat(char const* name, float value) { setFloat(getUniformLocation(name), value); }
    void setVector(char const* name, math::float4 const& value) { setVector(getUniformLocation(name), value); }
    void setMatrix(char const* name, math::float4x4 const& value) { setMatrix(getUniformLocation(name), value); }
    void setMatrixArray(char const* name, math::float4x4 const* values, int count)
    {
        setMatrixArray(getUniformLocation(name), values, count);
    }
    void setTexture(char const* name, GL_Texture* texture, int unit)
    {
        setTexture(getUniformLocation(name), texture, unit);
    }

private:
    int m_attributes[VertexFormat::DT_SIZE];
    std::string m_name;
    GLuint m_vertexShader;
    GLuint m_pixelShader;
    GLuint m_program;
    std::vector<std::pair<int, std::string>> m_uniforms;
    std::map<int, float> m_floats;
    std::map<int, math::float4> m_vectors;
    std::map<int, math::float4x4> m_matrices;
    std::map<int, unsigned> m_samplers;

    GL_Shader_Platform(GL_Shader_Platform const&) = delete;
    GL_Shader_Platform& operator=(GL_Shader_Platform const&) = delete;
};
} // namespace gles2
} // namespace gr

#endif
