#ifndef TESTSUPPORT_GR_FAKEPRIMITIVE_H
#define TESTSUPPORT_GR_FAKEPRIMITIVE_H

#include <gr/Context.h>
#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <lang/Ptr.h>

namespace testsupport
{
class FakeContext;

/**
 * The fake context's primitive: a gr::DIPrimitive whose format is stored with every attribute
 * aligned to 4 bytes, as the GL primitives store it. render() needs a shader (a fatal
 * assertion otherwise) and adds a FakeContext::Draw with a copy of the drawn vertices and
 * indices; it does not sort triangles.
 */
class FakePrimitive : public gr::DIPrimitive
{
public:
    FakePrimitive(FakeContext* context, PrimType type, gr::VertexFormat const& vf, int vertices, int indices,
                  gr::Context::UsageFlags usage);
    ~FakePrimitive() override;

    void lock(LockType type) override;
    void unlock() override;

    void setShader(gr::Shader* shader) override { m_shader = shader; }
    void render() override;
    PrimType type() const override { return m_type; }
    gr::Shader* shader() const override { return m_shader; }

    gr::Context::UsageFlags usage() const { return m_usage; }
    /** lock calls, and unlocks that ended a write lock (where a backend uploads). */
    int locks() const { return m_locks; }
    int uploads() const { return m_uploads; }

private:
    FakeContext* m_context;
    PrimType m_type;
    gr::Context::UsageFlags m_usage;
    lang::Ptr<gr::Shader> m_shader;
    LockType m_lock;
    int m_locks;
    int m_uploads;
};
} // namespace testsupport

#endif
