#ifndef TILE_H
#define TILE_H

#include <lang/Object.h>
#include <cstdint>

/**
 * One cell of the tile grid: the ids of the objects standing on it in drawing order, with a
 * flag byte per slot, the render queues its anchored objects may draw in, and its ground state.
 */
class Tile : public lang::Object
{
public:
    enum
    {
        MAX_OBJECTS_PER_TILE = 12
    };

    /** Ground states; objects placed on a tile raise it. */
    enum State : std::uint16_t
    {
        STATE_LAND = 1,
        STATE_WATER = 2,
        STATE_COLLISION = 8,
        STATE_OCCLUDED = 16,
    };

    /** Slot flags: the anchor tile of an object gets both. */
    enum SlotFlag : std::uint8_t
    {
        SLOT_ANCHOR = 1,
        SLOT_FOOTPRINT = 2,
    };

    /** No objects, every render queue shown. */
    explicit Tile(char state);

    /**
     * Puts the id into slot position, moving the later slots up; -1 or a position at or past
     * the count appends. Returns 0 (and logs) when the tile is full, else 1.
     */
    int insertObject(long id, int flags, int position);
    /** Takes the first live slot holding the id out; a missing id is only logged. */
    void removeObject(long id);

    int getObjectCount() const { return m_count; }
    /** Slot index below getObjectCount(). */
    long getObjectId(int slot) const { return m_objectIds[slot]; }
    int getSlotFlags(int slot) const { return m_slotFlags[slot]; }

    /** Bit q set: objects anchored here in render queue q are drawn. */
    std::uint16_t getRenderQueueMask() const { return m_renderQueueMask; }
    void setRenderQueueMask(std::uint16_t mask) { m_renderQueueMask = mask; }

    std::uint16_t getState() const { return m_state; }
    void setState(std::uint16_t state) { m_state = state; }

private:
    std::int32_t m_objectIds[MAX_OBJECTS_PER_TILE];
    std::uint8_t m_slotFlags[MAX_OBJECTS_PER_TILE];
    std::uint16_t m_renderQueueMask;
    std::uint16_t m_count;
    std::uint16_t m_state;
};

#endif
