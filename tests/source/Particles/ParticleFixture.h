#ifndef TESTS_SOURCE_PARTICLES_PARTICLEFIXTURE_H
#define TESTS_SOURCE_PARTICLES_PARTICLEFIXTURE_H

#include "TileWorldFixture.h"
#include <io/ByteArrayInputStream.h>
#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <lang/Ptr.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <math/RandomUtil.h>
#include <gtest/gtest.h>
#include <string>

namespace particles_test
{
/**
 * A tile world whose manager has a registry with the sprites "spark0" to "spark3" and "smoke",
 * a Lua state, and the random source seeded with 1 for every test.
 */
class ParticleFixture : public ::testing::Test
{
protected:
    // Declared first, so that it goes last: the particle objects hold references into it.
    lua::LuaState lua;
    lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext(480, 320);
    lang::Ptr<game::Resources> res = new game::Resources(ctx);
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(
        ctx->createImage(256, 256, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
    lang::Ptr<TileManager> tm = new TileManager(30, 30, 64.f, 0.f, 0.f, res, ctx, 1, math::float2(0.f, 0.f), 0.5f,
                                                -45.f * tileworld_test::PI / 180.f, 45.f * tileworld_test::PI / 180.f);

    ParticleFixture()
    {
        for (int k = 0; k < 4; ++k)
            sheet->createSprite("spark" + std::to_string(k), 16 * k, 0, 16, 16, 8, 8);
        sheet->createSprite("smoke", 0, 16, 32, 32, 16, 16);
        res->addSpriteSheet("sheet", sheet);
        math::RandomUtil::setSeed(1);
    }

    void run(std::string const& code)
    {
        io::ByteArrayInputStream in(code.data(), static_cast<int>(code.size()));
        lua.compile(in, "test", nullptr);
    }

    /** The table that the Lua expression makes. */
    lua::LuaTable table(std::string const& expression)
    {
        run("t = " + expression);
        return lua.globals().getTable("t");
    }
};
} // namespace particles_test

#endif
