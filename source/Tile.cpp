/*
 * Holds a tile's object ids and slot flags in two parallel arrays without gaps. Insertion and
 * removal shift both together, so the objects keep their order.
 */
#include <Tile.h>
#include <lang/Debug.h>

Tile::Tile(char state)
    : m_objectIds(), m_slotFlags(), m_renderQueueMask(0xffff), m_count(0),
      m_state(static_cast<std::uint16_t>(static_cast<unsigned char>(state)))
{
}

int Tile::insertObject(long id, int flags, int position)
{
    if (m_count >= MAX_OBJECTS_PER_TILE)
    {
        lang::Debug::printf(
            "CRITICAL: TRIED TO ADD AN OBJECT TO TILE, BUT MAX_OBJECTS_PER_TILE (  %d  )  IS ALREADY REACHED \n",
            static_cast<int>(MAX_OBJECTS_PER_TILE));
        return 0;
    }
    int slot = m_count;
    if (position >= 0 && position < m_count)
    {
        // Shifts from the end so that no slot is overwritten before it is copied: 7, 8, 9 with 5
        // put at 1 becomes 7, 5, 8, 9. A position outside the used slots appends instead.
        for (int i = m_count; i > position; --i)
        {
            m_objectIds[i] = m_objectIds[i - 1];
            m_slotFlags[i] = m_slotFlags[i - 1];
        }
        slot = position;
    }
    m_objectIds[slot] = static_cast<std::int32_t>(id);
    m_slotFlags[slot] = static_cast<std::uint8_t>(flags);
    ++m_count;
    return 1;
}

void Tile::removeObject(long id)
{
    for (int i = 0; i < m_count; ++i)
    {
        // Only the first match is removed; a second entry of the same id stays.
        if (m_objectIds[i] != id)
            continue;
        for (int j = i + 1; j < m_count; ++j)
        {
            m_objectIds[j - 1] = m_objectIds[j];
            m_slotFlags[j - 1] = m_slotFlags[j];
        }
        --m_count;
        return;
    }
    lang::Debug::printf("TRIED TO REMOVE OBJECT THAT IS NOT IN THE TILE \n");
}
