#ifndef PARTICLES_PARTICLESYSTEMTILEOBJECT_H
#define PARTICLES_PARTICLESYSTEMTILEOBJECT_H

#include <Particles/ParticleSystem.h>
#include <TileObject.h>
#include <lang/Ptr.h>
#include <lua/LuaFunction.h>
#include <lua/LuaTable.h>
#include <vector>

namespace gr
{
class Context;
}

namespace lua
{
class LuaState;
}

class RenderPropagateData;
class TileManager;

/**
 * A world object whose pictures are the particles of its systems. When a system finishes the
 * object removes it and calls the script's finish function with the finish argument; the object
 * stays in the world, drawing nothing once its last system is gone, until a script removes it.
 */
class ParticleSystemTileObject : public TileObject
{
public:
    typedef std::vector<lang::Ptr<ParticleSystem>> Systems;

    /**
     * Made inside a script's call, whose arguments are on the Lua stack: the description table at
     * position 1, the finish function at 2 and the finish argument (a table) at 3. One system
     * with the manager's resources is set up from the description's "particles". No renderer.
     * Neither the manager nor the context is owned; the object must go before the Lua state.
     * @exception lua::LuaException for arguments of the wrong types or a description the
     * table accessors refuse.
     */
    ParticleSystemTileObject(TileManager* manager, gr::Context* context, lua::LuaState* luastate);
    ~ParticleSystemTileObject() override;

    char const* name() const override { return "ParticleSystemTileObject"; }

    /**
     * Updates the systems in order; each one that finished is removed and the finish function
     * called for it. The finish function may remove this object or release the manager: both
     * stay alive until this returns. False once no system is left.
     * @exception lua::LuaException when the finish function fails (its system is already removed).
     */
    bool update(TileManager* manager, float dt) override;
    /** Queues one primitive per particle that has a frame, in system, emitter and particle order. */
    void draw(TileManager* manager, RenderPropagateData* data) override;
    void cancelEmissions();

    Systems const& getParticleSystems() const { return m_systems; }
    gr::Context* getContext() const { return m_context; }

private:
    Systems m_systems;
    gr::Context* m_context;
    lua::LuaFunction m_finish;
    lua::LuaTable m_finishArgument;
};

#endif
