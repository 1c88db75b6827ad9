#ifndef PARTICLES_PARTICLESYSTEM_H
#define PARTICLES_PARTICLESYSTEM_H

#include <Particles/ParticleEmitter.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <vector>

namespace game
{
class Resources;
}

namespace lua
{
class LuaState;
class LuaTable;
} // namespace lua

/** The emitters of one effect; it has finished when its last emitter has. */
class ParticleSystem : public lang::Object
{
public:
    typedef std::vector<lang::Ptr<ParticleEmitter>> Emitters;

    /** No emitters; new emitters get the resources (not owned). */
    explicit ParticleSystem(game::Resources* resources);
    ~ParticleSystem() override;

    /**
     * Appends an emitter for each table in the particles table's "emitters" whose "emitterType"
     * is "box" or "sphere", set up from it; other entries make none. The Lua stack is kept.
     * @exception lua::LuaException when "emitters" is not a table, or an emitter table holds a
     * value the table accessors refuse.
     */
    void setupFromLua(lua::LuaState* luastate, lua::LuaTable* particles);
    /** Updates the emitters in order and removes the finished ones; false when that left none. */
    bool update(float dt);
    void cancelEmissions();
    Emitters const& getEmitters() const { return m_emitters; }

private:
    Emitters m_emitters;
    game::Resources* m_resources;
};

#endif
