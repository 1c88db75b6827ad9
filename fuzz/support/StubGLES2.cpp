/*
 * Answers GL shader and program calls from two in-memory maps. Calls look their name up through
 * shader() or program(), which record an error and give null for an unknown name, so the caller
 * then leaves its outputs untouched. Compiling and linking only store a flag that the status and
 * log queries read later. A source must therefore be set before its compile, and shaders compiled
 * and attached before the link. The maps, the name counter and the pending error last for the
 * whole process.
 */
#include "StubGLES2.h"
#include <GLES2/gl2.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Shader
{
    GLenum type = 0;
    std::string source;
    bool compiled = false;
};

struct Program
{
    std::vector<GLuint> shaders;
    bool linked = false;
};

std::map<GLuint, Shader> g_shaders;
std::map<GLuint, Program> g_programs;
// Both maps draw from this counter, so a shader and a program don't share a name. It starts at 1
// because 0 stands for no object.
GLuint g_nextName = 1;
GLenum g_error = GL_NO_ERROR;

char const COMPILE_LOG[] = "#error in the source";

void raise(GLenum error)
{
    // The first error stays until glGetError takes it: GL_INVALID_ENUM followed by
    // GL_INVALID_VALUE reads as GL_INVALID_ENUM.
    if (g_error == GL_NO_ERROR)
        g_error = error;
}

Shader* shader(GLuint name)
{
    auto found = g_shaders.find(name);
    if (found != g_shaders.end())
        return &found->second;
    raise(GL_INVALID_VALUE);
    return nullptr;
}

Program* program(GLuint name)
{
    auto found = g_programs.find(name);
    if (found != g_programs.end())
        return &found->second;
    raise(GL_INVALID_VALUE);
    return nullptr;
}

void copyLog(char const* log, GLsizei bufSize, GLsizei* length, GLchar* out)
{
    // One byte is kept for the terminator, and the reported length leaves it out. With the 20
    // characters of COMPILE_LOG, a bufSize of 8 copies 7 and ends the text at out[7]; a bufSize of
    // 0 writes no text.
    GLsizei const n = bufSize > 0 ? std::min<GLsizei>(bufSize - 1, static_cast<GLsizei>(std::strlen(log))) : 0;
    if (bufSize > 0)
    {
        std::memcpy(out, log, static_cast<std::size_t>(n));
        out[n] = 0;
    }
    if (length)
        *length = n;
}
} // namespace

int fuzz::stubgl::liveObjects()
{
    return static_cast<int>(g_shaders.size() + g_programs.size());
}

extern "C" {
GL_APICALL GLenum GL_APIENTRY glGetError()
{
    GLenum const error = g_error;
    g_error = GL_NO_ERROR;
    return error;
}

GL_APICALL GLuint GL_APIENTRY glCreateShader(GLenum type)
{
    if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER)
    {
        raise(GL_INVALID_ENUM);
        return 0;
    }
    GLuint const name = g_nextName++;
    g_shaders[name].type = type;
    return name;
}

GL_APICALL void GL_APIENTRY glShaderSource(GLuint name, GLsizei count, GLchar const* const* strings,
                                           GLint const* lengths)
{
    Shader* s = shader(name);
    if (!s)
        return;
    s->source.clear();
    // Without lengths, or with a negative one, the string runs to its terminator; otherwise it
    // need not have one.
    for (GLsizei i = 0; i < count; ++i)
        s->source.append(strings[i], lengths && lengths[i] >= 0 ? static_cast<std::size_t>(lengths[i])
                                                                : std::strlen(strings[i]));
}

GL_APICALL void GL_APIENTRY glCompileShader(GLuint name)
{
    if (Shader* s = shader(name))
        s->compiled = s->source.find("#error") == std::string::npos;
}

