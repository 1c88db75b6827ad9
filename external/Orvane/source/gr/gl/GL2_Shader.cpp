/*
 * Holds a parsed effect and the parameter values to draw it with. Setters store values by name,
 * and enum overloads turn the parameter into its name first, passing some values on to the context
 * when sorting is on. beginPass starts the chosen pass and sends the stored values to its program,
 * with uniform locations remembered per parameter. A caller runs begin, then beginPass and endPass
 * for each pass it reported. Clones copy the values and techniques instead of parsing again.
 */
#include <gr/GraphicsException.h>
#include <gr/gl/GL2_EffectParser.h>
#include <gr/gl/GL2_Pass.h>
#include <gr/gl/GL2_Shader_Platform.h>
#include <gr/gl/GL2_Shader.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Texture.h>
#include <lang/Assert.h>
#include <lang/Integer.h>
#include <lang/throwError.h>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace gr
{
namespace gles2
{
namespace
{
bool equalsIgnoreCase(std::string const& a, char const* b)
{
    std::size_t i = 0;
    // tolower is undefined for negative values, hence the casts to unsigned char.
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both must end together, so "sort" does not match "sorted".
    return i == a.size() && !b[i];
}

// The position in this list is cast to SortType by addProperty, so the order must follow that
// enum.
char const* const SORT_NAMES[] = {"none", "backtofront", "fronttoback", "insideout", "outsidein"};
} // namespace

template <class T>
void GL_Shader::setParam(Params<T>& params, char const* name, T const& value)
{
    ORV_ASSERT(name);
    // strcmp stops at the first differing character; the names differ early.
    for (Param<T>& param : params)
        if (std::strcmp(param.name.c_str(), name) == 0)
        {
            // Only the value changes; the remembered location stays good because the name is the
            // same.
            param.value = value;
            return;
        }
    // A new parameter starts with no program, so its location is looked up at its first use.
    params.push_back(Param<T>{std::string(name), value, nullptr, -1});
}

template <class T>
T GL_Shader::getParam(Params<T> const& params, char const* name, T const& missing)
{
    ORV_ASSERT(name);
    for (Param<T> const& param : params)
        if (std::strcmp(param.name.c_str(), name) == 0)
            return param.value;
    return missing;
}

template <class T>
int GL_Shader::locationIn(Param<T>& param, GL_Shader_Platform const* program)
{
    // One program is remembered per parameter. Within one program the lookup happens once; passes
    // with different programs cause a new lookup at each change. A result of -1 is remembered as
    // well.
    if (param.program != program)
    {
        param.location = program->getUniformLocation(param.name.c_str());
        param.program = program;
    }
    return param.location;
}

GL_Shader::GL_Shader(GL_Context* context, std::string const& name, std::string const& path, int flags)
    : m_context(context), m_name(name), m_path(path), m_flags(flags), m_sort(SORT_NONE), m_priority(0),
      m_currentTechnique(0), m_currentPass(nullptr), m_enabled(false)
{
    // The parser calls back into this object to add techniques, properties and vectors, so the
    // members above must be set up before it runs.
    GL_EffectParser::readEffect(context, name, path, this);
    // An effect without techniques has nothing to draw.
    m_enabled = !m_techniques.empty();
}

// The copy starts outside any pass, whatever its source is doing, and keeps the source's chosen
// technique and enabled state.
GL_Shader::GL_Shader(GL_Shader const& other)
    : Shader(), m_context(other.m_context), m_name(other.m_name), m_path(other.m_path), m_flags(other.m_flags),
      m_sort(other.m_sort), m_priority(other.m_priority), m_currentTechnique(other.m_currentTechnique),
      m_currentPass(nullptr), m_enabled(other.m_enabled), m_floats(other.m_floats), m_vectors(other.m_vectors),
      m_matrices(other.m_matrices), m_matrixArrays(other.m_matrixArrays), m_textures(other.m_textures)
{
    for (lang::Ptr<GL_Technique> const& technique : other.m_techniques)
        m_techniques.push_back(new GL_Technique(*technique));
}

GL_Shader::~GL_Shader() {}

Shader* GL_Shader::clone() const
{
    return new GL_Shader(*this);
}

void GL_Shader::reset()
{
    m_enabled = false;
    m_techniques.clear();
    m_currentTechnique = 0;
    forgetLocations();
}

void GL_Shader::addTechnique(GL_Technique* technique)
{
    ORV_ASSERT(std::find(m_techniques.begin(), m_techniques.end(), technique) == m_techniques.end());
    m_techniques.push_back(technique);
    forgetLocations();
}

void GL_Shader::forgetLocations()
{
    // A program made after the old ones are gone may have the address of one of them.
    auto forget = [](auto& params) {
        for (auto& param : params)
            param.program = nullptr;
    };
    forget(m_floats);
    forget(m_vectors);
    forget(m_matrices);
    forget(m_matrixArrays);
    forget(m_textures);
}

void GL_Shader::addProperty(std::string const& key, std::string const& value)
{
    if (equalsIgnoreCase(key, "priority"))
    {
        // The cast keeps eight bits, so only priorities from -128 to 127 survive it.
        m_priority = static_cast<std::int8_t>(lang::Integer::parse(value.c_str(), nullptr));
        return;
    }
    if (!equalsIgnoreCase(key, "sort"))
        lang::throwError(GraphicsException(lang::Format("Unknown property for shader: {0}", key)));
    for (int i = 0; i < static_cast<int>(sizeof(SORT_NAMES) / sizeof(SORT_NAMES[0])); ++i)
        if (equalsIgnoreCase(value, SORT_NAMES[i]))
        {
            // "BackToFront" matches the second name, at index 1, and becomes the SortType with
            // value 1.
            m_sort = static_cast<SortType>(i);
            return;
        }
    lang::throwError(GraphicsException(lang::Format("Unknown sort mode {0}", value)));
}

bool GL_Shader::setTechnique(char const* name)
{
    // Null and the empty string both ask for the technique named "Default", whereas hasTechnique
    // answers false for them.
    std::string const wanted = name && *name ? name : "Default";
    // The index is kept in eight bits and must not equal the NO_TECHNIQUE mark, so the search
    // stops before it.
    for (std::size_t i = 0; i < m_techniques.size() && i < NO_TECHNIQUE; ++i)
        if (m_techniques[i]->name() == wanted)
        {
            m_currentTechnique = static_cast<std::uint8_t>(i);
            m_enabled = true;
            return true;
        }
    m_currentTechnique = NO_TECHNIQUE;
    // After a failed choice begin() returns 0 passes until a later call finds its technique.
    m_enabled = false;
    return false;
}

bool GL_Shader::hasTechnique(char const* name) const
{
    if (!name || !*name)
        return false;
    for (lang::Ptr<GL_Technique> const& technique : m_techniques)
        if (technique->name() == name)
            return true;
    return false;
}

GL_Technique* GL_Shader::getTechnique(int index) const
{
    ORV_ASSERT(index >= 0 && index < techniques());
    return m_techniques[static_cast<std::size_t>(index)];
}

GL_Technique* GL_Shader::currentTechnique() const
{
    // Gives null when no technique is chosen. The callers rely on m_enabled, which is true only
    // while the index is valid.
    return m_currentTechnique < m_techniques.size() ? m_techniques[m_currentTechnique].ptr() : nullptr;
}

void GL_Shader::setTexture(ParamType param, BaseTexture* texture)
{
    setTexture(toString(param), texture);
}

void GL_Shader::setTexture(char const* name, BaseTexture* texture)
{
    setParam(m_textures, name, lang::Ptr<BaseTexture>(texture));
}

void GL_Shader::setMatrix(ParamType param, math::float4x4 const& value)
{
    // Sorting takes its matrix from the context at the time of this call, not at beginPass.
    if (m_sort != SORT_NONE && param == PARAM_WORLDTM)
        m_context->setSortWorldMatrix(value);
    setMatrix(toString(param), value);
}

void GL_Shader::setMatrix(char const* name, math::float4x4 const& value)
{
    setParam(m_matrices, name, value);
}

void GL_Shader::setMatrixArray(ParamType param, math::float4x4** values, int count)
{
    if (m_sort != SORT_NONE && m_sort != SORT_INSIDE_OUT && param == PARAM_BONEWORLDTM)
        m_context->setSortBoneMatrices(values, count);
    setMatrixArray(toString(param), values, count);
}

void GL_Shader::setMatrixArray(char const* name, math::float4x4** values, int count)
{
    std::vector<math::float4x4> matrices;
    // The matrices are copied into one contiguous block, which is how beginPass passes them on, so
    // this list does not depend on the caller's pointers afterwards.
    for (int i = 0; i < count; ++i)
        matrices.push_back(*values[i]);
    setParam(m_matrixArrays, name, matrices);
}

void GL_Shader::setVector(ParamType param, math::float4 const& value)
{
    if (m_sort != SORT_NONE && param == PARAM_CAMERAP)
        m_context->setSortCameraPosition(value);
    setVector(toString(param), value);
}

void GL_Shader::setVector(char const* name, math::float4 const& value)
{
    setParam(m_vectors, name, value);
}

void GL_Shader::setFloat(ParamType param, float value)
{
    setFloat(toString(param), value);
}

void GL_Shader::setFloat(char const* name, float value)
{
    setParam(m_floats, name, value);
}

BaseTexture* GL_Shader::getTexture(char const* name) const
{
    // An unset name and a texture set to null both come back as null.
    return getParam(m_textures, name, lang::Ptr<BaseTexture>()).ptr();
}

math::float4x4 GL_Shader::getMatrix(char const* name) const
{
    return getParam(m_matrices, name, math::float4x4());
}

math::float4 GL_Shader::getVector(char const* name) const
{
    return getParam(m_vectors, name, math::float4());
}

float GL_Shader::getFloat(char const* name) const
{
    return getParam(m_floats, name, 0.f);
}

int GL_Shader::begin()
{
    // Zero passes make the caller's pass loop do nothing, so a disabled shader draws nothing and
    // leaves the batcher alone.
    if (!m_enabled)
        return 0;
    m_context->getBatcher().flush();
    return currentTechnique()->passes();
}

void GL_Shader::beginPass(int pass)
{
    ORV_ASSERT(m_enabled);
    GL_Pass* const current = currentTechnique()->getPass(pass);
    m_currentPass = current;
    // GL sets uniforms on the program in use, so the pass must begin before any value is sent.
    current->begin();

    GL_Shader_Platform* const program = current->getProgram();
    for (Param<float>& param : m_floats)
        program->setFloat(locationIn(param, program), param.value);
    for (Param<math::float4>& param : m_vectors)
        program->setVector(locationIn(param, program), param.value);
    for (Param<math::float4x4>& param : m_matrices)
        program->setMatrix(locationIn(param, program), param.value);
    // A texture's place in the list is its unit. If a program uses the first and third of three
    // textures, they take units 0 and 2, and unit 1 is left as it was.
    for (std::size_t unit = 0; unit < m_textures.size(); ++unit)
    {
        int const location = locationIn(m_textures[unit], program);
        if (location == -1)
            continue;
        // A null texture unbinds the unit rather than leaving an earlier texture on it.
        GL_Texture* const texture = dynamic_cast<GL_Texture*>(m_textures[unit].value.ptr());
        program->setTexture(location, texture, static_cast<int>(unit));
    }
    for (Param<std::vector<math::float4x4>>& param : m_matrixArrays)
        program->setMatrixArray(locationIn(param, program), param.value.data(), static_cast<int>(param.value.size()));
}

void GL_Shader::endPass()
{
    ORV_ASSERT(m_enabled);
    ORV_ASSERT(m_currentPass);
    GL_Pass* const pass = m_currentPass;
    // The pass is cleared before end() runs, so a throw does not leave the shader marked as inside
    // a pass.
    m_currentPass = nullptr;
    try
    {
        pass->end();
    }
    catch (GraphicsException const& e)
    {
        // The error is thrown again with the effect's name, which the pass does not know.
        lang::throwError(GraphicsException(
            lang::Format("Rendering material \"{0}\" failed!\nReason: {1}\n", m_name, e.getMessage().format())));
    }
}
} // namespace gles2
} // namespace gr
