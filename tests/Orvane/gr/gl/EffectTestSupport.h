#ifndef TESTS_GR_GL_EFFECTTESTSUPPORT_H
#define TESTS_GR_GL_EFFECTTESTSUPPORT_H

// Effect files and GLSL programs exist in the OpenGL ES 2.0 build only.
#include "GLTestSupport.h"
#include <gr/gl/GL2_EffectParser.h>
#include <gr/gl/GL2_Pass.h>
#include <gr/gl/GL2_Shader.h>
#include <gr/gl/GL2_Shader_Platform.h>
#include <string>

namespace gltest
{
/** A vertex shader with a position and a texture coordinate, and a pixel shader of one texture. */
extern char const* const PLAIN_VERTEX_SHADER;
extern char const* const PLAIN_PIXEL_SHADER;

/** GL names of the kind that exist, counted over the first few thousand. */
int liveShaders();
int livePrograms();

/** An effect fixture: text files below the bundle root, and shaders read from them. */
class EffectTest : public GLTest
{
protected:
    void SetUp() override;

    void writeText(std::string const& name, std::string const& text);
    /** Writes "e.fx" and reads it (with "a.vsh" and "b.psh" holding the plain shaders). */
    lang::Ptr<GL_Shader> loadEffect(std::string const& text);
    lang::Ptr<GL_Shader> load(std::string const& path);
    /** What reading "e.fx" of that text throws as gr::GraphicsException. */
    std::string effectError(std::string const& text);

    static GL_Pass* firstPass(GL_Shader* shader);
};
} // namespace gltest

#endif
