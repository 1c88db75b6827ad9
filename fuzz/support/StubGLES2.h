#ifndef FUZZ_SUPPORT_STUBGLES2_H
#define FUZZ_SUPPORT_STUBGLES2_H

namespace fuzz
{
/**
 * The shader and program calls of OpenGL ES 2.0, answered without a context: a shader
 * compiles unless its source holds "#error" (as a GLSL compiler refuses it), a program links
 * when it has one compiled shader of each kind, and it has no attributes or uniforms.
 * Linking this file into a program replaces those calls of the GL library.
 */
namespace stubgl
{
/** Shaders and programs made and not deleted. */
int liveObjects();
} // namespace stubgl
} // namespace fuzz

#endif
