/*
 * Checks that a delegate binds an object to one of its member functions, and that its memento, a
 * form whose type no longer shows the arguments, can be compared, tested for emptiness and turned
 * back into a delegate. Turning it back works only with the argument types it was made with. Small
 * local classes serve as targets and show in their state or output which function ran.
 */
#include <game/Delegate.h>
#include <gtest/gtest.h>
#include <string>

using game::Delegate;
using game::DelegateMemento;

namespace
{
struct Counter
{
    int total = 0;
    void add(int n) { total += n; }
    void subtract(int n) { total -= n; }
};

struct Named
{
    virtual ~Named() {}
    virtual void say(std::string* out) { *out += "named"; }
};

// The handler's class is the second base, so the object pointer must be adjusted.
struct Both : Counter, Named
{
    void say(std::string* out) override { *out += "both " + std::to_string(total); }
};
} // namespace

TEST(Delegate, CallsTheMemberFunctionOnTheObject)
{
    Counter c;
    Delegate<int> const d(&c, &Counter::add);
    d(3);
    d(4);
    EXPECT_EQ(c.total, 7);
}

TEST(Delegate, MementosAreEqualWhenObjectAndFunctionAre)
{
    Counter a;
    Counter b;
    DelegateMemento const aAdd = Delegate<int>(&a, &Counter::add).memento();
    EXPECT_EQ(aAdd, Delegate<int>(&a, &Counter::add).memento());
    EXPECT_NE(aAdd, Delegate<int>(&b, &Counter::add).memento());
    EXPECT_NE(aAdd, Delegate<int>(&a, &Counter::subtract).memento());
    EXPECT_NE(aAdd, DelegateMemento());
    EXPECT_TRUE(DelegateMemento().empty());
    EXPECT_FALSE(aAdd.empty());
}

TEST(Delegate, AVirtualFunctionIsResolvedOnTheObjectAtEachCall)
{
    Both both;
    both.total = 5;
    std::string out;
    // Bound through the base class's function, restored from the erased form.
    Delegate<std::string*> const d(Delegate<std::string*>(&both, &Named::say).memento());
    // The pointer names Named::say, yet Both's override runs and reads total, so "both 5" comes
    // out and not "named".
    d(&out);
    EXPECT_EQ(out, "both 5");
}

TEST(DelegateDeathTest, RestoringWithOtherArgumentTypesIsFatal)
{
    Counter c;
    DelegateMemento const m = Delegate<int>(&c, &Counter::add).memento();
    // The braces are needed: Delegate<float>(m) as a statement would declare a new variable m
    // instead of restoring the memento.
    EXPECT_DEATH(Delegate<float>{m}, "memento.m_signature");
    EXPECT_DEATH(Delegate<int>()(1), "!m_memento.empty\\(\\)");
}
