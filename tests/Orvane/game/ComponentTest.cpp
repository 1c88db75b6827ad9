/*
 * Tests how messages reach components and how components attach to systems. An entity passes a
 * message id to its own components, which answer through handlers registered for that id; a
 * component made with a system id also joins a system found on its entity's ancestors when it is
 * refreshed. Recorders write to a shared log, so the order of calls can be compared as a list of
 * strings, and their action lets a test change the entity in the middle of a walk. Entities hold
 * references to their components, so the raw pointers in the tests stay valid only while some
 * reference remains.
 */
#include <game/AnimationSystemComponent.h>
#include <game/Entity.h>
#include <game/GraphicsSystemComponent.h>
#include <game/SpriteComponent.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

using game::Component;
using game::Entity;
using game::SystemComponent;
using lang::Ptr;

namespace
{
typedef std::vector<std::string> Log;

// Each call of GUID hands out a new number, so these are drawn once and shared by all the tests.
std::uint32_t const PING = Component::GUID();
std::uint32_t const TEST_SYSTEM = Component::GUID();

// Two handlers for PING that log the component's tag, and an action the first one to run
// (the later registered) performs.
class Recorder : public Component
{
public:
    Recorder(std::string const& tag, Log* log, std::uint32_t systemId = SYSTEM_NONE)
        : Component(systemId), m_tag(tag), m_log(log)
    {
        // A second handler for the same id doesn't replace the first: both run, the later one
        // before the earlier.
        addHandler(PING, this, &Recorder::registeredFirst);
        addHandler(PING, this, &Recorder::registeredSecond);
        addHandler(game::AnimationSystemComponent::UPDATE, this, &Recorder::update);
    }

    char const* name() const override { return "Recorder"; }

    // Empty unless a test sets it. It runs from the second PING handler and from update, before
    // they write their log entry.
    std::function<void()> action;

private:
    std::string m_tag;
    Log* m_log;

    // Three characters are enough for the tests' time steps: 0.5 prints as 0.500000 and is logged
    // as 0.5.
    void registeredFirst(float dt) { m_log->push_back(m_tag + ".first " + std::to_string(dt).substr(0, 3)); }
    void registeredSecond(float)
    {
        if (action)
            action();
        // Reads the component after the action: a freed component fails here under the sanitizer.
        m_log->push_back(m_tag + ".second");
    }
    void update(float)
    {
        if (action)
            action();
        m_log->push_back(m_tag + ".update");
    }
};

class TestSystem : public SystemComponent
{
public:
    // A handler for the id is what marks a component as the system for it, so this registration is
    // also what the ancestor search finds.
    TestSystem() { addHandler(TEST_SYSTEM, this, &SystemComponent::update); }
    char const* name() const override { return "TestSystem"; }
};

// A component whose virtual handler a subclass overrides.
class Greeter : public Component
{
public:
    // Registers a pointer to a virtual member, so the call goes through the object's own table,
    // even though the base constructor did the registering.
    explicit Greeter(Log* log) : Component(SYSTEM_NONE), m_log(log) { addHandler(PING, this, &Greeter::greet); }
    char const* name() const override { return "Greeter"; }
    virtual void greet(float) { m_log->push_back("base"); }

protected:
    Log* m_log;
};

class LoudGreeter : public Greeter
{
public:
    // Adds no handler of its own; a second one would make it log twice.
    explicit LoudGreeter(Log* log) : Greeter(log) {}
    void greet(float) override { m_log->push_back("derived"); }
};

class ComponentTest : public ::testing::Test
{
protected:
    // Declared before the entity and so destroyed after it, because the components keep a plain
    // pointer to it.
    Log log;
    Ptr<Entity> entity = new Entity("e");

    // A null entity stands for the fixture's own. The returned pointer carries no reference, so
    // the entity, or a Ptr in the test, must keep the component alive.
    Recorder* add(std::string const& tag, Entity* e = nullptr, std::uint32_t system = Component::SYSTEM_NONE)
    {
        Recorder* r = new Recorder(tag, &log, system);
        (e ? e : entity.ptr())->addComponent(r);
        return r;
    }
};
} // namespace

