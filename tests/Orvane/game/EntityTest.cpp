/*
 * Checks how entities form a tree and how transforms pass down it. Entities are linked to a
 * parent, a first child and the siblings on both sides, and a parent holds a counted reference to
 * each child. A world transform combines the local ones from the root down, and must be right
 * again after a change of transform or parent even if it was read before. The helpers turn an
 * order or a position into one short value to compare.
 */
#include <game/Entity.h>
#include <game/EntityHierarchyIterator.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using game::Entity;
using game::Transform;
using lang::Ptr;

namespace
{
// The last column of the matrix holds the offset, so translation(10, 20) is the identity with a 2D
// move by 10 and 20.
Transform translation(float x, float y)
{
    math::float3x4 m(1.f);
    m.m[0][3] = x;
    m.m[1][3] = y;
    return Transform(m, Transform::FLAG_2D);
}

math::float2 origin(Entity const* e)
{
    math::float3x4 const& m = e->getWorldTransform().matrix();
    return math::float2(m.m[0][3], m.m[1][3]);
}

// The children's names in order, checking on the way that each link back agrees.
std::string children(Entity const* parent)
{
    std::string names;
    Entity const* previous = nullptr;
    for (Entity const* c = parent->firstChild(); c; c = c->nextSibling())
    {
        EXPECT_EQ(c->parent(), parent) << c->name();
        EXPECT_EQ(c->previousSibling(), previous) << c->name();
        names += c->name();
        previous = c;
    }
    return names;
}

std::string preOrder(Entity* root)
{
    std::string names;
    for (game::EntityHierarchyIterator it(root); it; ++it)
        names += it->name() + " ";
    return names;
}

// A root with children a (with a1, a2) and b (with b1).
struct Tree
{
    // Each member holds its own reference beside the parent's, so an entity outlives being moved
    // or detached during a test.
    Ptr<Entity> root = new Entity("root");
    Ptr<Entity> a = new Entity("a");
    Ptr<Entity> a1 = new Entity("a1");
    Ptr<Entity> a2 = new Entity("a2");
    Ptr<Entity> b = new Entity("b");
    Ptr<Entity> b1 = new Entity("b1");

    Tree()
    {
        root->addChild(a);
        root->addChild(b);
        a->addChild(a1);
        a->addChild(a2);
        b->addChild(b1);
    }
};
} // namespace

TEST(Entity, ANewEntityIsARootWithIdentityTransforms)
{
    Ptr<Entity> e = new Entity("e");
    EXPECT_EQ(e->name(), "e");
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_EQ(e->firstChild(), nullptr);
    EXPECT_EQ(e->getTransform(), Transform());
    EXPECT_EQ(e->getWorldTransform(), Transform());
}

TEST(Entity, ChildrenAreInsertedAtTheEndOrBeforeTheGivenSibling)
{
    struct Case
    {
        char const* name;
        // Indices into the children made so far, or -1 for no "before".
        std::vector<int> before;
        char const* expected;
    };
    Case const cases[] = {
        {"appended", {-1, -1, -1}, "012"},
        {"each before the first", {-1, 0, 1}, "210"},
        {"before the last", {-1, -1, 1}, "021"},
        {"before the middle one", {-1, -1, -1, 1}, "0312"},
    };
    for (Case const& c : cases)
    {
        Ptr<Entity> parent = new Entity("p");
        std::vector<Ptr<Entity>> made;
        for (int b : c.before)
        {
            // The name is the entity's own index, as size() is read before it is added, and
            // "before" can only point to an older one. With {-1, 0, 1}, 1 goes before 0 and 2
            // before 1, giving "210".
            made.push_back(new Entity(std::to_string(made.size())));
            parent->addChild(made.back(), b < 0 ? nullptr : made[static_cast<std::size_t>(b)].ptr());
        }
        EXPECT_EQ(children(parent), c.expected) << c.name;
    }
}

TEST(Entity, MovingAChildUnderTheSameParentKeepsBothLinkChainsConsistent)
{
    struct Case
    {
        char const* name;
        int moved;
        int before; // -1: to the end
        char const* expected;
    };
    // Take the moved child out of 0123 and put it before the target: for 0 before 2, 123 becomes
    // 1023. A move before itself or before its present next sibling must change nothing.
    Case const cases[] = {
        {"first to the end", 0, -1, "1230"},
        {"last to the front", 3, 0, "3012"},
        {"middle to the end", 1, -1, "0231"},
        {"middle before the last", 1, 3, "0213"},
        {"front before the middle", 0, 2, "1023"},
        {"before its own next sibling", 1, 2, "0123"},
        {"before itself", 2, 2, "0123"},
        {"last before itself", 3, 3, "0123"},
    };
    for (Case const& c : cases)
    {
        Ptr<Entity> parent = new Entity("p");
        std::vector<Ptr<Entity>> kids;
        for (int i = 0; i < 4; ++i)
        {
            kids.push_back(new Entity(std::to_string(i)));
            parent->addChild(kids.back());
        }
        kids[static_cast<std::size_t>(c.moved)]->setParent(
            parent, c.before < 0 ? nullptr : kids[static_cast<std::size_t>(c.before)].ptr());
        EXPECT_EQ(children(parent), c.expected) << c.name;
    }
}

