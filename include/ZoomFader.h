#ifndef ZOOMFADER_H
#define ZOOMFADER_H

#include <TileObjectListener.h>
#include <lang/Object.h>
#include <math/float2.h>

/**
 * Fades the objects it listens to: transparent at the zoom of the first bound, opaque at the
 * second, and opaque again with distance from the centre past the fade start.
 */
class ZoomFader : public lang::Object, public TileObjectListener
{
public:
    /** Centre (0, 0), zoom bounds (0.5, 1), fading from 100 over 100 units, zoom 1. */
    ZoomFader();

    /** Sets the object's alpha from the zoom and its distance from the centre. */
    void objectStartedRendering(TileObject& object) override;

    /** The camera centre in screen-axis units. */
    void setCenterPosition(math::float2 const& centre) { m_centre = centre; }
    /** (fade start, fade range); a range of 0 makes every object past the start opaque at once. */
    void setDistanceFadeBounds(math::float2 const& bounds);
    /** (zoom of alpha 0, zoom of alpha 1); equal bounds fade nothing. */
    void setZoomBounds(math::float2 const& bounds);
    void setZoom(float zoom);

    float getZoomFactor() const { return m_zoomFactor; }

private:
    math::float2 m_centre;
    math::float2 m_zoomBounds;
    float m_fadeStart;
    float m_inverseFadeRange;
    float m_zoom;
    float m_zoomFactor;

    void updateZoomFactor();
};

#endif