TEST(MessageIds, FixedIdsHaveTheirValuesAndHandedOutIdsComeAfterThem)
{
    EXPECT_EQ(Component::SYSTEM_NONE, 0u);
    EXPECT_EQ(game::AnimationSystemComponent::UPDATE, 6u);
    EXPECT_EQ(game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION, 7u);
    EXPECT_EQ(game::GraphicsSystemComponent::RENDER, 8u);
    EXPECT_EQ(game::GraphicsSystemComponent::SYSTEM_RENDER, 9u);
    EXPECT_EQ(game::SpriteComponent::METHOD_RENDER, 10u);
    std::set<std::uint32_t> ids = {PING, TEST_SYSTEM};
    for (int i = 0; i < 3; ++i)
        ids.insert(Component::GUID());
    // Two ids from start-up and three new ones leave five entries only if none repeats. The
    // smallest is then checked, which covers them all.
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_GE(*ids.begin(), game::MessageIds::FIRST_FREE);
}

TEST_F(ComponentTest, ComponentsRunInOrderAddedAndTheirHandlersLastRegisteredFirst)
{
    add("a");
    add("b");
    Ptr<Entity> child = new Entity("child");
    entity->addChild(child);
    // The child's recorder would answer PING too; its absence from the log shows that a call
    // doesn't go down to children.
    add("child", child);
    entity->call(PING, 0.5f);
    EXPECT_EQ(log, (Log{"a.second", "a.first 0.5", "b.second", "b.first 0.5"}));
}

