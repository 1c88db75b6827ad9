#ifndef BENCH_GR_GL_RAWSPRITES_H
#define BENCH_GR_GL_RAWSPRITES_H

#include <gr/gl/GL_Api.h>
#include <vector>

/** A sprite as the benchmarks draw it: its place on the screen and its cell of a sheet image. */
struct Sprite
{
    float x, y;
    int image;
    int srcX, srcY;
};

/**
 * The reference of the batcher benchmarks: the same frame written straight against the GL
 * backend's API, as a game without the engine would draw it. The sprites' vertices go into one
 * array; a draw call is made wherever the image changes. It changes GL state behind the
 * engine's state cache and puts back what the cache holds when the frame is done.
 */
class RawSprites
{
public:
    RawSprites(int width, int height, int cell, int sheet);
    ~RawSprites();
    RawSprites(RawSprites const&) = delete;
    RawSprites& operator=(RawSprites const&) = delete;

    /** Vertices drawn with one texture: from the first, count of them. */
    struct Run
    {
        GLuint texture;
        int first;
        int count;
    };

    /** Clears, draws the sprites with the images' textures, and waits for GL to finish. */
    void frame(std::vector<Sprite> const& sprites, std::vector<GLuint> const& textures);
    /**
     * Clears, draws the runs of vertices (x, y, z in device coordinates, then u, v; three a
     * triangle) with the sprites' shading, and waits for GL to finish.
     */
    void frame(std::vector<float> const& vertices, std::vector<Run> const& runs);
    /** Draw calls of the last frame. */
    int drawCalls() const { return m_drawCalls; }

private:
    int m_width;
    int m_height;
    int m_cell;
    int m_sheet;
    int m_drawCalls = 0;
    std::vector<float> m_vertices;
    std::vector<Run> m_runs;
#if ORVANE_GLES == 2
    GLuint m_program = 0;
    GLuint m_buffer = 0;
    GLint m_position = -1;
    GLint m_texcoord = -1;
    GLint m_colour = -1;
#endif

    void begin();
    void draw(float const* vertices, Run const& run);
    void end();
};

#endif
