/*
 * Turns the textual render state of an effect into GL constants held in a GL_State.
 * GL_State::parse picks the field by key and converts the value with parseBoolean or with
 * parseValue and a pair of tables. Nothing here calls GL; the fields are only filled in. Keys and
 * values must match exactly, case included, and an unknown one ends in a GraphicsException.
 */
#include <gr/GraphicsException.h>
#include <gr/gl/GL2_EffectParser.h>
#include <gr/gl/GL_State.h>
#include <lang/throwError.h>

namespace gr
{
namespace gles2
{
// Names and values are paired by index, so both arrays must change together and in the same order.
// Only the name array ends in nullptr; that is what stops the search in parseValue.
char const* CullFaceNames[] = {"FRONT", "BACK", "FRONT_AND_BACK", nullptr};
unsigned int const CullFaceValues[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};

char const* DepthFuncNames[] = {"NEVER",   "ALWAYS", "LESS",     "LEQUAL", "EQUAL",
                                "GREATER", "GEQUAL", "NOTEQUAL", nullptr};
unsigned int const DepthFuncValues[] = {GL_NEVER,   GL_ALWAYS, GL_LESS,    GL_LEQUAL,
                                        GL_EQUAL,   GL_GREATER, GL_GEQUAL, GL_NOTEQUAL};

char const* BlendEquationNames[] = {"FUNC_ADD", "FUNC_SUBTRACT", "FUNC_REVERSE_SUBTRACT", nullptr};
unsigned int const BlendEquationValues[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT};

// Source and destination factors have separate tables because the accepted sets differ: DST_COLOR
// and SRC_ALPHA_SATURATE are source only, SRC_COLOR is destination only.
char const* BlendFuncSrcNames[] = {"ZERO",
                                   "ONE",
                                   "DST_COLOR",
                                   "ONE_MINUS_DST_COLOR",
                                   "SRC_ALPHA_SATURATE",
                                   "SRC_ALPHA",
                                   "ONE_MINUS_SRC_ALPHA",
                                   "DST_ALPHA",
                                   "ONE_MINUS_DST_ALPHA",
                                   nullptr};
unsigned int const BlendFuncSrcValues[] = {GL_ZERO,
                                           GL_ONE,
                                           GL_DST_COLOR,
                                           GL_ONE_MINUS_DST_COLOR,
                                           GL_SRC_ALPHA_SATURATE,
                                           GL_SRC_ALPHA,
                                           GL_ONE_MINUS_SRC_ALPHA,
                                           GL_DST_ALPHA,
                                           GL_ONE_MINUS_DST_ALPHA};

char const* BlendFuncDstNames[] = {"ZERO",      "ONE",
                                   "SRC_COLOR", "ONE_MINUS_SRC_COLOR",
                                   "SRC_ALPHA", "ONE_MINUS_SRC_ALPHA",
                                   "DST_ALPHA", "ONE_MINUS_DST_ALPHA",
                                   nullptr};
unsigned int const BlendFuncDstValues[] = {GL_ZERO,      GL_ONE,
                                           GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                           GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                           GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};

namespace
{
// Marked noreturn so that the parsers may end with this call and need no return value after it.
[[noreturn]] void unsupportedValue(std::string const& value)
{
    lang::throwError(GraphicsException(lang::Format("Unsupported value \"{0}\"", value)));
}
} // namespace

bool parseBoolean(std::string const& value)
{
    if (value == "TRUE")
        return true;
    if (value == "FALSE")
        return false;
    unsupportedValue(value);
}

// Searches the names in order and returns the value at the same index. With the depth tables,
// "LEQUAL" matches at index 3 and gives GL_LEQUAL. Reaching the nullptr means the value is
// unknown, and it throws.
unsigned int parseValue(std::string const& value, char const** names, unsigned int const* values)
{
    for (int i = 0; names[i]; ++i)
        if (value == names[i])
            return values[i];
    unsupportedValue(value);
}

// Changes one field per call and leaves the rest alone, so keys may come in whatever order and a
// repeated key overwrites the earlier value. A bad value throws before the assignment, so the
// field keeps what it had.
void GL_State::parse(std::string const& key, std::string const& value)
{
    if (key == "EnableCulling")
        m_cullEnabled = parseBoolean(value);
    else if (key == "CullFace")
        m_cullFace = parseValue(value, CullFaceNames, CullFaceValues);
    else if (key == "EnableDepthTest")
        m_depthTest = parseBoolean(value);
    else if (key == "EnableDepthMask")
        m_depthMask = parseBoolean(value);
    else if (key == "DepthFunc")
        m_depthFunc = parseValue(value, DepthFuncNames, DepthFuncValues);
    else if (key == "EnableBlending")
        m_blend = parseBoolean(value);
    else if (key == "BlendEquation")
        m_blendEquation = parseValue(value, BlendEquationNames, BlendEquationValues);
    else if (key == "BlendFuncSrc")
        m_blendSrc = parseValue(value, BlendFuncSrcNames, BlendFuncSrcValues);
    else if (key == "BlendFuncDst")
        m_blendDst = parseValue(value, BlendFuncDstNames, BlendFuncDstValues);
    else
        lang::throwError(GraphicsException(lang::Format("Unsupported key \"{0}\"", key)));
}
} // namespace gles2
} // namespace gr
