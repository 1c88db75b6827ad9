#ifndef GR_GL_GL1_SHADER_H
#define GR_GL_GL1_SHADER_H

#include <gr/Shader.h>

namespace gr
{
namespace gles1
{
/**
 * Base of the OpenGL ES 1.1 shaders, which are fixed-function templates: one technique that
 * answers to every name, no named matrices and nothing to read back. Standard texture and float
 * parameters go to the named setters under their names ("WORLDTM", ...).
 */
class GL_Shader : public Shader
{
public:
    GL_Shader();
    ~GL_Shader() override;

    void lock(LockType type) override;
    void unlock() override;

    bool setTechnique(char const* name) override;
    /** True for any name. */
    bool hasTechnique(char const* name) const override;

    void setTexture(ParamType param, BaseTexture* texture) override;
    void setFloat(ParamType param, float value) override;
    void setMatrix(char const* name, math::float4x4 const& value) override;
    void setMatrixArray(ParamType param, math::float4x4** values, int count) override;

    /** Null, all zero, zero and 0 for any name. */
    BaseTexture* getTexture(char const* name) const override;
    math::float4x4 getMatrix(char const* name) const override;
    math::float4 getVector(char const* name) const override;
    float getFloat(char const* name) const override;

    bool enabled() const override { return true; }

    using Shader::setFloat;
    using Shader::setMatrix;
    using Shader::setTexture;
};
} // namespace gles1
} // namespace gr

#endif
