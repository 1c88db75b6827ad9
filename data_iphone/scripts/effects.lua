-- Particles, positional and ambient sound, and the screen effects: a gem that flies to the HUD
-- tinted in its colour with a motion-blur trail behind it.

-- Particle objects whose last system finished; they are removed at the next frame, outside the
-- tile world's update that reported them.
finishedEffects = {}

local GEM_TINTS = { RED = { 1, 0.3, 0.32 }, GREEN = { 0.3, 1, 0.45 }, BLUE = { 0.35, 0.6, 1 } }

function setupEffects()
    keepMusicPlaying()
end

-- A house's fire: smoke from the chimney's mouth and its crackle, which grows louder as the
-- camera comes near.
function addChimneyFire(houseId, composite, x, y)
    local cx, cy = 0, -60
    for _, p in ipairs(res.getCompoSpriteData(composite)) do
        if p[1] == "HOUSE_CHIMNEY" then
            cx, cy = p[2], p[3]
        end
    end
    local smoke = {
        renderQueue = QUEUE_EFFECTS,
        particles = {
            emitters = {
                {
                    emitterType = "box",
                    -- Positions are in the object's screen-axis units, relative to the house.
                    minOrigin = { cx - 1.5, cy - 2, 0 },
                    maxOrigin = { cx + 1.5, cy, 0 },
                    minVelocity = { 3, -26, 0 },
                    maxVelocity = { 9, -17, 0 },
                    minAcceleration = { 2, 1, 0 },
                    maxAcceleration = { 5, 3, 0 },
                    minRotationVelocity = -0.4,
                    maxRotationVelocity = 0.4,
                    minScaleBegin = 0.45,
                    maxScaleBegin = 0.6,
                    minScaleEnd = 1.3,
                    maxScaleEnd = 1.8,
                    minLifeTime = 2.4,
                    maxLifeTime = 3.2,
                    minSpawnCount = 1,
                    maxSpawnCount = 1,
                    minSpawnTimer = 0.28,
                    maxSpawnTimer = 0.45,
                    -- A negative total is no limit: the chimney smokes for ever.
                    minTotalParticlesToSpawn = -1,
                    maxTotalParticlesToSpawn = -1,
                    -- The puff thins out over its life.
                    materials = {
                        { totalTime = 3.2, primitives = { { sprite = "SMOKE_1" }, { sprite = "SMOKE_2" },
                                                          { sprite = "SMOKE_3" }, { sprite = "SMOKE_4" } } },
                    },
                },
            },
        },
    }
    local arg = { kind = "smoke" }
    local id = Tilemap.createNewParticlesTileObject(smoke, particlesFinished, arg)
    arg.id = id
    arg.i, arg.j = Tilemap.addTileObjectToWorldLocation(id, x, y, false)
    Tilemap.setObjectType(id, TYPE_EFFECT)
    Tilemap.playSpatialSound({ clipName = "chimney", x = x, y = y, radius = 420, volume = 0.9,
                               track = TRACK_AMBIENT, looping = true })
end

-- A short burst of sparks above a world point.
function burstSparks(x, y)
    local sparks = {
        renderQueue = QUEUE_EFFECTS,
        particles = {
            emitters = {
                {
                    emitterType = "sphere",
                    minOrigin = { 0, -22, 0 },
                    maxOrigin = { 0, -22, 0 },
                    spawnSphereMinAxesDimensions = { -8, -8, 0 },
                    spawnSphereMaxAxesDimensions = { 8, 8, 0 },
                    minVelocity = { -70, -95, 0 },
                    maxVelocity = { 70, -25, 0 },
                    minAcceleration = { 0, 150, 0 },
                    maxAcceleration = { 0, 190, 0 },
                    minRotationVelocity = -6,
                    maxRotationVelocity = 6,
                    minScaleBegin = 0.8,
                    maxScaleBegin = 1.1,
                    minScaleEnd = 0.2,
                    maxScaleEnd = 0.4,
                    minLifeTime = 0.35,
                    maxLifeTime = 0.7,
                    -- All at once: one spawn of the whole total.
                    minSpawnCount = 16,
                    maxSpawnCount = 16,
                    minSpawnTimer = 1,
                    maxSpawnTimer = 1,
                    minTotalParticlesToSpawn = 16,
                    maxTotalParticlesToSpawn = 16,
                    materials = {
                        { totalTime = 0.2, primitives = { { sprite = "SPARK_1" }, { sprite = "SPARK_2" } } },
                        { primitives = { { sprite = "SPARK_2" } } },
                    },
                },
            },
        },
    }
    local arg = { kind = "sparks" }
    local id = Tilemap.createNewParticlesTileObject(sparks, particlesFinished, arg)
    arg.id = id
    arg.i, arg.j = Tilemap.addTileObjectToWorldLocation(id, x, y, false)
    Tilemap.setObjectType(id, TYPE_EFFECT)
end

-- The finish function of particle objects: called from inside the tile world's update.
function particlesFinished(arg)
    finishedEffects[#finishedEffects + 1] = arg
end

function removeFinishedEffects()
    for _, arg in ipairs(finishedEffects) do
        Tilemap.removeTileObjectFromIndex(arg.id, arg.i, arg.j)
        Tilemap.removeTileObject(arg.id)
    end
    finishedEffects = {}
end

-- Gems on their way to the HUD's counter, in screen pixels.
flyers = {}

function flyGemToHud(colour, x, y)
    local px, py = Tilemap.tileWorldToScreen(x, y)
    flyers[#flyers + 1] = { colour = colour, x0 = px, y0 = py - 20, t = 0 }
end

function updateEffects(dt)
    keepMusicPlaying()
    for k = #flyers, 1, -1 do
        local f = flyers[k]
        f.t = f.t + dt / 0.8
        if f.t >= 1 then
            table.remove(flyers, k)
            bumpGemCounter()
        end
    end
end

-- Draws the flying gems: the trail first, then the tinted gems over it. Both draw nothing on
-- renderers without shaders (OpenGL ES 1.1); the counter still counts.
function drawEffects()
    local hx, hy = gemCounterPosition()
    for _, f in ipairs(flyers) do
        local t = f.t * f.t
        local x = f.x0 + (hx - f.x0) * t
        local y = f.y0 + (hy - f.y0) * t - math.sin(f.t * math.pi) * 80
        local s = 1.4 - 0.6 * f.t
        local tint = GEM_TINTS[f.colour] or { 1, 1, 1 }
        addPointToMotionBlur("ICON_GEM_WHITE", x, y, s, s, f.t * 6)
        addTintedSprite("ICON_GEM_WHITE", x, y, s, s, f.t * 6, tint[1], tint[2], tint[3])
    end
    -- The trail outlives its gem by a moment: it fades on its own.
    drawMotionBlur()
    drawTintedSprites()
end
