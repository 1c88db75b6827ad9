/*
 * Read-only view of a cJSON array: the constructor turns any other kind of node into null, after
 * which the size is 0 and lookups find nothing.
 */
#include <mockup/json/Array.h>
#include <cJSON.h>

namespace mockup
{
namespace json
{
Array::Array(Object const& object) : Utility(cJSON_IsArray(object.getNode()) ? object.getNode() : nullptr)
{
}

int Array::getSize() const
{
    return m_node ? cJSON_GetArraySize(m_node) : 0;
}

Object Array::getItem(int index) const
{
    if (!m_node || index < 0)
        return Object();
    return Object(cJSON_GetArrayItem(m_node, index));
}

Object Array::getFirst() const
{
    return Object(m_node ? m_node->child : nullptr);
}
} // namespace json
} // namespace mockup
