/*
 * Scope guards that pair a shader's begin with its end and each beginPass with its endPass, plus a
 * lookup from parameter to name. A Pass must close before its enclosing Begin, which nested scopes
 * give by themselves. The closing calls go through endScope, so the destructors may throw.
 */
#include <gr/Shader.h>
#include <lang/Assert.h>
#include "ScopeEnd.h"
#include <exception>

namespace gr
{
namespace
{
char const* const PARAM_NAMES[] = {
    "NONE",    "CAMERAP", "WORLDTM", "VIEWTM",  "VIEWTMINV", "VIEWPROJTM", "PROJTM",  "TOTALTM", "BONEWORLDTM",
    "TIME",    "LIGHTP0", "LIGHTP1", "LIGHTP2", "LIGHTP3",   "LIGHTP4",    "LIGHTP5", "LIGHTP6", "LIGHTP7",
    "LIGHTC0", "LIGHTC1", "LIGHTC2", "LIGHTC3", "LIGHTC4",   "LIGHTC5",    "LIGHTC6", "LIGHTC7",
};
static_assert(sizeof(PARAM_NAMES) / sizeof(PARAM_NAMES[0]) == Shader::PARAM_COUNT, "one name per parameter");
} // namespace

// The exception count is taken at entry, so a guard opened while another exception is unwinding
// still reports its own failure. If begin() throws, the destructor does not run and end() is not
// called.
Shader::Begin::Begin(Shader* shader) : m_shader(shader), m_passes(0), m_uncaught(std::uncaught_exceptions())
{
    ORV_ASSERT(shader);
    m_passes = shader->begin();
}

Shader::Begin::~Begin() noexcept(false)
{
    detail::endScope(m_uncaught, "Ending a shader", [this] { m_shader->end(); });
}

Shader::Pass::Pass(Shader* shader, int pass) : m_shader(shader), m_uncaught(std::uncaught_exceptions())
{
    ORV_ASSERT(shader);
    shader->beginPass(pass);
}

Shader::Pass::~Pass() noexcept(false)
{
    detail::endScope(m_uncaught, "Ending a shader pass", [this] { m_shader->endPass(); });
}

Shader::Shader() : ContextObject(CLASSID_SHADER) {}

Shader::~Shader() {}

char const* Shader::toString(ParamType param)
{
    ORV_ASSERT((int)param >= 0);
    ORV_ASSERT((int)param < (int)(sizeof(PARAM_NAMES) / sizeof(PARAM_NAMES[0])));
    return PARAM_NAMES[param];
}
} // namespace gr
