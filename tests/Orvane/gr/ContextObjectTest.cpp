/*
 * Checks the class ids of graphics objects and the scope guard that locks them. The guard takes a
 * reference and locks when constructed, then unlocks and lets go when it leaves its scope. Probe
 * and the fake texture record these calls, so the tests can follow the order, a refused lock, a
 * failing unlock and the reference count afterwards.
 */
#include <gr/ContextObject.h>
#include <gr/FakeContext.h>
#include <gr/GraphicsException.h>
#include <gr/Primitive.h>
#include <gr/Texture.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <lang/throwError.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <vector>

using gr::ContextObject;
using testsupport::FakeContext;
using testsupport::thrownMessage;

namespace
{
// Stands in for a graphics object and writes lock types and unlocks into one list, which also
// shows their order. An unlock is entered as -1.
class Probe : public ContextObject
{
public:
    Probe() : ContextObject(CLASSID_SHADER) {}

    void lock(LockType type) override { calls.push_back(type); }
    void unlock() override
    {
        // Recorded before the possible throw, so a failing unlock still shows up in the list.
        calls.push_back(-1);
        if (failUnlock)
            lang::throwError(lang::Exception(lang::Format("upload failed")));
    }

    std::vector<int> calls;
    bool failUnlock = false;
};

TEST(ContextObject, BaseReportsReadAndWriteAndItsClass)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    lang::Ptr<gr::Texture> texture = ctx->createTexture(4, 4, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, 0);
    // No lock has been taken here, yet the texture reports both bits.
    EXPECT_EQ(texture->locked(), ContextObject::LOCK_READ | ContextObject::LOCK_WRITE);
    EXPECT_EQ(texture->classId(), ContextObject::CLASSID_TEXTURE);
    lang::Ptr<gr::Image> image = ctx->createImage(4, 4, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8,
                                                  gr::Context::USAGE_DEFAULT);
    EXPECT_EQ(image->classId(), ContextObject::CLASSID_IMAGE);
    lang::Ptr<gr::Shader> shader = ctx->createShader("shaders/sprite", 0);
    EXPECT_EQ(shader->classId(), ContextObject::CLASSID_SHADER);
    gr::VertexFormat vf;
    vf.addPosition(gr::VertexFormat::DF_V3_32);
    lang::Ptr<gr::Primitive> primitive =
        ctx->createPrimitive(gr::Primitive::PRIM_POINTS, vf, 1, 0, gr::Context::USAGE_DEFAULT);
    EXPECT_EQ(primitive->classId(), ContextObject::CLASSID_PRIMITIVE);
}

TEST(ContextObject, LockGuardLocksHoldsAndUnlocks)
{
    lang::Ptr<Probe> probe = new Probe();
    {
        ContextObject::Lock lock(probe, ContextObject::LOCK_WRITE);
        EXPECT_EQ(probe->calls, std::vector<int>{ContextObject::LOCK_WRITE});
        // One reference belongs to probe and one to the guard, which keeps the object alive while
        // it is locked.
        EXPECT_EQ(probe->references(), 2);
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(probe->calls, (std::vector<int>{ContextObject::LOCK_WRITE, -1}));
    EXPECT_EQ(probe->references(), 1);
}

TEST(ContextObject, TexturesRefuseWriteLocksAndNothingIsUnlocked)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    // The cast down to FakeTexture gives access to its lock and unlock counters.
    lang::Ptr<testsupport::FakeTexture> texture = static_cast<testsupport::FakeTexture*>(
        ctx->createTexture(8, 8, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, 0));
    EXPECT_EQ(thrownMessage<gr::GraphicsException>(
                  [&] { ContextObject::Lock lock(texture, ContextObject::LOCK_WRITE); }),
              "Only LOCK_READ is supported when locking texture");
    // The lock throws inside the guard's constructor, so the guard's destructor never runs and no
    // unlock follows. The reference it took must still be released, which the count of 1 confirms.
    EXPECT_EQ(texture->unlocks(), 0);
    EXPECT_EQ(texture->references(), 1);
    {
        ContextObject::Lock lock(texture, ContextObject::LOCK_READ);
    }
    // The refused write attempt is not counted; this is the read lock alone.
    EXPECT_EQ(texture->locks(), 1);
    EXPECT_EQ(texture->unlocks(), 1);
}

TEST(ContextObject, AFailedUnlockIsReportedUnlessAlreadyUnwinding)
{
    lang::Ptr<Probe> probe = new Probe();
    probe->failUnlock = true;
    // The guard ends with the lambda, so this exception comes out of its destructor. Destructors
    // are noexcept by default, so the guard's has to be declared as able to throw.
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { ContextObject::Lock lock(probe, ContextObject::LOCK_WRITE); }),
              "upload failed");
    // A second exception while the first leaves the scope would end the process; the first arrives.
    EXPECT_EQ(thrownMessage<gr::GraphicsException>([&] {
                  ContextObject::Lock lock(probe, ContextObject::LOCK_WRITE);
                  lang::throwError(gr::GraphicsException(lang::Format("drawing failed")));
              }),
              "drawing failed");
    // Neither the throwing destructor nor the unwinding may leak the guard's reference.
    EXPECT_EQ(probe->references(), 1);
}

TEST(ContextObjectDeathTest, ProgrammingErrors)
{
    // EXPECT_DEATH runs its statement in a child process, so the test carries on afterwards. The
    // second argument is a pattern looked for in the error output.
    EXPECT_DEATH(ContextObject::Lock(nullptr, ContextObject::LOCK_READ), "obj");
    lang::Ptr<FakeContext> ctx = new FakeContext();
    gr::VertexFormat vf;
    vf.addPosition(gr::VertexFormat::DF_V3_32);
    lang::Ptr<gr::Primitive> primitive =
        ctx->createPrimitive(gr::Primitive::PRIM_POINTS, vf, 1, 0, gr::Context::USAGE_DEFAULT);
    // Calling this on a primitive ends the process instead of throwing, so callers cannot catch
    // it.
    EXPECT_DEATH(primitive->setOpacity(1), "false");
    lang::Ptr<gr::Texture> texture = ctx->createTexture(4, 4, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, 0);
    EXPECT_DEATH(texture->clear(), "Not implemented!");
}
} // namespace
