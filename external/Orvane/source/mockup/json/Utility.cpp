#include <mockup/json/Utility.h>
#include <cJSON.h>
#include <cfloat>
#include <limits>

namespace mockup
{
namespace json
{
bool Utility::isValid() const
{
    return m_node != nullptr;
}

bool Utility::isType(Type type) const
{
    // cJSON's own type codes are bit flags; its predicates read them.
    switch (type)
    {
    case NUMBER:
        return cJSON_IsNumber(m_node);
    case STRING:
        return cJSON_IsString(m_node);
    case ARRAY:
        return cJSON_IsArray(m_node);
    case OBJECT:
        return cJSON_IsObject(m_node);
    }
    return false;
}

std::string Utility::getName() const
{
    return m_node && m_node->string ? std::string(m_node->string) : std::string();
}

int Utility::getInt() const
{
    return cJSON_IsNumber(m_node) ? m_node->valueint : 0;
}

float Utility::getFloat() const
{
    if (!cJSON_IsNumber(m_node))
        return 0;
    double const value = m_node->valuedouble;
    // Narrowing a double outside the float range is undefined; "1e300" in a file must not be.
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string Utility::getString() const
{
    char const* text = cJSON_GetStringValue(m_node);
    return text ? std::string(text) : std::string();
}
} // namespace json
} // namespace mockup
