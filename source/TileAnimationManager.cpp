#include <TileAnimationManager.h>
#include <TileAnimationState.h>
#include <algorithm>
#include <cmath>

namespace
{
typedef TileAnimationManager::AnimationFrame Frame;

/** The keyframes a time falls between, in the direction of play, and how far along it is. */
struct Segment
{
    int from;
    int to;
    float fraction;
};

bool between(float a, float b, float t)
{
    // Signs rather than (a - t) * (b - t) <= 0, whose product can overflow or vanish.
    return (a <= t && t <= b) || (b <= t && t <= a);
}

/**
 * Walks from the start index in the direction of play, wrapping from the end back to the start,
 * until a segment holds the time. Each segment is tried once, so unsorted keyframes end the walk
 * too; a time no segment holds takes the first keyframe when it is before it, else the last.
 */
Segment findSegment(std::vector<Frame> const& frames, bool reverse, int start, float t)
{
    int const last = static_cast<int>(frames.size()) - 1;
    int i = std::min(std::max(start, 0), last);
    if (last == 0)
        return Segment{0, 0, 0};
    int const direction = reverse ? -1 : 1;
    for (int tried = 0; tried < last; ++tried)
    {
        if (!reverse && i == last)
            i = 0;
        if (reverse && i == 0)
            i = last;
        int const next = i + direction;
        float const a = frames[static_cast<std::size_t>(i)].time;
        float const b = frames[static_cast<std::size_t>(next)].time;
        if (between(a, b, t))
            // Two keyframes at one time hold only that time: the segment's start is taken.
            return Segment{i, next, b != a ? (t - a) / (b - a) : 0};
        i = next;
    }
    int const end = t < frames[0].time ? 0 : last;
    return Segment{end, end, 0};
}

float mix(float a, float b, float u)
{
    return (1 - u) * a + u * b;
}
} // namespace

TileAnimationManager::~TileAnimationManager()
{
}

void TileAnimationManager::addAnimation(int id, std::vector<AnimationFrame> const& frames, bool anchored,
                                        float anchorX, float anchorY)
{
    AnimationFrames& track = m_animations[id];
    track.frames = frames;
    track.anchored = anchored;
    track.anchorX = anchorX;
    track.anchorY = anchorY;
}

TileAnimationManager::AnimationFrames const* TileAnimationManager::findAnimation(int id) const
{
    auto const found = m_animations.find(id);
    return found == m_animations.end() ? nullptr : &found->second;
}

void TileAnimationManager::setupTileAnimationState(TileAnimationState& state) const
{
    AnimationFrames const* track = findAnimation(state.getTrackId());
    if (!track)
        return;
    std::vector<AnimationFrame> const& frames = track->frames;
    int const last = static_cast<int>(frames.size()) - 1;
    state.setup(this, frames.empty() ? 0 : frames.back().time, state.isReverse() && last > 0 ? last : 0);
}

void TileAnimationManager::animate(TileAnimationState& state, math::float2& offset, math::float2& scale,
                                   float& rotation, math::float2 const& boxMin, math::float2 const& boxMax) const
{
    AnimationFrames const* track = findAnimation(state.getTrackId());
    if (!track)
        return;
    if (state.getDuration() == -1)
        setupTileAnimationState(state);
    float const t = state.getTime();
    if (!(t <= state.getDuration()) || track->frames.empty())
        return;

    Segment const segment = findSegment(track->frames, state.isReverse(), state.getCurrentFrame(), t);
    state.setCurrentFrame(segment.from);
    Frame const& a = track->frames[static_cast<std::size_t>(segment.from)];
    Frame const& b = track->frames[static_cast<std::size_t>(segment.to)];
    // A segment between keyframes k and k + 1 eases by k's easing whichever way it plays.
    float const easing = state.isReverse() ? b.easing : a.easing;
    float const u = segment.fraction;
    float const eased = u + easing * 1.2f * (u - u * u);

    float const sx = mix(a.scaleX, b.scaleX, eased);
    float const sy = mix(a.scaleY, b.scaleY, eased);
    float const r = mix(a.rotation, b.rotation, eased);
    if (track->anchored)
    {
        math::float2 const anchor(boxMin.x + track->anchorX * (boxMax.x - boxMin.x),
                                  boxMin.y + track->anchorY * (boxMax.y - boxMin.y));
        float const dx = offset.x - anchor.x;
        float const dy = anchor.y - offset.y;
        float const c = std::cos(r);
        float const s = std::sin(r);
        offset.x += sx * (dx * c + dy * s) - dx;
        offset.y += sy * (dx * s - dy * c) + dy;
    }
    offset += math::float2(mix(a.offsetX, b.offsetX, eased), mix(a.offsetY, b.offsetY, eased));
    scale.x *= sx;
    scale.y *= sy;
    rotation += r;
}
