/*
 * Pins the reference counting shared by lang::Object and lang::Ptr. A new object starts at zero
 * references, a Ptr that holds it adds one, and dropping the last Ptr deletes it. The tests follow
 * this through references() and a death counter kept outside the objects. The death tests expect
 * failed assertions, which end the process, so they run in a child process.
 */
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>

namespace
{
// Adds one to the caller's counter on destruction, so a missed delete shows as 0 and a double
// delete as 2. Copies share the counter, which must outlive them.
class Counted : public lang::Object
{
public:
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() override { ++*m_deaths; }

private:
    int* m_deaths;
};

TEST(Object, CountsReferencesAndDeletesOnce)
{
    int deaths = 0;
    Counted* obj = new Counted(&deaths);
    EXPECT_EQ(obj->references(), 0);
    {
        lang::Ptr<Counted> a(obj);
        EXPECT_EQ(obj->references(), 1);
        {
            lang::Ptr<Counted> b(a);
            EXPECT_EQ(obj->references(), 2);
        }
        EXPECT_EQ(obj->references(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Object, CopyStartsWithNoReferences)
{
    int deaths = 0;
    lang::Ptr<Counted> a(new Counted(&deaths));
    // The count belongs to the object and is not copied. Were a's count of 1 taken over,
    // destroying this stack copy would trip the assertion in ~Object.
    Counted copy(*a);
    EXPECT_EQ(copy.references(), 0);
    copy = *a;
    EXPECT_EQ(copy.references(), 0);
    EXPECT_EQ(a->references(), 1);
}

TEST(Ptr, AssignmentRetainsBeforeReleasing)
{
    int deaths = 0;
    lang::Ptr<Counted> a(new Counted(&deaths));
    Counted* raw = a;
    // Releasing first would take the count from 1 to 0 and delete the object before it could be
    // retained again.
    a = raw;
    a = a;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(raw->references(), 1);

    lang::Ptr<Counted> b(new Counted(&deaths));
    // The object that b held loses its only reference here and dies, while a's object goes to 2.
    b = a;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(raw->references(), 2);

    a = nullptr;
    b = lang::Ptr<Counted>();
    EXPECT_EQ(deaths, 2);
}

TEST(Ptr, ConvertsToBaseAndTestsForNull)
{
    int deaths = 0;
    lang::Ptr<Counted> a(new Counted(&deaths));
    lang::Ptr<lang::Object> base(a);
    EXPECT_EQ(base->references(), 2);
    lang::Ptr<Counted> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty.ptr() == nullptr);
    EXPECT_TRUE(a);
}

using ObjectDeathTest = ::testing::Test;

TEST(ObjectDeathTest, DereferencingAnEmptyPointerAborts)
{
    lang::Ptr<lang::Object> empty;
    EXPECT_DEATH((void)empty->references(), "Assertion failed: m_ptr, function operator->, file .*Ptr.h");
    EXPECT_DEATH((void)*empty, "Assertion failed: m_ptr, function operator\\*");
}

TEST(ObjectDeathTest, DestroyingAReferencedObjectAborts)
{
    // The extra retain() leaves the count at 1 when the stack object goes out of scope.
    EXPECT_DEATH(
        {
            int deaths = 0;
            Counted onStack(&deaths);
            onStack.retain();
        },
        "Assertion failed: 0 == m_refs, function ~Object, file .*Object.cpp");
}
} // namespace
