/*
 * Sets up GL's fixed-function pipeline to draw in one pass, without a shader program. The colour,
 * texture and float setters store values, which beginPass turns into current colour, texture
 * units, blending, depth and lighting, while setMatrix hands its matrices straight to the context.
 * A caller goes through begin, setMatrix, beginPass, endPass and end. Blend factors, flags, sort
 * mode and the begin mark sit in m_shared, which a clone shares with its source, whereas colours,
 * textures and line width belong to each clone alone.
 */
#include <gr/gl/GL1_Shader_Default.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Error.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <lang/Assert.h>
#include <cstring>

namespace gr
{
namespace gles1
{
namespace
{
GLuint textureName(BaseTexture* texture)
{
    // The cast asserts that the texture is this backend's own kind; setTexturing has already ruled
    // out null.
    GL_Texture* const glTexture = dynamic_cast<GL_Texture*>(texture);
    ORV_ASSERT(glTexture);
    return glTexture->textureId();
}

void setTexturing(GLenum unit, BaseTexture* texture)
{
    // Enabling and binding act on the active unit, so the unit is chosen first. It stays active
    // afterwards, and setTextureUnits depends on that.
    GL_State::activeTexture(unit);
    if (texture)
    {
        GL_State::enable(GL_TEXTURE_2D);
        GL_State::bindTexture(GL_TEXTURE_2D, textureName(texture));
    }
    else
    {
        GL_State::bindTexture(GL_TEXTURE_2D, 0);
        GL_State::disable(GL_TEXTURE_2D);
    }
}

void texEnv(GLenum name, GLint value)
{
    glTexEnvi(GL_TEXTURE_ENV, name, value);
    checkGL("beginPass", "glTexEnvi");
}

void light(GLenum name, math::float4 const& value)
{
    // GL reads four floats from this address, so the members of float4 must lie in a row from x
    // on.
    glLightfv(GL_LIGHT0, name, &value.x);
    checkGL("beginPass", "glLightfv");
}
} // namespace

// No template sets the light or the material colours, so they start where GL's own light 0
// and material do: a white light shining down the view axis, no ambient, no specular. The
// diffuse colour starts white, so that an unset colour leaves textures and vertex colours as
// they are.
GL_Shader_Default::GL_Shader_Default(GL_Context* context, std::string const& name, int flags)
    : m_shared(new Shared(context, flags)), m_lightPos0(0.f, 0.f, 1.f, 0.f), m_lightDiffuse0(1.f, 1.f, 1.f, 1.f),
      m_ambient(0.f, 0.f, 0.f, 1.f), m_diffuse(1.f, 1.f, 1.f, 1.f), m_specular(0.f, 0.f, 0.f, 1.f),
      m_scaleBias(1.f, 0.f, 0.f, 0.f), m_lineWidth(1.f), m_alphaFactor(1.f), m_name(name)
{
}

GL_Shader_Default::GL_Shader_Default(GL_Shader_Default const& other)
    : GL_Shader(), m_shared(other.m_shared), m_baseMap(other.m_baseMap), m_baseMap1(other.m_baseMap1),
      m_lightPos0(other.m_lightPos0), m_lightDiffuse0(other.m_lightDiffuse0), m_ambient(other.m_ambient),
      m_diffuse(other.m_diffuse), m_specular(other.m_specular), m_scaleBias(other.m_scaleBias),
      m_lineWidth(other.m_lineWidth), m_alphaFactor(other.m_alphaFactor), m_name(other.m_name)
{
}

GL_Shader_Default::~GL_Shader_Default() {}

void GL_Shader_Default::setBlend(int src, int dst)
{
    // This writes to the shared block, so a change made through one clone shows in the next
    // beginPass of its siblings too.
    m_shared->blendSrc = static_cast<GLenum>(src);
    m_shared->blendDst = static_cast<GLenum>(dst);
}

Shader* GL_Shader_Default::clone() const
{
    return new GL_Shader_Default(*this);
}

void GL_Shader_Default::setTexture(char const* name, BaseTexture* texture)
{
    // A name outside the list is dropped without an error; setFloat and setVector do the same.
    if (!std::strcmp(name, "BASEMAP"))
        m_baseMap = texture;
    else if (!std::strcmp(name, "BASEMAP1"))
        m_baseMap1 = texture;
}

void GL_Shader_Default::setFloat(char const* name, float value)
{
    if (!std::strcmp(name, "LINE_WIDTH"))
        m_lineWidth = value;
    else if (!std::strcmp(name, "ALPHA_FACTOR"))
        m_alphaFactor = value;
}

void GL_Shader_Default::setVector(char const* name, math::float4 const& value)
{
    if (!std::strcmp(name, "AMBIENTC"))
        m_ambient = value;
    else if (!std::strcmp(name, "DIFFUSEC"))
        m_diffuse = value;
    else if (!std::strcmp(name, "SPECULARC"))
        m_specular = value;
    else if (!std::strcmp(name, "SCALEBIAS"))
        m_scaleBias = value;
}

void GL_Shader_Default::setVector(ParamType param, math::float4 const& value)
{
    // Only light 0 exists here, so every light parameter lands on it.
    if (param >= PARAM_LIGHTP0 && param <= PARAM_LIGHTP7)
        m_lightPos0 = value;
    else if (param >= PARAM_LIGHTC0 && param <= PARAM_LIGHTC7)
        m_lightDiffuse0 = value;
    else if (param == PARAM_CAMERAP && m_shared->sort != SORT_NONE)
        m_shared->context->setSortCameraPosition(value);
}

void GL_Shader_Default::setMatrix(ParamType param, math::float4x4 const& value)
{
    // The matrices go into the context rather than this object, so they are accepted only between
    // begin and end.
    ORV_ASSERT(m_shared->inBegin);
    switch (param)
    {
    case PARAM_WORLDTM:
        m_shared->context->setWorldMatrix(value);
        // Sorting measures from an eye point in world space, so it needs the world matrix too.
        if (m_shared->sort != SORT_NONE)
            m_shared->context->setSortWorldMatrix(value);
        break;
    case PARAM_VIEWTM:
        m_shared->context->setViewMatrix(value);
        break;
    case PARAM_PROJTM:
        m_shared->context->setProjection(value);
        break;
    default:
        break;
    }
}

int GL_Shader_Default::begin()
{
    // The flush comes before this shader changes any matrix or state.
    m_shared->context->flush();
    m_shared->inBegin = true;
    // There is a single pass, which is why beginPass ignores its index.
    return 1;
}

void GL_Shader_Default::beginPass(int)
{
    // Only setLighting reads the ambient and specular colours, so non-finite values are tolerated
    // while lighting is off.
    ORV_ASSERT(m_ambient.finite() || 0 == (m_shared->flags & SHADER_LIGHTING));
    ORV_ASSERT(m_specular.finite() || 0 == (m_shared->flags & SHADER_LIGHTING));
    setColor();
    setTextureUnits();
    // The model-view matrix may scale normals; GL brings them back to unit length so that lighting
    // keeps its strength.
    GL_State::enable(GL_NORMALIZE);
    GL_State::disable(GL_DITHER);
    GL_State::lineWidth(m_lineWidth);
    if (m_shared->flags & SHADER_NO_CULL)
        GL_State::disable(GL_CULL_FACE);
    else
        GL_State::enable(GL_CULL_FACE);
    setBlendAndDepth();
    setLighting();
    // This must follow setLighting, which leaves the view matrix alone in place after positioning
    // the light.
    m_shared->context->applyModelViewMatrix(m_scaleBias);
}

void GL_Shader_Default::endPass() {}

void GL_Shader_Default::end()
{
    m_shared->inBegin = false;
}

void GL_Shader_Default::setColor() const
{
    bool const blending = m_shared->blendDst != GL_ZERO;
    math::float4 color;
    if (m_shared->flags & SHADER_MATERIAL_COLOR)
    {
        // With colour material on, GL by default takes the material's ambient and diffuse from the
        // current colour, so the glColor4f below feeds the lighting as well.
        GL_State::enable(GL_COLOR_MATERIAL);
        color = m_diffuse;
        color.w *= m_alphaFactor;
        // With a diffuse of (1, 0.5, 0, 1) and an alpha factor of 0.5, the colour is (0.5, 0.25,
        // 0, 0.5) when blending and (1, 0.5, 0, 0.5) when not.
        if (blending)
        {
            color.x *= m_alphaFactor;
            color.y *= m_alphaFactor;
            color.z *= m_alphaFactor;
        }
    }
    else
    {
        GL_State::disable(GL_COLOR_MATERIAL);
        // Premultiplied blending (ONE, ...) fades the colour with the alpha.
        float const c = m_shared->blendSrc == GL_ONE && blending ? m_alphaFactor : 1.f;
        // With a factor of 0.25, ONE and ONE_MINUS_SRC_ALPHA give 0.25 in all four components.
        // With SRC_ALPHA the blend itself scales the colour, so this stays (1, 1, 1, 0.25).
        color = math::float4(c, c, c, m_alphaFactor);
    }
    glColor4f(color.x, color.y, color.z, color.w);
    checkGL("beginPass", "glColor4f");
}

void GL_Shader_Default::setTextureUnits() const
{
    bool const textured = (m_shared->flags & SHADER_TEXTURE) != 0;
    // Without the texture flag both units get null, which also clears what an earlier shader left
    // bound.
    setTexturing(GL_TEXTURE0, textured ? m_baseMap.ptr() : nullptr);
    // Unit 1 must come last, because the texEnv calls below change whichever unit is active.
    setTexturing(GL_TEXTURE1, textured ? m_baseMap1.ptr() : nullptr);
    if (textured && m_baseMap1)
    {
        // The colour comes unchanged from unit 0; the second texture only modulates alpha.
        texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
        texEnv(GL_COMBINE_RGB, GL_REPLACE);
        // On unit 1, the previous colour is the one that came out of unit 0.
        texEnv(GL_SRC0_RGB, GL_PREVIOUS);
        texEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    }
}

void GL_Shader_Default::setBlendAndDepth() const
{
    // ONE and ZERO add up to the plain source colour, so blending can be switched off.
    if (m_shared->blendSrc == GL_ONE && m_shared->blendDst == GL_ZERO)
    {
        GL_State::disable(GL_BLEND);
    }
    else
    {
        GL_State::enable(GL_BLEND);
        GL_State::blendFunc(m_shared->blendSrc, m_shared->blendDst);
    }
    if (m_shared->flags & SHADER_NO_DEPTH)
    {
        GL_State::disable(GL_DEPTH_TEST);
        GL_State::depthMask(false);
    }
    else
    {
        GL_State::enable(GL_DEPTH_TEST);
        GL_State::depthFunc(GL_LESS);
        // An earlier shader without depth may have left the mask off, so it is set again here.
        GL_State::depthMask(true);
    }
}

void GL_Shader_Default::setLighting() const
{
    if (0 == (m_shared->flags & SHADER_LIGHTING))
    {
        GL_State::disable(GL_LIGHTING);
        return;
    }
    ORV_ASSERT(m_lightPos0.finite());
    ORV_ASSERT(m_lightDiffuse0.finite());
    GL_State::enable(GL_LIGHTING);
    GL_State::enable(GL_LIGHT0);
    // GL takes the position through the model-view matrix; the view alone brings it into view space.
    m_shared->context->applyViewMatrix();
    // A fourth component of zero, as in the starting value, makes this a direction; otherwise it
    // is a position.
    light(GL_POSITION, m_lightPos0);
    light(GL_AMBIENT, m_ambient);
    light(GL_DIFFUSE, m_lightDiffuse0);
    light(GL_SPECULAR, math::float4());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &m_specular.x);
    checkGL("beginPass", "glMaterialfv");
}
} // namespace gles1
} // namespace gr