TEST(Entity, ReparentingMovesTheWholeSubtree)
{
    Tree t;
    t.a->setParent(t.b, t.b1);
    EXPECT_EQ(children(t.root), "b");
    EXPECT_EQ(children(t.b), "ab1");
    EXPECT_EQ(children(t.a), "a1a2");
    EXPECT_TRUE(t.a2->hasAsParent(t.root));
    EXPECT_TRUE(t.a2->hasAsParent(t.b));
    EXPECT_FALSE(t.b->hasAsParent(t.a));
}

TEST(Entity, DetachingMakesARootAndMendsTheSiblingChain)
{
    // a is the first child and b a middle one, so both the parent's first-child link and a link
    // between two siblings have to be mended: abc becomes bc or ac.
    for (char const* name : {"a", "b"})
    {
        Ptr<Entity> p = new Entity("p");
        Ptr<Entity> a = new Entity("a");
        Ptr<Entity> b = new Entity("b");
        Ptr<Entity> c = new Entity("c");
        p->addChild(a);
        p->addChild(b);
        p->addChild(c);
        Entity* const gone = std::string(name) == "a" ? a.ptr() : b.ptr();
        gone->detachFromParent();
        EXPECT_EQ(gone->parent(), nullptr);
        EXPECT_EQ(gone->nextSibling(), nullptr);
        EXPECT_EQ(gone->previousSibling(), nullptr);
        EXPECT_EQ(children(p), std::string(name) == "a" ? "bc" : "ac");
        gone->detachFromParent();
    }
}

TEST(Entity, AParentKeepsItsChildrenAliveAndReleasesThemAsRoots)
{
    Ptr<Entity> parent = new Entity("p");
    // Held by a plain pointer so that the parent's reference is the only one. The pointer must not
    // be used once parent is released.
    Entity* const child = new Entity("c");
    parent->addChild(child);
    Ptr<Entity> grandchild = new Entity("g");
    child->addChild(grandchild);
    EXPECT_EQ(child->references(), 1);
    parent = nullptr;
    // The child was released with its parent and gave up the grandchild as a root.
    EXPECT_EQ(grandchild->parent(), nullptr);
    EXPECT_EQ(grandchild->references(), 1);
}

TEST(Entity, WorldTransformsComposeDownTheTree)
{
    Tree t;
    t.root->setTransform(translation(100, 200));
    t.a->setTransform(translation(10, 20));
    t.a2->setTransform(translation(1, 2));
    // a2 adds up three levels: 100 + 10 + 1 and 200 + 20 + 2. Neither b nor b1 has a move of its
    // own, so b1 sits where the root is.
    EXPECT_EQ(origin(t.a2), math::float2(111, 222));
    EXPECT_EQ(origin(t.b1), math::float2(100, 200));
}

TEST(Entity, SettingATransformReachesEveryDescendantButNoSiblingOrAncestor)
{
    Tree t;
    // Reading every world transform first matters: a value worked out before the change must not
    // be handed out after it.
    for (Entity* e : {t.root.ptr(), t.a.ptr(), t.a1.ptr(), t.a2.ptr(), t.b.ptr(), t.b1.ptr()})
        EXPECT_EQ(origin(e), math::float2(0, 0));
    t.a->setTransform(translation(5, 6));
    EXPECT_EQ(origin(t.a2), math::float2(5, 6));
    EXPECT_EQ(origin(t.a1), math::float2(5, 6));
    EXPECT_EQ(origin(t.a), math::float2(5, 6));
    EXPECT_EQ(origin(t.b), math::float2(0, 0));
    EXPECT_EQ(origin(t.root), math::float2(0, 0));
    // A later change higher up reaches a descendant whose world transform was read already.
    t.root->setTransform(translation(1, 1));
    EXPECT_EQ(origin(t.a2), math::float2(6, 7));
    EXPECT_EQ(origin(t.b1), math::float2(1, 1));
}

