/*
 * Walks a cJSON tree: getFirst descends into an object or array, and getNext steps along siblings
 * until the node is null.
 */
#include <mockup/json/Object.h>
#include <cJSON.h>

namespace mockup
{
namespace json
{
Object Object::getFirst() const
{
    if (!cJSON_IsObject(m_node) && !cJSON_IsArray(m_node))
        return Object();
    return Object(m_node->child);
}

Object Object::getNext() const
{
    return Object(m_node ? m_node->next : nullptr);
}
} // namespace json
} // namespace mockup
