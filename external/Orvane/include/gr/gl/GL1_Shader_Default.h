#ifndef GR_GL_GL1_SHADER_DEFAULT_H
#define GR_GL_GL1_SHADER_DEFAULT_H

#include <gr/BaseTexture.h>
#include <gr/gl/GL1_Shader.h>
#include <gr/gl/GL_Api.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float4.h>
#include <string>

namespace gr
{
namespace gles1
{
class GL_Context;

/**
 * The fixed-function shader: flag bits and a blend pair pick the GL state that beginPass sets
 * (colour, texture units 0 and 1, culling, blending, depth, light 0, the model-view matrix).
 * A template and its clones share the flags, blend pair, sort type and whether they are
 * between begin and end; each keeps its own textures, colours, scale-bias, line width and
 * alpha factor.
 */
class GL_Shader_Default : public GL_Shader
{
public:
    enum Flags
    {
        /** Colour material on; the current colour is the diffuse colour. */
        SHADER_MATERIAL_COLOR = 0x1000,
        /** Light 0 with the ambient, specular and light parameters. */
        SHADER_LIGHTING = 0x2000,
        /** "BASEMAP" on texture unit 0, "BASEMAP1" on unit 1. */
        SHADER_TEXTURE = 0x4000,
        /** Neither depth test nor depth writes. */
        SHADER_NO_DEPTH = 0x8000,
        SHADER_NO_CULL = 0x10000,
    };

    /** What a template and its clones have in common. */
    class Shared : public lang::Object
    {
    public:
        Shared(GL_Context* context, int flags)
            : context(context), flags(flags), priority(0), blendSrc(GL_ONE), blendDst(GL_ZERO), sort(SORT_NONE),
              inBegin(false)
        {
        }

        GL_Context* context;
        int flags;
        int priority;
        GLenum blendSrc;
        GLenum blendDst;
        SortType sort;
        bool inBegin;
    };

    /** Draws opaque (blend pair ONE, ZERO) until setBlend says otherwise. */
    GL_Shader_Default(GL_Context* context, std::string const& name, int flags);
    ~GL_Shader_Default() override;

    /** Changes the blend pair of the template and all its clones; ONE, ZERO turns blending off. */
    void setBlend(int src, int dst);
    int flags() const { return m_shared->flags; }
    /** Blending with the source factor ONE: colours are premultiplied by their alpha. */
    bool premultiplied() const { return m_shared->blendSrc == GL_ONE && m_shared->blendDst != GL_ZERO; }

    /** Shares this shader's common part and copies its own values. */
    Shader* clone() const override;

    /** "BASEMAP" and "BASEMAP1"; other names are ignored. */
    void setTexture(char const* name, BaseTexture* texture) override;
    /** "LINE_WIDTH" and "ALPHA_FACTOR"; other names are ignored. */
    void setFloat(char const* name, float value) override;
    /** "AMBIENTC", "DIFFUSEC", "SPECULARC" and "SCALEBIAS"; other names are ignored. */
    void setVector(char const* name, math::float4 const& value) override;
    /**
     * LIGHTP0 to LIGHTP7 set light 0's position (in world space: the pass takes it through the
     * view matrix), LIGHTC0 to LIGHTC7 its colour; CAMERAP is the eye point of triangle sorting, kept only while the sort type is
     * not none. Other parameters are ignored.
     */
    void setVector(ParamType param, math::float4 const& value) override;
    /**
     * Between begin and end only (fatal assertion): WORLDTM and VIEWTM go to the context's
     * model-view (WORLDTM also to triangle sorting while the sort type is not none), PROJTM to
     * its projection. Other parameters are ignored.
     */
    void setMatrix(ParamType param, math::float4x4 const& value) override;

    /** Flushes the context's 2D batch; one pass. */
    int begin() override;
    /** Sets the GL state of the flags; the pass number is not used. */
    void beginPass(int pass) override;
    void endPass() override;
    void end() override;

    void setName(std::string const& name) override { m_name = name; }
    void setSort(SortType sort) override { m_shared->sort = sort; }
    int priority() const override { return m_shared->priority; }
    SortType sort() const override { return m_shared->sort; }
    std::string const& name() const override { return m_name; }

    using GL_Shader::setFloat;
    using GL_Shader::setMatrix;
    using GL_Shader::setTexture;

    GL_Shader_Default& operator=(GL_Shader_Default const&) = delete;

private:
    lang::Ptr<Shared> m_shared;
    // Counted, so that a texture freed by its owner cannot be bound by a later pass.
    lang::Ptr<BaseTexture> m_baseMap;
    lang::Ptr<BaseTexture> m_baseMap1;
    math::float4 m_lightPos0;
    math::float4 m_lightDiffuse0;
    math::float4 m_ambient;
    math::float4 m_diffuse;
    math::float4 m_specular;
    math::float4 m_scaleBias;
    float m_lineWidth;
    float m_alphaFactor;
    std::string m_name;

    GL_Shader_Default(GL_Shader_Default const& other);

    void setColor() const;
    void setTextureUnits() const;
    void setBlendAndDepth() const;
    void setLighting() const;
};
} // namespace gles1
} // namespace gr

#endif
