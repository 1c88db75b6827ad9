/*
 * Turns effect text into a loaded shader, or into the message of the exception that loading it
 * throws. SetUp writes the two plain shader files once the base fixture is ready, so effects can
 * refer to them. Loading and error checks go through the same e.fx, so each call replaces the text
 * of the one before.
 */
#include "EffectTestSupport.h"
#include <io/PathName.h>

namespace gltest
{
char const* const PLAIN_VERTEX_SHADER = "attribute vec4 DT_POSITION;\n"
                                        "attribute vec2 DT_TEX0;\n"
                                        "varying vec2 v_tex0;\n"
                                        "void main() { v_tex0 = DT_TEX0; gl_Position = DT_POSITION; }\n";

char const* const PLAIN_PIXEL_SHADER = "precision mediump float;\n"
                                       "uniform sampler2D BASEMAP;\n"
                                       "varying vec2 v_tex0;\n"
                                       "void main() { gl_FragColor = texture2D(BASEMAP, v_tex0); }\n";

int liveShaders()
{
    return liveNames(glIsShader);
}

int livePrograms()
{
    return liveNames(glIsProgram);
}

void EffectTest::SetUp()
{
    GLTest::SetUp();
    writeText("a.vsh", PLAIN_VERTEX_SHADER);
    writeText("b.psh", PLAIN_PIXEL_SHADER);
}

void EffectTest::writeText(std::string const& name, std::string const& text)
{
    writeBundleFile(name, Bytes(text.begin(), text.end()));
}

lang::Ptr<GL_Shader> EffectTest::loadEffect(std::string const& text)
{
    writeText("e.fx", text);
    return load("e.fx");
}

lang::Ptr<GL_Shader> EffectTest::load(std::string const& path)
{
    return new GL_Shader(m_context, io::PathName(path).basename(), path, 0);
}

std::string EffectTest::effectError(std::string const& text)
{
    writeText("e.fx", text);
    // The shader that load returns is dropped inside the lambda, so only the message of the
    // exception reaches the caller.
    return testsupport::thrownMessage<gr::GraphicsException>([&] { load("e.fx"); });
}

GL_Pass* EffectTest::firstPass(GL_Shader* shader)
{
    return shader->getTechnique(0)->getPass(0);
}
} // namespace gltest
