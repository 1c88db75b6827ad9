#ifndef GR_GL_GL2_SHADER_H
#define GR_GL_GL2_SHADER_H

#include <gr/Shader.h>
#include <string>

namespace gr
{
namespace gles2
{
class GL_Context;

/**
 * The OpenGL ES 2.0 shader of one effect file. In this first form it reads the file (so a
 * missing effect fails as it will later) but has no techniques: it stays disabled, begin()
 * returns 0, and parameters are not kept.
 */
class GL_Shader : public Shader
{
public:
    /**
     * Reads the effect file below the bundle root; the shader is named name.
     * @exception io::IOException when the file cannot be read.
     */
    GL_Shader(GL_Context* context, std::string const& name, std::string const& path, int flags);
    ~GL_Shader() override;

    Shader* clone() const override;

    void setTechnique(char const* name) override;
    bool hasTechnique(char const* name) const override;
    void setTexture(ParamType param, BaseTexture* texture) override;
    void setTexture(char const* name, BaseTexture* texture) override;
    void setMatrix(ParamType param, math::float4x4 const& value) override;
    void setMatrix(char const* name, math::float4x4 const& value) override;
    void setMatrixArray(ParamType param, math::float4x4** values, int count) override;
    void setVector(ParamType param, math::float4 const& value) override;
    void setVector(char const* name, math::float4 const& value) override;
    void setFloat(ParamType param, float value) override;
    void setFloat(char const* name, float value) override;
    BaseTexture* getTexture(char const* name) const override;
    math::float4x4 getMatrix(char const* name) const override;
    math::float4 getVector(char const* name) const override;
    float getFloat(char const* name) const override;
    int begin() override;
    void beginPass(int pass) override;
    void endPass() override;
    void end() override;
    void setName(std::string const& name) override { m_name = name; }
    void setSort(SortType sort) override { m_sort = sort; }
    int priority() const override { return 0; }
    SortType sort() const override { return m_sort; }
    bool enabled() const override { return false; }
    std::string const& name() const override { return m_name; }

    std::string const& filePath() const { return m_path; }
    int flags() const { return m_flags; }

private:
    GL_Context* m_context;
    std::string m_name;
    std::string m_path;
    int m_flags;
    SortType m_sort;

    GL_Shader(GL_Shader const& other);
    GL_Shader& operator=(GL_Shader const&) = delete;
};
} // namespace gles2
} // namespace gr

#endif
