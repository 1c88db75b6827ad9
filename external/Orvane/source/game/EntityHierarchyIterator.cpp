/*
 * Walks an entity tree in preorder without a stack: to the first child, else to the next sibling
 * of the entity or its nearest ancestor having one, and to null once the climb reaches the root.
 */
#include <game/EntityHierarchyIterator.h>
#include <game/Entity.h>

namespace game
{
EntityHierarchyIterator& EntityHierarchyIterator::operator++()
{
    if (!m_current)
        return *this;
    if (m_current->firstChild())
    {
        m_current = m_current->firstChild();
        return *this;
    }
    Entity* e = m_current;
    while (e != m_root && e && !e->nextSibling())
        e = e->parent();
    m_current = e && e != m_root ? e->nextSibling() : nullptr;
    return *this;
}
} // namespace game
