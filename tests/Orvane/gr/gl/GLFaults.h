#ifndef TESTS_GR_GL_GLFAULTS_H
#define TESTS_GR_GL_GLFAULTS_H

// The executables that link GLFaults.cpp see a few GL entry points through it: each behaves as
// the driver's, and a call chosen beforehand afterwards leaves an error flag set, as a failing
// driver would. They are glDeleteBuffers, glBindFramebuffer and glBindRenderbuffer (the OES
// names in OpenGL ES 1.1, which come from eglGetProcAddress).

namespace gltest
{
/**
 * The call'th call of the function from now on (1: the next one) leaves GL_INVALID_ENUM
 * pending after doing its work. One fault is armed at a time.
 */
void failCall(char const* function, int call = 1);
/** Whether the armed fault has not happened yet. */
bool faultPending();
} // namespace gltest

#endif
