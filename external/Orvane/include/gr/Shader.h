#ifndef GR_SHADER_H
#define GR_SHADER_H

#include <gr/ContextObject.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <string>

namespace gr
{
class BaseTexture;

/**
 * A material: named techniques of one or more passes, and parameters. Drawing with a shader is
 * a Begin, then for each pass index below its count a Pass around the draw calls.
 */
class Shader : public ContextObject
{
public:
    /** The standard parameters; toString gives their names ("WORLDTM", ...). */
    enum ParamType
    {
        PARAM_NONE,
        PARAM_CAMERAP,
        PARAM_WORLDTM,
        PARAM_VIEWTM,
        PARAM_VIEWTMINV,
        PARAM_VIEWPROJTM,
        PARAM_PROJTM,
        PARAM_TOTALTM,
        PARAM_BONEWORLDTM,
        PARAM_TIME,
        PARAM_LIGHTP0,
        PARAM_LIGHTP1,
        PARAM_LIGHTP2,
        PARAM_LIGHTP3,
        PARAM_LIGHTP4,
        PARAM_LIGHTP5,
        PARAM_LIGHTP6,
        PARAM_LIGHTP7,
        PARAM_LIGHTC0,
        PARAM_LIGHTC1,
        PARAM_LIGHTC2,
        PARAM_LIGHTC3,
        PARAM_LIGHTC4,
        PARAM_LIGHTC5,
        PARAM_LIGHTC6,
        PARAM_LIGHTC7,
        PARAM_COUNT
    };

    /** How a primitive drawn with the shader orders its triangles each time it renders. */
    enum SortType
    {
        SORT_NONE = 0,
        SORT_BACK_TO_FRONT = 1,
        SORT_FRONT_TO_BACK = 2,
        SORT_INSIDE_OUT = 3,
        SORT_OUTSIDE_IN = 4,
    };

    /** Scope guard: begin() now, end() when it goes out of scope; keeps the pass count. */
    class Begin
    {
    public:
        explicit Begin(Shader* shader);
        ~Begin() noexcept(false);

        int passes() const { return m_passes; }

        Begin(Begin const&) = delete;
        Begin& operator=(Begin const&) = delete;

    private:
        Shader* m_shader;
        int m_passes;
        int m_uncaught;
    };

    /** Scope guard: beginPass(pass) now, endPass() when it goes out of scope. */
    class Pass
    {
    public:
        Pass(Shader* shader, int pass);
        ~Pass() noexcept(false);

        Pass(Pass const&) = delete;
        Pass& operator=(Pass const&) = delete;

    private:
        Shader* m_shader;
        int m_uncaught;
    };

    Shader();
    ~Shader() override;

    /** A new shader that shares the compiled programs or templates and has its own parameter values. */
    virtual Shader* clone() const = 0;

    /** Whether a technique of that name is now current. */
    virtual bool setTechnique(char const* name) = 0;
    virtual bool hasTechnique(char const* name) const = 0;

    virtual void setTexture(ParamType param, BaseTexture* texture) = 0;
    virtual void setTexture(char const* name, BaseTexture* texture) = 0;
    virtual void setMatrix(ParamType param, math::float4x4 const& value) = 0;
    virtual void setMatrix(char const* name, math::float4x4 const& value) = 0;
    /** count matrices given by pointer. */
    virtual void setMatrixArray(ParamType param, math::float4x4** values, int count) = 0;
    virtual void setVector(ParamType param, math::float4 const& value) = 0;
    virtual void setVector(char const* name, math::float4 const& value) = 0;
    virtual void setFloat(ParamType param, float value) = 0;
    virtual void setFloat(char const* name, float value) = 0;

    /** The stored values of named parameters. */
    virtual BaseTexture* getTexture(char const* name) const = 0;
    virtual math::float4x4 getMatrix(char const* name) const = 0;
    virtual math::float4 getVector(char const* name) const = 0;
    virtual float getFloat(char const* name) const = 0;

    /** The number of passes of the current technique; 0 when the shader is disabled. */
    virtual int begin() = 0;
    virtual void beginPass(int pass) = 0;
    virtual void endPass() = 0;
    virtual void end() = 0;

    virtual void setName(std::string const& name) = 0;
    virtual void setSort(SortType sort) = 0;
    virtual int priority() const = 0;
    virtual SortType sort() const = 0;
    virtual bool enabled() const = 0;
    virtual std::string const& name() const = 0;

    /** The parameter's name, e.g. "WORLDTM". */
    static char const* toString(ParamType param);
};
} // namespace gr

#endif
