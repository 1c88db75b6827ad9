/*
 * Draws several sprites as one, each at its own offset from a common origin. Adding a part
 * recomputes the box around all parts, which supplies the composite's width, height and pivot.
 * draw turns the anchor into a shift of the origin, then draws each part at its pivot, rotating
 * the offsets itself when the render state holds an angle.
 */
#include <game/CompoSprite.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <lang/Assert.h>
#include <algorithm>

namespace game
{
namespace
{
// Puts the render state's pivot back however the drawing ends.
class PivotRestore
{
public:
    explicit PivotRestore(gr::RenderState2D& state) : m_state(state), m_pivot(state.pivot) {}
    ~PivotRestore() { m_state.pivot = m_pivot; }
    PivotRestore(PivotRestore const&) = delete;
    PivotRestore& operator=(PivotRestore const&) = delete;

private:
    gr::RenderState2D& m_state;
    math::float2 m_pivot;
};
} // namespace

CompoSprite::CompoSprite() : m_width(0), m_height(0), m_pivotX(0), m_pivotY(0)
{
}

void CompoSprite::addSprite(std::string const& name, float x, float y, Sprite* sprite)
{
    ORV_ASSERT(sprite);
    m_entries.push_back(Entry{name, sprite, x, y});
    calculateBounds();
}

void CompoSprite::calculateBounds()
{
    // Two 10 by 10 parts with pivot 5, 5 at offsets (0, 0) and (20, 0) span -5 to 25 across: width
    // 30, pivot x 5. Without parts all stays 0.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        Entry const& e = m_entries[i];
        int const x = static_cast<int>(e.x);
        int const y = static_cast<int>(e.y);
        int const l = x - e.sprite->getPivotX();
        int const t = y - e.sprite->getPivotY();
        int const r = l + e.sprite->getWidth();
        int const b = t + e.sprite->getHeight();
        // The first part sets the box outright; starting from 0 would stretch it to the origin
        // even where no part reaches.
        left = i == 0 ? l : std::min(left, l);
        top = i == 0 ? t : std::min(top, t);
        right = i == 0 ? r : std::max(right, r);
        bottom = i == 0 ? b : std::max(bottom, b);
    }
    m_width = right - left;
    m_height = bottom - top;
    m_pivotX = -left;
    m_pivotY = -top;
}

void CompoSprite::draw(gr::Context* context, float x, float y, Anchor const& anchor) const
{
    // With height 30 and pivot y 5, BOTTOM moves the origin by -25, VCENTER by -10 and TOP by 5.
    switch (anchor.vertical())
    {
    case Anchor::BOTTOM: y += m_pivotY - m_height; break;
    case Anchor::VCENTER: y += m_pivotY - (m_height >> 1); break;
    case Anchor::TOP: y += m_pivotY; break;
    case Anchor::BASELINE:
    case Anchor::VPIVOT: break;
    }
    switch (anchor.horizontal())
    {
    case Anchor::RIGHT: x += m_pivotX - m_width; break;
    case Anchor::HCENTER: x += m_pivotX - (m_width >> 1); break;
    case Anchor::LEFT: x += m_pivotX; break;
    case Anchor::HPIVOT: break;
    }

    Anchor const atPivot(Anchor::VPIVOT, Anchor::HPIVOT);
    gr::RenderState2D& state = context->getRenderState2D();
    if (state.angle == 0)
    {
        for (Entry const& e : m_entries)
            e.sprite->draw(context, x + e.x, y + e.y, atPivot);
        return;
    }
    PivotRestore const restore(state);
    float const c = state.rotation[0][0];
    float const s = state.rotation[0][1];
    for (Entry const& e : m_entries)
    {
        // The pivot lives in the shared state, so it has to be set anew before each part is drawn.
        state.pivot = math::float2(static_cast<float>(e.sprite->getPivotX()), static_cast<float>(e.sprite->getPivotY()));
        // The offset is turned before it is added: with c 0 and s 1, offset (10, 0) lands at (x, y
        // + 10).
        e.sprite->draw(context, x + c * e.x - s * e.y, y + s * e.x + c * e.y, atPivot);
    }
}
} // namespace game
