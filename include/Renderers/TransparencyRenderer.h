#ifndef RENDERERS_TRANSPARENCYRENDERER_H
#define RENDERERS_TRANSPARENCYRENDERER_H

#include <PrimitiveRenderer.h>
#include <Renderers/CustomSpriteRenderer.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <vector>

namespace gr
{
class Context;
class Shader;
class Texture;
} // namespace gr

/**
 * Batches whole sprite quads with one alpha per vertex, one draw per texture run. Where the
 * platform has no vertex-alpha effect (OpenGL ES 1.1) each primitive is drawn at once through
 * its sprite with the alpha in the vertex colours.
 */
class TransparencyRenderer : public lang::Object, public CustomSpriteRenderer, public PrimitiveRenderer
{
public:
    /** Makes its effect; the context is not owned. */
    explicit TransparencyRenderer(gr::Context* context);
    ~TransparencyRenderer() override;

    void renderPrimitive(RenderQueuePrimitive& primitive) override;
    /** Draws what is batched. */
    void rendererChanged(PrimitiveRenderer* next) override;
    /** The base's data, then one alpha per vertex as the second texture coordinate. */
    void setupPrimitiveData(gr::Primitive* primitive) const override;
    void setupPrimitiveFormat(gr::VertexFormat& format) const override;

    /** Batches the quad with the alpha on its six vertices; false (and no alphas) when it is off the screen. */
    bool addQuad(gr::Context* context, game::Transform const& transform, math::float2 const* corners,
                 math::float2 const* uvs, float alpha);
    /** Opaque. */
    bool addQuad(gr::Context* context, game::Transform const& transform, math::float2 const* corners,
                 math::float2 const* uvs) override;

    std::vector<float> const& getBatchedAlphas() const { return m_alphas; }
    gr::Shader* getShader() const { return m_shader; }

protected:
    void batchEmptied() override;

private:
    std::vector<float> m_alphas;
    gr::Context* m_context;
    gr::Texture* m_currentTexture;
    lang::Ptr<gr::Shader> m_shader;
    // The effect of the immediate draws where there is no vertex-alpha effect.
    lang::Ptr<gr::Shader> m_fadeShader;

    void flush();
};

#endif
