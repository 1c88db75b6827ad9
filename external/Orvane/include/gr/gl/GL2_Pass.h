#ifndef GR_GL_GL2_PASS_H
#define GR_GL_GL2_PASS_H

#include <gr/gl/GL2_Shader_Platform.h>
#include <gr/gl/GL_State.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace gr
{
namespace gles2
{
/**
 * One pass of an effect technique: its render state (with the program object once linked) and
 * its GLSL program, which clones of the pass share.
 */
class GL_Pass : public lang::Object
{
public:
    /** Default render state and a new, empty program. */
    explicit GL_Pass(std::string const& name);

    GL_State& getState() { return m_state; }
    GL_State const& getState() const { return m_state; }
    std::string const& name() const { return m_name; }
    GL_Shader_Platform* getProgram() const { return m_program; }

    /** A render-state key and value of an effect file (GL_State::parse). */
    void addProperty(std::string const& key, std::string const& value);

    /** Makes the program current for the primitives, then applies the state and uses the program. */
    void begin();
    void end();

    /** A copy of the state and name that shares the program. */
    GL_Pass* clone() const;

private:
    GL_State m_state;
    std::string m_name;
    lang::Ptr<GL_Shader_Platform> m_program;

    GL_Pass(GL_Pass const& other) = default;
    GL_Pass& operator=(GL_Pass const&) = delete;
};
} // namespace gles2
} // namespace gr

#endif
