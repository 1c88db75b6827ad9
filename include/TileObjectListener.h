#ifndef TILEOBJECTLISTENER_H
#define TILEOBJECTLISTENER_H

class TileObject;

/** Told by a world object at the start of each of its draws; not owned by the object. */
class TileObjectListener
{
public:
    virtual void objectStartedRendering(TileObject& object) = 0;

protected:
    // Never deleted through this interface.
    ~TileObjectListener() = default;
};

#endif
