#ifndef BENCH_TILEWORLD_TEXTBOOKASTAR_H
#define BENCH_TILEWORLD_TEXTBOOKASTAR_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <queue>
#include <random>
#include <vector>

/**
 * The reference for the game's route search: a plain A* on its own arrays, all of them set
 * afresh for every search, with a std::priority_queue. Steps, costs, the heuristic and the order
 * in which equal entries leave the queue are the game's, so both find routes of equal cost.
 */
class TextbookAStar
{
public:
    /** Weights in row-major order, width by height. */
    TextbookAStar(int width, int height, std::vector<float> weights)
        : m_width(width), m_height(height), m_weights(std::move(weights)), m_expansions(0)
    {
    }

    /** The route's cells as indices from the start to the goal, both included; false when there is none. */
    bool findPath(int startX, int startY, int goalX, int goalY, std::vector<int>& route)
    {
        size_t const cells = m_weights.size();
        std::vector<float> g(cells, 0.0f);
        std::vector<float> h(cells, 0.0f);
        std::vector<int> parent(cells, -1);
        std::vector<char> opened(cells, 0);
        std::vector<char> closed(cells, 0);
        std::priority_queue<Entry, std::vector<Entry>, LaterFirst> queue;

        int const start = startX + startY * m_width;
        int const goal = goalX + goalY * m_width;
        h[start] = estimate(startX, startY, goalX, goalY);
        opened[start] = 1;
        queue.push({start, h[start]});
        while (!queue.empty())
        {
            int const cell = queue.top().cell;
            if (cell == goal)
            {
                route.clear();
                for (int c = goal; c != -1; c = parent[c])
                    route.push_back(c);
                std::reverse(route.begin(), route.end());
                return true;
            }
            queue.pop();
            if (closed[cell])
                continue;
            closed[cell] = 1;
            ++m_expansions;
            int const x = cell % m_width;
            int const y = cell / m_width;
            int const next[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};
            for (auto const& n : next)
            {
                if (n[0] < 0 || n[0] >= m_width || n[1] < 0 || n[1] >= m_height)
                    continue;
                int const c = n[0] + n[1] * m_width;
                if (closed[c])
                    continue;
                float const cost = g[cell] + m_weights[c];
                if (!opened[c])
                {
                    opened[c] = 1;
                    h[c] = estimate(n[0], n[1], goalX, goalY);
                }
                else if (!(cost < g[c]))
                {
                    continue;
                }
                g[c] = cost;
                parent[c] = cell;
                queue.push({c, cost + h[c]});
            }
        }
        return false;
    }

    /** The cost of a route of findPath: the weights of every cell after the first. */
    float cost(std::vector<int> const& route) const
    {
        float sum = 0;
        for (size_t i = 1; i < route.size(); ++i)
            sum += m_weights[static_cast<size_t>(route[i])];
        return sum;
    }

    /** The cells expanded by every search so far. */
    size_t expansions() const { return m_expansions; }

private:
    struct Entry
    {
        int cell;
        float f;
    };
    struct LaterFirst
    {
        bool operator()(Entry const& a, Entry const& b) const { return a.f > b.f; }
    };

    int m_width;
    int m_height;
    std::vector<float> m_weights;
    size_t m_expansions;

    static float estimate(int x, int y, int goalX, int goalY)
    {
        int const dx = goalX - x;
        int const dy = goalY - y;
        return std::sqrt(static_cast<float>(dx * dx + dy * dy)) * 1.0001f;
    }
};

/**
 * Weights like the tile world's, row-major: about one cell in ten a collision cell of weight 10,
 * the others 0, 1, 2 or 3 alike.
 */
inline std::vector<float> tileWorldWeights(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<float> weights(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (float& w : weights)
        w = random() % 10 == 0 ? 10.0f : static_cast<float>(random() % 4);
    return weights;
}

#endif
