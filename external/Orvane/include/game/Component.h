#ifndef GAME_COMPONENT_H
#define GAME_COMPONENT_H

#include <game/Delegate.h>
#include <game/MessageIds.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace game
{
class Entity;
class SystemComponent;

/**
 * A part of an entity that answers message ids through the handlers it registers in its
 * constructor. A component that names a system (by the system's own message id) joins the
 * first system component up its entity's parent chain on its first refresh.
 */
class Component : public lang::Object
{
public:
    /** The system id of a component that no system manages. */
    static constexpr std::uint32_t SYSTEM_NONE = MessageIds::NONE;

    explicit Component(std::uint32_t systemId);
    ~Component() override;

    /** The class name. */
    virtual char const* name() const = 0;
    /** Records the entity. */
    virtual void attach(Entity* entity);
    /** Leaves the system, if any, then forgets the entity and the system. */
    virtual void detach(Entity* entity);
    /**
     * Joins the system named by the system id, found on the entity or its nearest ancestor
     * with a handler for that id; a component keeps the first system it joined. A missing
     * system is a fatal assertion.
     */
    virtual void refresh();

    Entity* getEntity() const { return m_entity; }
    SystemComponent* getSystem() const { return m_system; }
    std::uint32_t getSystemId() const { return m_systemId; }

    /** True when a handler list exists for the id, even an empty one. */
    bool hasHandler(std::uint32_t id) const { return m_handlers.find(id) != m_handlers.end(); }

    /**
     * Calls the handlers of the id, the last registered first, with the arguments; their
     * argument types must be Args exactly. Handlers registered meanwhile wait for the next call.
     */
    template <class... Args>
    void callHandlers(std::uint32_t id, Args... args)
    {
        auto found = m_handlers.find(id);
        if (found == m_handlers.end())
            return;
        std::vector<DelegateMemento> const& handlers = found->second;
        // The count is fixed now; the storage is read again for every call, since a handler
        // may register more and move it.
        for (std::size_t i = handlers.size(); i-- > 0;)
        {
            if (i < handlers.size())
            {
                Delegate<Args...> const handler(handlers[i]);
                handler(args...);
            }
        }
    }

    /** The next free message id; ids are handed out once each, from MessageIds::FIRST_FREE. */
    static std::uint32_t GUID();

protected:
    /** Appends a handler for the id: the object's member function. */
    template <class T, class U, class... Args>
    void addHandler(std::uint32_t id, T* object, void (U::*method)(Args...))
    {
        m_handlers[id].push_back(Delegate<Args...>(object, method).memento());
    }

private:
    friend class SystemComponent;

    Entity* m_entity;
    SystemComponent* m_system;
    std::uint32_t m_systemId;
    std::map<std::uint32_t, std::vector<DelegateMemento>> m_handlers;

    Component(Component const&) = delete;
    Component& operator=(Component const&) = delete;
};

namespace detail
{
/**
 * The index at which a walk over a component list goes on after the component at index
 * had its turn. When its handlers removed it (or entries before it), the walk goes on at
 * the entry after its new position, or at the entry that took its place.
 */
std::size_t nextComponentIndex(std::vector<lang::Ptr<Component>> const& list, std::size_t index,
                               Component const* current);

/**
 * Sends a message to the components of a list in order, each holding a reference for its
 * turn so that its own handlers cannot free it; components appended meanwhile are visited too.
 */
template <class... Args>
void callComponents(std::vector<lang::Ptr<Component>> const& list, std::uint32_t id, Args... args)
{
    for (std::size_t i = 0; i < list.size();)
    {
        lang::Ptr<Component> const current = list[i];
        current->callHandlers<Args...>(id, args...);
        i = nextComponentIndex(list, i, current);
    }
}
} // namespace detail
} // namespace game

#endif