TEST_F(ComponentTest, AnIdThatNoComponentHandlesDoesNothing)
{
    add("a");
    entity->call(Component::GUID(), 1.f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ComponentTest, AComponentAddedDuringTheWalkIsVisited)
{
    Recorder* a = add("a");
    // The new component is appended behind the current one, so it is reached only if the walk
    // doesn't fix its end when it starts.
    a->action = [this] { add("late"); };
    entity->call(PING, 1.f);
    // The late component's own action is empty, so the walk ends with it.
    EXPECT_EQ(log, (Log{"a.second", "a.first 1.0", "late.second", "late.first 1.0"}));
}

TEST_F(ComponentTest, AHandlerMayRemoveItsOwnComponentWithoutFreeingItOrSkippingTheNext)
{
    Recorder* a = add("a");
    add("b");
    // The pointer is raw and the entity's reference goes away here, so the walk itself must hold
    // one until the component's turn is over. Meanwhile b moves from index 1 to index 0 and must
    // still be called.
    a->action = [this, a] { entity->removeComponent(a); };
    entity->call(PING, 1.f);
    // The removed component finishes its turn: its count of handlers was fixed when it began.
    EXPECT_EQ(log, (Log{"a.second", "a.first 1.0", "b.second", "b.first 1.0"}));
    EXPECT_EQ(entity->components().size(), 1u);
}

TEST_F(ComponentTest, AHandlerMayRemoveAnEarlierComponentWithoutSkippingTheNext)
{
    Recorder* a = add("a");
    Recorder* b = add("b");
    add("c");
    // Removing a shifts the list to b, c in the middle of b's turn. A walk that simply went on to
    // index 2 would miss c, now at index 1.
    b->action = [this, a] { entity->removeComponent(a); };
    entity->call(PING, 1.f);
    EXPECT_EQ(log, (Log{"a.second", "a.first 1.0", "b.second", "b.first 1.0", "c.second", "c.first 1.0"}));
}

TEST_F(ComponentTest, VirtualHandlersAreResolvedOnTheObject)
{
    entity->addComponent(new Greeter(&log));
    entity->addComponent(new LoudGreeter(&log));
    entity->call(PING, 1.f);
    EXPECT_EQ(log, (Log{"base", "derived"}));
}

TEST_F(ComponentTest, ComponentsAreFoundByClassInOrderAdded)
{
    EXPECT_EQ(entity->getComponent<Greeter>(), nullptr);
    add("a");
    Greeter* const loud = new LoudGreeter(&log);
    entity->addComponent(loud);
    entity->addComponent(new Greeter(&log));
    // The search accepts subclasses, so the LoudGreeter, added first, is found before the plain
    // Greeter.
    EXPECT_EQ(entity->getComponent<Greeter>(), loud);
    EXPECT_EQ(entity->getComponent<LoudGreeter>(), loud);
    EXPECT_EQ(entity->getHandlerComponent(PING), entity->components()[0].ptr());
}

TEST_F(ComponentTest, AddingAttachesAndRemovingDetachesEveryEntryOfTheComponent)
{
    Ptr<Recorder> r = new Recorder("r", &log);
    entity->addComponent(r);
    // Adding twice makes two entries, and the single removal below must take out both.
    entity->addComponent(r);
    EXPECT_EQ(r->getEntity(), entity.ptr());
    entity->removeComponent(r);
    EXPECT_EQ(r->getEntity(), nullptr);
    EXPECT_TRUE(entity->components().empty());
    // Only the test's Ptr is left, so each entry gave its reference back.
    EXPECT_EQ(r->references(), 1);
}

TEST_F(ComponentTest, AComponentJoinsTheSystemOfItsNearestAncestorWithAHandler)
{
    TestSystem* const top = new TestSystem;
    entity->addComponent(top);
    Ptr<Entity> middle = new Entity("middle");
    Ptr<Entity> leaf = new Entity("leaf");
    middle->addChild(leaf);
    // No system is above the leaf yet. Adding a component tolerates that; the search for a system
    // comes with a refresh.
    Recorder* const managed = add("managed", leaf, TEST_SYSTEM);
    // Re-parenting refreshes only the moved entity's own components.
    entity->addChild(middle);
    EXPECT_EQ(managed->getSystem(), nullptr);
    leaf->refreshComponents();
    EXPECT_EQ(managed->getSystem(), top);
    EXPECT_EQ(top->getComponents().size(), 1u);

    // A nearer system exists only for components that join later.
    TestSystem* const near = new TestSystem;
    middle->addComponent(near);
    Recorder* const later = add("later", leaf, TEST_SYSTEM);
    // The search starts near the leaf and stops at the first match, so the system on middle hides
    // the one on the root.
    later->refresh();
    EXPECT_EQ(later->getSystem(), near);
}

TEST_F(ComponentTest, AComponentKeepsItsFirstSystemAfterItsEntityMoves)
{
    TestSystem* const first = new TestSystem;
    entity->addComponent(first);
    Ptr<Entity> other = new Entity("other");
    TestSystem* const second = new TestSystem;
    other->addComponent(second);
    Ptr<Entity> leaf = new Entity("leaf");
    Recorder* const managed = add("managed", leaf, TEST_SYSTEM);
    // Setting a parent refreshes the leaf's own components, so the recorder joins the first system
    // here.
    leaf->setParent(entity);
    leaf->setParent(other);
    // Even an explicit refresh changes nothing, because a component that already has a system
    // doesn't search again.
    managed->refresh();
    EXPECT_EQ(managed->getSystem(), first);
    EXPECT_TRUE(second->getComponents().empty());
}

TEST_F(ComponentTest, RefreshingAComponentWithoutASystemIdDoesNothing)
{
    Recorder* const r = add("r");
    // The default id SYSTEM_NONE means there is nothing to look for, so a missing system is no
    // error.
    r->refresh();
    EXPECT_EQ(r->getSystem(), nullptr);
}

TEST_F(ComponentTest, RemovingAManagedComponentTakesItOutOfItsSystem)
{
    TestSystem* const system = new TestSystem;
    entity->addComponent(system);
    Ptr<Entity> leaf = new Entity("leaf");
    // Held by a Ptr so that it can still be examined after the entity has dropped it.
    Ptr<Recorder> managed = add("managed", leaf, TEST_SYSTEM);
    entity->addChild(leaf);
    ASSERT_EQ(system->getComponents().size(), 1u);
    leaf->removeComponent(managed);
    EXPECT_TRUE(system->getComponents().empty());
    EXPECT_EQ(managed->getEntity(), nullptr);
    EXPECT_EQ(managed->getSystem(), nullptr);
}

TEST_F(ComponentTest, DestroyingAnEntityTakesItsComponentsOutOfTheirSystems)
{
    Ptr<game::AnimationSystemComponent> system = new game::AnimationSystemComponent;
    entity->addComponent(system);
    Ptr<Entity> leaf = new Entity("leaf");
    add("managed", leaf, game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION);
    entity->addChild(leaf);
    ASSERT_EQ(system->getComponents().size(), 1u);
    // Detaching gives up the parent's reference; clearing the variable then drops the last one and
    // destroys the leaf with its component.
    leaf->detachFromParent();
    leaf = nullptr;
    EXPECT_TRUE(system->getComponents().empty());
    // The system's update must not reach the freed entity's component.
    entity->call(game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION, 0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ComponentTest, DestroyingASystemLeavesItsComponentsWithoutOne)
{
    Ptr<Entity> leaf = new Entity("leaf");
    Ptr<Recorder> managed = add("managed", leaf, TEST_SYSTEM);
    {
        // The system belongs to this entity alone and dies with it at the end of the scope, while
        // the leaf and its component live on.
        Ptr<Entity> owner = new Entity("owner");
        owner->addComponent(new TestSystem);
        owner->addChild(leaf);
        ASSERT_NE(managed->getSystem(), nullptr);
        leaf->detachFromParent();
    }
    EXPECT_EQ(managed->getSystem(), nullptr);
    // Removal takes a component out of its system, so a pointer left over from the destroyed one
    // would be followed here.
    leaf->removeComponent(managed);
}

TEST_F(ComponentTest, TheAnimationSystemUpdatesItsComponentsInOrderAdded)
{
    entity->addComponent(new game::AnimationSystemComponent);
    Ptr<Entity> a = new Entity("a");
    Ptr<Entity> b = new Entity("b");
    Recorder* const first = add("first", b, game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION);
    add("second", a, game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION);
    add("third", b, game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION);
    // Components join the system when their entity is attached: b brings first and third, then a
    // brings second. That order, not the order of creation, decides the updates.
    entity->addChild(b);
    entity->addChild(a);
    // The first removes itself during its turn; the walk still reaches the others once.
    first->action = [&b, first] { b->removeComponent(first); };
    entity->call(game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION, 0.25f);
    EXPECT_EQ(log, (Log{"first.update", "third.update", "second.update"}));
}

TEST_F(ComponentTest, SystemsAreNotCalledThroughTheEntitysOtherMessages)
{
    entity->addComponent(new game::AnimationSystemComponent);
    EXPECT_EQ(std::string(entity->getHandlerComponent(game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION)->name()),
              "AnimationSystemComponent");
    // UPDATE is what the system sends to its components. It has no handler for it itself, so
    // sending UPDATE to the entity can't trigger the system.
    EXPECT_EQ(entity->getHandlerComponent(game::AnimationSystemComponent::UPDATE), nullptr);
}

TEST(ComponentDeathTest, AManagedComponentWithoutASystemInItsChainIsFatal)
{
    Log log;
    Ptr<Entity> parent = new Entity("p");
    Ptr<Entity> e = new Entity("e");
    // Adding without a parent passes quietly. Setting the parent then refreshes the component, and
    // the search runs out of ancestors without finding a handler for its system id.
    e->addComponent(new Recorder("r", &log, TEST_SYSTEM));
    EXPECT_DEATH(e->setParent(parent), "e && \"No proper SystemComponent found!\"");
}
