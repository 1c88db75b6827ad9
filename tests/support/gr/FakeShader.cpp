/*
 * Stores shader parameters in maps keyed by name and counts the begin, pass and end calls. Setters
 * that take a ParamType turn it into its name, so a value set either way lands in the same entry
 * and is logged once. Assertions on the counters and the current pass hold callers to the order
 * begin, beginPass, endPass, end.
 */
#include <gr/FakeShader.h>
#include <gr/FakeContext.h>
#include <lang/Assert.h>

namespace testsupport
{
FakeShader::FakeShader(FakeContext* context, std::string const& path)
    : m_context(context), m_path(path), m_name(path), m_techniques{{"default", 1}}, m_technique("default"),
      m_clonedFrom(nullptr), m_sort(SORT_NONE), m_priority(0), m_enabled(true), m_begins(0), m_ends(0),
      m_passesBegun(0), m_passesEnded(0), m_currentPass(-1)
{
}

FakeShader::~FakeShader() {}

gr::Shader* FakeShader::clone() const
{
    // The set log and the call counters are not copied, so the clone starts with them empty. The
    // link back to this shader is a plain pointer and does not keep it alive.
    FakeShader* copy = new FakeShader(m_context, m_path);
    copy->m_name = m_name;
    copy->m_techniques = m_techniques;
    copy->m_technique = m_technique;
    copy->m_params = m_params;
    copy->m_sort = m_sort;
    copy->m_priority = m_priority;
    copy->m_enabled = m_enabled;
    copy->m_clonedFrom = this;
    return copy;
}

bool FakeShader::setTechnique(char const* name)
{
    // A null name selects the empty technique name.
    m_technique = name ? name : "";
    return true;
}

bool FakeShader::hasTechnique(char const* name) const
{
    // Unlike in setTechnique, the name must not be null, because a string key is built from it. A
    // selected technique that was never added still gives false.
    return m_techniques.count(name) != 0;
}

void FakeShader::setTexture(ParamType param, gr::BaseTexture* texture)
{
    setTexture(toString(param), texture);
}

void FakeShader::setTexture(char const* name, gr::BaseTexture* texture)
{
    m_params.textures[name] = texture;
    m_setLog.push_back(name);
}

void FakeShader::setMatrix(ParamType param, math::float4x4 const& value)
{
    setMatrix(toString(param), value);
}

void FakeShader::setMatrix(char const* name, math::float4x4 const& value)
{
    m_params.matrices[name] = value;
    m_setLog.push_back(name);
}

void FakeShader::setMatrixArray(ParamType param, math::float4x4** values, int count)
{
    ORV_ASSERT(count >= 0);
    std::vector<math::float4x4>& array = m_params.matrixArrays[toString(param)];
    // The entry may hold an earlier array, which has to go or the new matrices would follow the
    // old ones. A count of 0 leaves an empty array under the name.
    array.clear();
    for (int i = 0; i < count; ++i)
        array.push_back(*values[i]);
    m_setLog.push_back(toString(param));
}

void FakeShader::setVector(ParamType param, math::float4 const& value)
{
    setVector(toString(param), value);
}

void FakeShader::setVector(char const* name, math::float4 const& value)
{
    m_params.vectors[name] = value;
    m_setLog.push_back(name);
}

void FakeShader::setFloat(ParamType param, float value)
{
    setFloat(toString(param), value);
}

void FakeShader::setFloat(char const* name, float value)
{
    m_params.floats[name] = value;
    m_setLog.push_back(name);
}

gr::BaseTexture* FakeShader::getTexture(char const* name) const
{
    // Looking up with find keeps a query from adding an entry for an unset name.
    auto const it = m_params.textures.find(name);
    return it == m_params.textures.end() ? nullptr : it->second;
}

math::float4x4 FakeShader::getMatrix(char const* name) const
{
    auto const it = m_params.matrices.find(name);
    return it == m_params.matrices.end() ? math::float4x4() : it->second;
}

math::float4 FakeShader::getVector(char const* name) const
{
    auto const it = m_params.vectors.find(name);
    return it == m_params.vectors.end() ? math::float4() : it->second;
}

float FakeShader::getFloat(char const* name) const
{
    auto const it = m_params.floats.find(name);
    return it == m_params.floats.end() ? 0.0f : it->second;
}

int FakeShader::begin()
{
    if (m_context)
        m_context->flush();
    // Counted before the enabled test, so a disabled shader's begin can still be matched by end.
    ++m_begins;
    if (!m_enabled)
        return 0;
    auto const it = m_techniques.find(m_technique);
    return it == m_techniques.end() ? 1 : it->second;
}

void FakeShader::beginPass(int pass)
{
    ORV_ASSERT(m_begins > m_ends && "beginPass outside begin and end");
    ORV_ASSERT(m_currentPass == -1 && "beginPass inside a pass");
    m_currentPass = pass;
    ++m_passesBegun;
}

void FakeShader::endPass()
{
    ORV_ASSERT(m_currentPass != -1 && "endPass without beginPass");
    m_currentPass = -1;
    ++m_passesEnded;
}

void FakeShader::end()
{
    ORV_ASSERT(m_begins > m_ends && "end without begin");
    ++m_ends;
}

void FakeShader::addTechnique(std::string const& name, int passes)
{
    m_techniques[name] = passes;
}
} // namespace testsupport
