#ifndef GR_GL_GL2_SHADER_H
#define GR_GL_GL2_SHADER_H

#include <gr/BaseTexture.h>
#include <gr/Shader.h>
#include <lang/Ptr.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <cstdint>
#include <string>
#include <vector>

namespace gr
{
namespace gles2
{
class GL_Context;
class GL_Pass;
class GL_Shader_Platform;
class GL_Technique;

/**
 * The OpenGL ES 2.0 shader of one effect file: its techniques of passes, and parameters kept by
 * name that every pass uploads to its GLSL program when it begins. Clones have their own
 * parameters and pass states and share the compiled programs.
 */
class GL_Shader : public Shader
{
public:
    enum
    {
        NO_TECHNIQUE = 255
    };

    /**
     * Reads the effect file path (below the bundle root); the first technique is current.
     * @exception io::IOException when the effect or one of its includes cannot be read.
     * @exception gr::GraphicsException "Error in effect: {0}\n\n{1}" for any later failure.
     */
    GL_Shader(GL_Context* context, std::string const& name, std::string const& path, int flags);
    ~GL_Shader() override;

    Shader* clone() const override;

    /** Disables the shader and drops every technique. */
    void reset();
    /** Appends a technique; adding one twice is a programming error. */
    void addTechnique(GL_Technique* technique);
    /**
     * A shader property of an effect file: "priority" (a decimal integer) or "sort", keys and
     * sort names in any case.
     * @exception gr::GraphicsException "Unknown property for shader: {0}", "Unknown sort mode {0}"
     */
    void addProperty(std::string const& key, std::string const& value);

    /**
     * The first technique of that name becomes current and the shader enabled; a name no
     * technique has leaves none current and disables the shader. Null or empty selects
     * "Default". Returns whether a technique was found.
     */
    bool setTechnique(char const* name) override;
    /** False for null or empty. */
    bool hasTechnique(char const* name) const override;

    /** The standard parameters are kept under their names (Shader::toString). */
    void setTexture(ParamType param, BaseTexture* texture) override;
    void setTexture(char const* name, BaseTexture* texture) override;
    /** With sorting on, WORLDTM also becomes the context's sort world matrix. */
    void setMatrix(ParamType param, math::float4x4 const& value) override;
    void setMatrix(char const* name, math::float4x4 const& value) override;
    /** With sorting on (but not inside out), BONEWORLDTM also becomes the context's sort bones. */
    void setMatrixArray(ParamType param, math::float4x4** values, int count) override;
    /** Copies count matrices given by pointer. */
    void setMatrixArray(char const* name, math::float4x4** values, int count);
    /** With sorting on, CAMERAP also becomes the context's sort eye point. */
    void setVector(ParamType param, math::float4 const& value) override;
    void setVector(char const* name, math::float4 const& value) override;
    void setFloat(ParamType param, float value) override;
    void setFloat(char const* name, float value) override;
    /** Null, zero or all-zero for a name that was never set. */
    BaseTexture* getTexture(char const* name) const override;
    math::float4x4 getMatrix(char const* name) const override;
    math::float4 getVector(char const* name) const override;
    float getFloat(char const* name) const override;

    /** 0 when disabled; otherwise flushes the 2D batch and returns the current technique's passes. */
    int begin() override;
    /**
     * Applies the pass's render state and program, then uploads every parameter the program
     * has a uniform for: floats, vectors, matrices, textures (the i-th one set on unit i) and
     * matrix arrays. The shader must be enabled.
     */
    void beginPass(int pass) override;
    /** @exception gr::GraphicsException "Rendering material \"{0}\" failed!\nReason: {1}\n" */
    void endPass() override;
    void end() override {}

    void setName(std::string const& name) override { m_name = name; }
    void setSort(SortType sort) override { m_sort = sort; }
    int priority() const override { return m_priority; }
    SortType sort() const override { return m_sort; }
    bool enabled() const override { return m_enabled; }
    std::string const& name() const override { return m_name; }

    void setFilePath(std::string const& path) { m_path = path; }
    std::string const& filePath() const { return m_path; }
    int flags() const { return m_flags; }
    int techniques() const { return static_cast<int>(m_techniques.size()); }
    GL_Technique* getTechnique(int index) const;
    /** The current technique, or null. */
    GL_Technique* currentTechnique() const;

private:
    /**
     * A parameter, with its uniform's location in the program it was last uploaded to: a pass
     * resolves the name once per program, not at every upload. The programs belong to this
     * shader's passes (or a clone's, which shares them) and live as long as it.
     */
    template <class T>
    struct Param
    {
        std::string name;
        T value;
        GL_Shader_Platform const* program;
        int location;
    };
    template <class T>
    using Params = std::vector<Param<T>>;

    template <class T>
    static void setParam(Params<T>& params, char const* name, T const& value);
    template <class T>
    static T getParam(Params<T> const& params, char const* name, T const& missing);
    template <class T>
    static int locationIn(Param<T>& param, GL_Shader_Platform const* program);
    /** Drops the resolved locations, when the set of programs changes. */
    void forgetLocations();

    GL_Context* m_context;
    std::vector<lang::Ptr<GL_Technique>> m_techniques;
    std::string m_name;
    std::string m_path;
    int m_flags;
    SortType m_sort;
    std::int8_t m_priority;
    std::uint8_t m_currentTechnique;
    GL_Pass* m_currentPass;
    bool m_enabled;
    Params<float> m_floats;
    Params<math::float4> m_vectors;
    Params<math::float4x4> m_matrices;
    Params<std::vector<math::float4x4>> m_matrixArrays;
    // Counted: a texture its owner frees while it is still set here must stay bindable.
    Params<lang::Ptr<BaseTexture>> m_textures;

    GL_Shader(GL_Shader const& other);
    GL_Shader& operator=(GL_Shader const&) = delete;
};
} // namespace gles2
} // namespace gr

#endif
