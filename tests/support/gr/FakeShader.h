#ifndef TESTSUPPORT_GR_FAKESHADER_H
#define TESTSUPPORT_GR_FAKESHADER_H

#include <gr/Shader.h>
#include <map>
#include <string>
#include <vector>

namespace testsupport
{
class FakeContext;

/**
 * The fake context's shader: it stores every parameter by name (standard parameters under
 * their names, "WORLDTM" and so on) and counts begin, end and passes. Techniques have pass
 * counts: "default" has one; addTechnique adds others; setTechnique of a name that was never
 * added still selects it, with one pass. begin() flushes the context's 2D batch, as a backend's
 * shader does, and returns 0 while the shader is disabled.
 */
class FakeShader : public gr::Shader
{
public:
    /** The parameter values, last value per name. */
    struct Params
    {
        std::map<std::string, gr::BaseTexture*> textures;
        std::map<std::string, math::float4x4> matrices;
        std::map<std::string, std::vector<math::float4x4>> matrixArrays;
        std::map<std::string, math::float4> vectors;
        std::map<std::string, float> floats;
    };

    /** The name starts as the path given to createShader. */
    FakeShader(FakeContext* context, std::string const& path);
    ~FakeShader() override;

    /** A copy with the same techniques and parameter values; clonedFrom() names this shader. */
    gr::Shader* clone() const override;

    bool setTechnique(char const* name) override;
    bool hasTechnique(char const* name) const override;

    void setTexture(ParamType param, gr::BaseTexture* texture) override;
    void setTexture(char const* name, gr::BaseTexture* texture) override;
    void setMatrix(ParamType param, math::float4x4 const& value) override;
    void setMatrix(char const* name, math::float4x4 const& value) override;
    void setMatrixArray(ParamType param, math::float4x4** values, int count) override;
    void setVector(ParamType param, math::float4 const& value) override;
    void setVector(char const* name, math::float4 const& value) override;
    void setFloat(ParamType param, float value) override;
    void setFloat(char const* name, float value) override;

    /** Null, the zero matrix, the zero vector or 0 for a parameter that was never set. */
    gr::BaseTexture* getTexture(char const* name) const override;
    math::float4x4 getMatrix(char const* name) const override;
    math::float4 getVector(char const* name) const override;
    float getFloat(char const* name) const override;

    int begin() override;
    void beginPass(int pass) override;
    void endPass() override;
    void end() override;

    void setName(std::string const& name) override { m_name = name; }
    void setSort(SortType sort) override { m_sort = sort; }
    int priority() const override { return m_priority; }
    SortType sort() const override { return m_sort; }
    bool enabled() const override { return m_enabled; }
    std::string const& name() const override { return m_name; }

    // Test controls and records.
    void addTechnique(std::string const& name, int passes);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setPriority(int priority) { m_priority = priority; }
    std::string const& path() const { return m_path; }
    std::string const& technique() const { return m_technique; }
    Params const& params() const { return m_params; }
    /** Names of the parameters in the order they were set, one entry per call. */
    std::vector<std::string> const& setLog() const { return m_setLog; }
    FakeShader const* clonedFrom() const { return m_clonedFrom; }
    int begins() const { return m_begins; }
    int ends() const { return m_ends; }
    int passesBegun() const { return m_passesBegun; }
    int passesEnded() const { return m_passesEnded; }
    /** The pass between beginPass and endPass, else -1. */
    int currentPass() const { return m_currentPass; }

private:
    FakeContext* m_context;
    std::string m_path;
    std::string m_name;
    std::map<std::string, int> m_techniques;
    std::string m_technique;
    Params m_params;
    std::vector<std::string> m_setLog;
    FakeShader const* m_clonedFrom;
    SortType m_sort;
    int m_priority;
    bool m_enabled;
    int m_begins;
    int m_ends;
    int m_passesBegun;
    int m_passesEnded;
    int m_currentPass;
};
} // namespace testsupport

#endif
