/*
 * Sets an object's alpha each time it starts rendering, adding a zoom term to a term that grows
 * with distance from a centre. The zoom term is cached and recomputed when the zoom or its bounds
 * change.
 */
#include <TileObject.h>
#include <ZoomFader.h>
#include <game/Entity.h>
#include <cmath>
#include <limits>

namespace
{
/** Into [0, 1]; NaN is opaque. */
float unitClamp(float v)
{
    if (v <= 0.f)
        return 0.f;
    // NaN fails both comparisons and ends up here as 1.
    return v < 1.f ? v : 1.f;
}
} // namespace

ZoomFader::ZoomFader()
    : m_zoomBounds(0.5f, 1.f), m_fadeStart(100.f), m_inverseFadeRange(0.01f), m_zoom(1.f), m_zoomFactor(1.f)
{
}

void ZoomFader::objectStartedRendering(TileObject& object)
{
    game::Entity const* const entity = object.getEntity();
    if (!entity)
        return;
    float const(&m)[3][4] = entity->getWorldTransform().matrix().m;
    float const distance = math::float2(m[0][3] - m_centre.x, m[1][3] - m_centre.y).length();
    float const beyond = distance - m_fadeStart;
    // Past the start only, so that an infinite inverse range (a range of 0) never meets 0.
    float const distanceTerm = beyond > 0.f ? beyond * m_inverseFadeRange : 0.f;
    // With a fade start of 100, an inverse range of 0.01 and a zoom factor of 0.2, a distance of
    // 150 gives 0.2 + 0.5 = 0.7.
    object.setAlpha(unitClamp(m_zoomFactor + distanceTerm));
}

void ZoomFader::setDistanceFadeBounds(math::float2 const& bounds)
{
    m_fadeStart = bounds.x;
    // The second value is the length of the fade, not its end.
    m_inverseFadeRange = bounds.y != 0.f ? 1.f / bounds.y : std::numeric_limits<float>::infinity();
}

void ZoomFader::setZoomBounds(math::float2 const& bounds)
{
    m_zoomBounds = bounds;
    updateZoomFactor();
}

void ZoomFader::setZoom(float zoom)
{
    m_zoom = zoom;
    updateZoomFactor();
}

void ZoomFader::updateZoomFactor()
{
    float const range = m_zoomBounds.y - m_zoomBounds.x;
    // Bounds 0.5 and 1 with zoom 0.6 give 0.2.
    m_zoomFactor = range != 0.f ? unitClamp((m_zoom - m_zoomBounds.x) / range) : 1.f;
}