GL_APICALL void GL_APIENTRY glGetShaderiv(GLuint name, GLenum pname, GLint* params)
{
    Shader const* s = shader(name);
    if (!s)
        return;
    // The log length counts the terminator, so an uncompiled shader reports 21, just the buffer
    // that holds its whole log.
    if (pname == GL_COMPILE_STATUS)
        *params = s->compiled ? GL_TRUE : GL_FALSE;
    else if (pname == GL_INFO_LOG_LENGTH)
        *params = s->compiled ? 0 : static_cast<GLint>(sizeof(COMPILE_LOG));
    else if (pname == GL_SHADER_TYPE)
        *params = static_cast<GLint>(s->type);
    else
        raise(GL_INVALID_ENUM);
}

GL_APICALL void GL_APIENTRY glGetShaderInfoLog(GLuint name, GLsizei bufSize, GLsizei* length, GLchar* log)
{
    if (Shader const* s = shader(name))
        copyLog(s->compiled ? "" : COMPILE_LOG, bufSize, length, log);
}

GL_APICALL void GL_APIENTRY glDeleteShader(GLuint name)
{
    // Zero is tested first because looking it up would raise an error, while GL ignores deleting
    // it.
    if (name != 0 && shader(name))
        g_shaders.erase(name);
}

GL_APICALL GLuint GL_APIENTRY glCreateProgram()
{
    GLuint const name = g_nextName++;
    g_programs[name];
    return name;
}

GL_APICALL void GL_APIENTRY glAttachShader(GLuint name, GLuint shaderName)
{
    Program* p = program(name);
    if (p && shader(shaderName))
        p->shaders.push_back(shaderName);
}

GL_APICALL void GL_APIENTRY glLinkProgram(GLuint name)
{
    Program* p = program(name);
    if (!p)
        return;
    int vertex = 0;
    int fragment = 0;
    for (GLuint s : p->shaders)
    {
        // Searched directly rather than through shader(), so an attached shader deleted since is
        // skipped without raising an error.
        auto found = g_shaders.find(s);
        if (found == g_shaders.end() || !found->second.compiled)
            continue;
        vertex += found->second.type == GL_VERTEX_SHADER;
        fragment += found->second.type == GL_FRAGMENT_SHADER;
    }
    // Two vertex shaders and one fragment shader count 2 and 1, which does not link. Each link
    // overwrites the earlier result.
    p->linked = vertex == 1 && fragment == 1;
}

GL_APICALL void GL_APIENTRY glValidateProgram(GLuint name)
{
    // Looked up only for the error an unknown name raises.
    program(name);
}

GL_APICALL void GL_APIENTRY glGetProgramiv(GLuint name, GLenum pname, GLint* params)
{
    Program const* p = program(name);
    if (!p)
        return;
    switch (pname)
    {
    case GL_LINK_STATUS:
    case GL_VALIDATE_STATUS:
        *params = p->linked ? GL_TRUE : GL_FALSE;
        break;
    case GL_INFO_LOG_LENGTH:
    case GL_ACTIVE_UNIFORMS:
    case GL_ACTIVE_UNIFORM_MAX_LENGTH:
    case GL_ACTIVE_ATTRIBUTES:
        *params = 0;
        break;
    default:
        raise(GL_INVALID_ENUM);
    }
}

GL_APICALL void GL_APIENTRY glGetProgramInfoLog(GLuint name, GLsizei bufSize, GLsizei* length, GLchar* log)
{
    if (program(name))
        copyLog("", bufSize, length, log);
}

GL_APICALL void GL_APIENTRY glDeleteProgram(GLuint name)
{
    if (name != 0 && program(name))
        g_programs.erase(name);
}

GL_APICALL void GL_APIENTRY glUseProgram(GLuint name)
{
    // Zero means no program in GL, so it raises nothing.
    if (name != 0)
        program(name);
}

GL_APICALL GLint GL_APIENTRY glGetAttribLocation(GLuint name, GLchar const*)
{
    program(name);
    return -1;
}

GL_APICALL GLint GL_APIENTRY glGetUniformLocation(GLuint name, GLchar const*)
{
    program(name);
    // GL's answer for a name that is not an active uniform.
    return -1;
}

GL_APICALL void GL_APIENTRY glGetActiveUniform(GLuint name, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*)
{
    // No program of the stub has uniforms.
    if (program(name))
        raise(GL_INVALID_VALUE);
}
}
