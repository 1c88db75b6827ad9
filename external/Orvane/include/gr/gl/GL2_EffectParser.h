#ifndef GR_GL_GL2_EFFECTPARSER_H
#define GR_GL_GL2_EFFECTPARSER_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>
#include <vector>

namespace gr
{
namespace gles2
{
class GL_Context;
class GL_Pass;
class GL_Shader;

/** A named technique of an effect: its passes in order. A copy clones every pass. */
class GL_Technique : public lang::Object
{
public:
    explicit GL_Technique(std::string const& name);
    GL_Technique(GL_Technique const& other);

    std::string const& name() const { return m_name; }
    void addPass(GL_Pass* pass);
    int passes() const { return static_cast<int>(m_passes.size()); }
    GL_Pass* getPass(int index) const;

private:
    std::string m_name;
    std::vector<lang::Ptr<GL_Pass>> m_passes;

    GL_Technique& operator=(GL_Technique const&) = delete;
};

/**
 * Reads effect files: text split into tokens at white space and the one-character tokens
 * # ; = { }, with "#include" lines spliced in first. Grammar:
 *   NAME = VALUE ;                          a shader property (priority, sort)
 *   technique NAME { pass NAME { ... } }    pass properties: VertexShader, PixelShader, render state
 *   # define|pragma|version NAME, # ifdef NAME, # else, # endif
 * The define, pragma and version lines seen so far are put in front of each GLSL file, which is
 * compiled when its property is read; a pass's program is linked at its closing brace.
 */
class GL_EffectParser
{
public:
    enum IncludeSearch
    {
        INCLUDE_NONE,
        INCLUDE_FOUND,
        INCLUDE_MALFORMED
    };

    /**
     * Loads and parses the effect into the shader (which must have no techniques), then names it.
     * @exception io::IOException for a missing effect or include, as the stream throws it.
     * @exception gr::GraphicsException an include error, or "Error in effect: {0}\n\n{1}"
     * (the path and the message) for any failure while parsing; the shader is then reset.
     */
    static void readEffect(GL_Context* context, std::string const& name, std::string const& path, GL_Shader* shader);

    /** The lines, each followed by a line feed, then the file with its includes resolved, then a zero byte. */
    static void loadAndPreProcess(std::string const& path, std::vector<std::string> const& lines,
                                  std::vector<char>& buffer);
    /** All bytes of the file (below the bundle root) and a zero byte. */
    static void loadFileContent(std::string const& path, std::vector<char>& buffer);
    /**
     * Replaces each "#include" line of the zero-terminated buffer by the named file of path's
     * folder until none is left; a name may be included once and never the file itself.
     * @exception gr::GraphicsException "File {0}: Malformed #include!",
     * "File {0} contains cyclic dependencies ({1}) which are not supported!"
     */
    static void parseIncludes(std::vector<char>& buffer, std::string const& path);
    /**
     * The first "#include" of text: its name, and the directive from its '#' to its line end
     * (a line feed, a carriage return or the end of the text).
     */
    static IncludeSearch findIncludeFilename(char const* text, std::string& name, char const*& begin,
                                             char const*& end);
    /** The tokens of the zero-terminated text and the line number (from 1) of each. */
    static void tokenize(char* text, std::vector<std::string>& tokens, std::vector<int>& lines);
    /** Builds the techniques of the tokens into the shader; path is the effect file's. */
    static void parse(GL_Context* context, std::string const& path, std::vector<std::string>& tokens,
                      std::vector<int>& lines, GL_Shader* shader);
};

/**
 * "TRUE" or "FALSE".
 * @exception gr::GraphicsException "Unsupported value \"{0}\""
 */
bool parseBoolean(std::string const& value);
/**
 * The enumerant of value in names (null-terminated) and the parallel values.
 * @exception gr::GraphicsException "Unsupported value \"{0}\""
 */
unsigned int parseValue(std::string const& value, char const** names, unsigned int const* values);

/** The render-state value names of effect files and their enumerants. */
extern char const* CullFaceNames[];
extern unsigned int const CullFaceValues[];
extern char const* DepthFuncNames[];
extern unsigned int const DepthFuncValues[];
extern char const* BlendEquationNames[];
extern unsigned int const BlendEquationValues[];
extern char const* BlendFuncSrcNames[];
extern unsigned int const BlendFuncSrcValues[];
extern char const* BlendFuncDstNames[];
extern unsigned int const BlendFuncDstValues[];
} // namespace gles2
} // namespace gr

#endif
