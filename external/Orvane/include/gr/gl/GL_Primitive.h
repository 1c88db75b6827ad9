#ifndef GR_GL_GL_PRIMITIVE_H
#define GR_GL_GL_PRIMITIVE_H

#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <gr/gl/GL_Api.h>
#include <lang/Ptr.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
class GL_Context;

/**
 * The context's primitive: the system-memory store of DIPrimitive, with the vertex format
 * aligned to 4 bytes per attribute. In this form it has no GL buffers and cannot be drawn yet
 * (render is a fatal assertion).
 */
class GL_Primitive : public DIPrimitive
{
public:
    GL_Primitive(GL_Context* context, PrimType type, VertexFormat const& vf, int vertices, int indices, int usage);
    ~GL_Primitive() override;

    void setShader(Shader* shader) override { m_shader = shader; }
    Shader* shader() const override { return m_shader; }
    PrimType type() const override { return m_type; }
    int usage() const { return m_usage; }
    void render() override;

    GL_Primitive(GL_Primitive const&) = delete;
    GL_Primitive& operator=(GL_Primitive const&) = delete;

private:
    GL_Context* m_context;
    lang::Ptr<Shader> m_shader;
    PrimType m_type;
    int m_usage;
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