TEST(Entity, MovingAnEntityUpdatesTheWorldTransformsOfItsSubtree)
{
    Tree t;
    t.b->setTransform(translation(50, 0));
    t.a->setTransform(translation(0, 7));
    EXPECT_EQ(origin(t.a1), math::float2(0, 7));
    // The local transform of a stays (0, 7) through both moves, so a1 goes to (50, 7) under b and
    // back to (0, 7) once a is a root.
    t.a->setParent(t.b);
    EXPECT_EQ(origin(t.a1), math::float2(50, 7));
    t.a->detachFromParent();
    EXPECT_EQ(origin(t.a1), math::float2(0, 7));
}

TEST(Entity, LongStaleChainsComeUpToDateFromTheTopDown)
{
    // Each link moves one to the right; the chain is far longer than one pass of the update
    // brings up to date, and its world transforms were read before the root moved.
    for (int length : {2, 31, 32, 33, 64, 65, 200})
    {
        SCOPED_TRACE(length);
        // Only the root is held by a Ptr. The other links live by their parent's reference, so the
        // raw pointers in chain are valid just as long as root is.
        Ptr<Entity> const root = new Entity("root");
        std::vector<Entity*> chain = {root};
        for (int i = 1; i < length; ++i)
        {
            Entity* const link = new Entity("link");
            link->setTransform(translation(1, 0));
            chain.back()->addChild(link);
            chain.push_back(link);
        }
        // The root has not moved yet, so the last entity is length - 1 steps out. This read also
        // works out the chain, which the next change then makes stale.
        EXPECT_EQ(origin(chain.back()), math::float2(static_cast<float>(length - 1), 0));
        root->setTransform(translation(1000, 5));
        Entity* const middle = chain[chain.size() / 2];
        // Reading the middle first brings the upper part up to date, so the read of the last link
        // meets a chain that is only partly stale.
        EXPECT_EQ(origin(middle), math::float2(static_cast<float>(1000 + chain.size() / 2), 5));
        EXPECT_EQ(origin(chain.back()), math::float2(static_cast<float>(1000 + length - 1), 5));
        root->setTransform(translation(-7, 0));
        EXPECT_EQ(origin(chain.back()), math::float2(static_cast<float>(length - 8), 0));
        // The cast to int keeps the sum signed: with length 2 it is -7 + 1 = -6, which would wrap
        // to a huge number in size_t.
        EXPECT_EQ(origin(middle), math::float2(static_cast<float>(-7 + static_cast<int>(chain.size() / 2)), 0));
    }
}

TEST(Entity, AWorldTransformIs3DOnlyWhenTheLocalOneIs)
{
    Ptr<Entity> parent = new Entity("p");
    Ptr<Entity> child = new Entity("c");
    parent->addChild(child);
    math::float3x4 deep(1.f);
    deep.m[2][3] = 9;
    parent->setTransform(Transform(deep, Transform::FLAG_3D));
    // Being 3D does not pass down from the parent; the child's own transform decides.
    EXPECT_FALSE(child->getWorldTransform().is3D());
    parent->setTransform(Transform());
    child->setTransform(Transform(deep, Transform::FLAG_3D));
    EXPECT_TRUE(child->getWorldTransform().is3D());
    EXPECT_EQ(child->getWorldTransform().matrix().m[2][3], 9.f);
}

TEST(EntityDeathTest, ReparentingIntoItselfOrItsSubtreeOrBeforeAStrangerIsFatal)
{
    // Each death check runs its statement in a child process, so the tree stays whole for the next
    // one. The patterns are regular expressions, hence the escaped brackets and bars.
    Tree t;
    EXPECT_DEATH(t.a->setParent(nullptr), "parent, function setParent");
    EXPECT_DEATH(t.root->addChild(nullptr), "child, function addChild");
    EXPECT_DEATH(t.a->setParent(t.a2), "!parent->hasAsParent\\(this\\)");
    EXPECT_DEATH(t.a->setParent(t.a), "parent != this");
    EXPECT_DEATH(t.a1->setParent(t.a, t.b1), "!before \\|\\| before->m_parent == parent");
}

TEST(EntityHierarchyIterator, VisitsTheSubtreeInPreOrderAndEnds)
{
    Tree t;
    EXPECT_EQ(preOrder(t.root), "root a a1 a2 b b1 ");
    // A subtree's walk stays inside it: the root's siblings are not visited.
    EXPECT_EQ(preOrder(t.a), "a a1 a2 ");
    EXPECT_EQ(preOrder(t.a1), "a1 ");
    EXPECT_EQ(preOrder(t.b1), "b1 ");

    // After b and b1 the iterator holds null, and a further step must leave it there.
    game::EntityHierarchyIterator it(t.b);
    ++it;
    ++it;
    EXPECT_EQ(it.get(), nullptr);
    ++it;
    EXPECT_EQ(it.get(), nullptr);
}
