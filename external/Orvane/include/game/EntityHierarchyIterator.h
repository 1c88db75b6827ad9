#ifndef GAME_ENTITYHIERARCHYITERATOR_H
#define GAME_ENTITYHIERARCHYITERATOR_H

namespace game
{
class Entity;

/** Walks a root entity's subtree in pre-order, the root first; the root's siblings are never visited. */
class EntityHierarchyIterator
{
public:
    explicit EntityHierarchyIterator(Entity* root) : m_root(root), m_current(root) {}

    /** The current entity; null after the last one. */
    Entity* get() const { return m_current; }
    Entity* operator*() const { return m_current; }
    Entity* operator->() const { return m_current; }
    explicit operator bool() const { return m_current != nullptr; }

    EntityHierarchyIterator& operator++();

private:
    Entity* m_root;
    Entity* m_current;
};
} // namespace game

#endif
