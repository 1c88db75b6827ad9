/*
 * Turns an effect file into the techniques, passes and linked programs of a GL_Shader. readEffect
 * loads the text, expands its includes in place, splits it into tokens with line numbers, and lets
 * Parser walk them as a small state machine that calls back into the shader. Shader sources named
 * in a pass take the same loading and include step, with the directives in force put in front. The
 * text buffers end in a null character, where the searches and the tokenizer stop. A fault found
 * by Parser throws, and readEffect then resets the shader.
 */
#include <gr/GraphicsException.h>
#include <gr/gl/GL2_EffectParser.h>
#include <gr/gl/GL2_Pass.h>
#include <gr/gl/GL2_Shader.h>
#include <gr/gl/GL2_Shader_Platform.h>
#include <io/BundleInputStream.h>
#include <io/PathName.h>
#include <io/detail/Roots.h>
#include <lang/Assert.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace gr
{
namespace gles2
{
namespace
{
bool isSymbolChar(char c)
{
    return c == '#' || c == ';' || c == '=' || c == '{' || c == '}';
}

bool isDelimiter(char c)
{
    // The null character counts as a delimiter, so a word at the very end of the text stops there
    // too.
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || isSymbolChar(c);
}

bool isSymbol(std::string const& token)
{
    // The tokenizer emits each symbol as a token of its own, so a longer token is a word and can
    // serve as a name or value.
    return token.size() == 1 && isSymbolChar(token[0]);
}

[[noreturn]] void fail(lang::Format const& message)
{
    lang::throwError(GraphicsException(message));
}

// A folder opens as a file but cannot be read; an include of one is refused by name instead.
bool isBundleFolder(std::string const& path)
{
    struct stat info;
    // A path that cannot be examined gives false, so a missing include goes on to loadFileContent.
    return ::stat(io::detail::rootedPath(io::detail::bundlePath(), path).c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

// The walk over the tokens of one effect, with the open directive lists (file, technique, pass).
class Parser
{
public:
    // Tokens and lines are held by reference and must outlive the parser. The first directive list
    // is the file's own and is never popped, so m_directives.back() is valid at top level too.
    Parser(std::string const& path, std::vector<std::string> const& tokens, std::vector<int> const& lines,
           GL_Shader* shader)
        : m_folder(io::PathName(path).parent().toString()), m_tokens(tokens), m_lines(lines), m_shader(shader),
          m_state(TOP), m_i(0), m_technique(nullptr), m_pass(nullptr)
    {
        ORV_ASSERT(tokens.size() == lines.size());
        m_directives.push_back(std::vector<std::string>());
    }

    void run()
    {
        // Each handler either moves m_i forward or throws, so the loop ends. Directives are tested
        // first because they may stand in any state.
        while (m_i < m_tokens.size())
        {
            std::string const& token = m_tokens[m_i];
            if (token == "#")
                directive();
            else if (m_state == PASS)
                passItem(token);
            else if (m_state == TECHNIQUE)
                techniqueItem(token);
            else
                topItem(token);
        }
        // Tokens that run out inside a technique or pass mean a closing brace is missing.
        if (m_state != TOP)
            fail(lang::Format("Unexpected EOF while parsing file"));
    }

private:
    // The state and the depth of m_directives change together: one list in TOP, two in TECHNIQUE,
    // three in PASS.
    enum State
    {
        TOP,
        TECHNIQUE,
        PASS
    };

    // Shader file names in the effect are resolved against the effect's own folder.
    std::string const m_folder;
    std::vector<std::string> const& m_tokens;
    std::vector<int> const& m_lines;
    GL_Shader* m_shader;
    State m_state;
    // Index of the next unread token. Handlers leave it on the first token of their item until the
    // checks have passed, so line() reports where the item starts.
    std::size_t m_i;
    GL_Technique* m_technique;
    GL_Pass* m_pass;
    // Innermost scope last. Closing a brace pops its list, so a define inside one pass does not
    // reach the next.
    std::vector<std::vector<std::string>> m_directives;

    // Counts from the current token, itself included: at index 5 of 8 tokens, remain(3) holds and
    // remain(4) does not.
    bool remain(std::size_t count) const { return m_i + count <= m_tokens.size(); }
    // There is no range check here, so callers ask remain() first.
    std::string const& at(std::size_t offset) const { return m_tokens[m_i + offset]; }
    int line() const { return m_lines[m_i]; }

    void topItem(std::string const& token)
    {
        if (token == "}")
            fail(lang::Format("Line {0}: Unexpected '{1}' encountered", line(), token));
        if (token == "technique")
        {
            std::string const name = header("Line {0}: Unexpected EOF while parsing 'technique'",
                                             "Line {0}: Malformed or missing name '{1}' for 'technique'");
            m_technique = new GL_Technique(name);
            // The technique is handed to the shader before its body is read, so a later fault can
            // be undone by the shader's reset().
            m_shader->addTechnique(m_technique);
            m_directives.push_back(std::vector<std::string>());
            m_state = TECHNIQUE;
            return;
        }
        std::string key;
        std::string value;
        property("Line {0}: Unexpected EOF while parsing property", key, value);
        m_shader->addProperty(key, value);
    }

    void techniqueItem(std::string const& token)
    {
        if (token == "}")
        {
            m_directives.pop_back();
            m_state = TOP;
            ++m_i;
            return;
        }
        // A technique holds passes and directives only; properties belong to the file or to a
        // pass.
        if (token != "pass")
            fail(lang::Format("Line {0}: Unexpected token '{1}', expecting 'pass'", line(), token));
        std::string const name = header("Line {0}: Unexpected EOF while parsing 'pass'",
                                         "Line {0}: Malformed or missing name '{1}' for 'pass'");
        m_pass = new GL_Pass(name);
        m_technique->addPass(m_pass);
        m_directives.push_back(std::vector<std::string>());
        m_state = PASS;
    }

    void passItem(std::string const& token)
    {
        if (token == "}")
        {
            closePass();
            return;
        }
        // The line is taken now because property() moves on to the next item, which may lie on
        // another line or past the last token.
        int const first = line();
        std::string key;
        std::string value;
        property("Line {0}: Unexpected EOF while parsing pass property", key, value);
        // These two keys are matched with case and load a file; other keys go to the pass as
        // render state.
        if (key == "VertexShader")
            loadShader(true, value, first);
        else if (key == "PixelShader")
            loadShader(false, value, first);
        else
            m_pass->addProperty(key, value);
    }

    // WORD NAME "{"; returns NAME and moves past the brace.
    std::string header(char const* eof, char const* badName)
    {
        if (!remain(3))
            fail(lang::Format(eof, line()));
        // For "technique {" with more text behind it, the name slot holds the brace and is refused
        // here.
        if (isSymbol(at(1)))
            fail(lang::Format(badName, line(), at(1)));
        if (at(2) != "{")
            fail(lang::Format("Line {0}: Expected '{1}' instead of: {2}", line(), "{", at(2)));
        std::string const name = at(1);
        m_i += 3;
        return name;
    }

    // NAME "=" VALUE ";"
    void property(char const* eof, std::string& key, std::string& value)
    {
        if (!remain(4))
            fail(lang::Format(eof, line()));
        if (isSymbol(at(0)))
            fail(lang::Format("Line {0}: Malformed name '{1}' for property!", line(), at(0)));
        if (at(1) != "=")
            fail(lang::Format("Line {0}: Malformed property! Expecting '=' instead of {1}", line(), at(1)));
        // A value is exactly one token: "sort = BackToFront;" gives four tokens and passes, while
        // "sort = Back To;" fails below because "To" stands where ';' is expected.
        if (isSymbol(at(2)))
            fail(lang::Format("Line {0}: Malformed value '{1}' for property!", line(), at(2)));
        if (at(3) != ";")
            fail(lang::Format("Line {0}: Malformed property! Expecting ';' instead of {1}", line(), at(3)));
        key = at(0);
        value = at(2);
        m_i += 4;
    }

    void loadShader(bool vertex, std::string const& file, int first)
    {
        GL_Shader_Platform* program = m_pass->getProgram();
        // A second shader is a fault of the file, not of the program.
        if (vertex ? program->vertexShader() : program->pixelShader())
            fail(lang::Format(vertex ? "Line {0}: Pass already has a vertex shader!"
                                     : "Line {0}: Pass already has a pixel shader!",
                              first));
        std::vector<std::string> lines;
        // Outer scopes go first, each in file order. With A defined at file level and B in the
        // pass, the source starts with "#define A", then "#define B", then the file's own text.
        for (std::vector<std::string> const& list : m_directives)
            lines.insert(lines.end(), list.begin(), list.end());
        std::string const path = io::PathName(m_folder, file).toString();
        std::vector<char> source;
        GL_EffectParser::loadAndPreProcess(path, lines, source);
        if (vertex)
            program->setVertexShader(GL_Shader_Platform::compileVertexShader(source, path));
        else
            program->setPixelShader(GL_Shader_Platform::compilePixelShader(source, path));
    }

    void closePass()
    {
        GL_Shader_Platform* program = m_pass->getProgram();
        if (!program->vertexShader())
            fail(lang::Format("Line {0}: Pass missing vertex shader!", line()));
        if (!program->pixelShader())
            fail(lang::Format("Line {0}: Pass missing pixel shader!", line()));
        // Linking needs both shaders, so it waits for the closing brace, where their order in the
        // pass no longer matters. The program object is read after linking and copied into the
        // pass state.
        program->createShaderProgram(program->vertexShader(), program->pixelShader());
        m_pass->getState().m_program = program->getProgramObject();
        m_directives.pop_back();
        m_state = TECHNIQUE;
        ++m_i;
    }

    void directive()
    {
        char const* const eof = "Line {0}: Unexpected EOF while parsing pre-prosessor directive";
        if (!remain(2))
            fail(lang::Format(eof, line()));
        // The '#' is a token of its own, so the word follows it whether or not a space stands
        // between them.
        std::string const word = at(1);
        bool const stored = word == "define" || word == "pragma" || word == "version";
        bool const named = stored || word == "ifdef";
        if (!named && word != "else" && word != "endif")
            fail(lang::Format("Line {0}: Unsupported pre-prosessor directive {1}", line(), word));
        if (!named)
        {
            m_i += 2;
            // Reaching "else" here means that the branch before it was parsed, so the other branch
            // is skipped up to its "endif". An "endif" reached here merely ends a parsed branch.
            if (word == "else")
                skip(false);
            return;
        }
        if (!remain(3) || isSymbol(at(2)))
            fail(lang::Format(eof, line()));
        std::string const name = at(2);
        m_i += 3;
        if (stored)
        {
            // The line goes into the innermost open scope and holds the word and one name; a token
            // after the name is read as the next item.
            m_directives.back().push_back("#" + word + " " + name);
            // This gives the parameter a zero value from the start, so beginPass has one to send
            // before a caller sets an offset.
            if (name == "ENABLE_MOVEUV")
                m_shader->setVector("TEX0_OFFSET", math::float4(0, 0, 0, 0));
        }
        else if (!defined(name))
        {
            // With A undefined, "#ifdef A x = 1; #else y = 2; #endif" skips past "else", after
            // which y is parsed and the "endif" is stepped over.
            skip(true);
        }
    }

    // A define or pragma line of the name: the line without "#define " or "#pragma ".
    bool defined(std::string const& name) const
    {
        for (std::vector<std::string> const& list : m_directives)
            for (std::string const& line : list)
                if (line.size() >= 8 && line.compare(8, std::string::npos, name) == 0)
                    return true;
        return false;
    }

    // Moves past the "endif" (or, when it may, the "else") that closes the current branch.
    void skip(bool elseEnds)
    {
        // Counts the nested "ifdef" words that are still open. In an outer branch holding "#ifdef
        // B ... #endif", the depth goes to 1 and back to 0, and only the following "endif" ends
        // the skip.
        int depth = 0;
        while (m_i < m_tokens.size())
        {
            // Skipped tokens are read and dropped, so their defines and properties have no effect.
            std::string const& token = m_tokens[m_i++];
            if (token == "ifdef")
            {
                ++depth;
            }
            else if (token == "endif")
            {
                if (depth == 0)
                    return;
                --depth;
            }
            else if (token == "else" && elseEnds && depth == 0)
            {
                return;
            }
        }
    }
};
} // namespace

GL_Technique::GL_Technique(std::string const& name) : m_name(name) {}

GL_Technique::GL_Technique(GL_Technique const& other) : lang::Object(), m_name(other.m_name)
{
    // Passes are cloned one by one, so a cloned shader gets pass objects of its own.
    for (lang::Ptr<GL_Pass> const& pass : other.m_passes)
        m_passes.push_back(pass->clone());
}

void GL_Technique::addPass(GL_Pass* pass)
{
    // Passes keep the order of the file, and that position is the index beginPass asks for.
    m_passes.push_back(pass);
}

GL_Pass* GL_Technique::getPass(int index) const
{
    ORV_ASSERT(index >= 0 && index < passes());
    return m_passes[static_cast<std::size_t>(index)];
}

void GL_EffectParser::readEffect(GL_Context* context, std::string const& name, std::string const& path,
                                 GL_Shader* shader)
{
    std::vector<char> buffer;
    // Loading and include faults are thrown before the try block, while the shader is still
    // untouched, and so come without the "Error in effect" text.
    loadAndPreProcess(path, std::vector<std::string>(), buffer);
    std::vector<std::string> tokens;
    std::vector<int> lines;
    tokenize(buffer.data(), tokens, lines);
    try
    {
        parse(context, path, tokens, lines, shader);
    }
    catch (lang::Exception const& e)
    {
        // Techniques added before the fault are dropped first, so the shader does not keep half an
        // effect.
        shader->reset();
        lang::throwError(
            GraphicsException(lang::Format("Error in effect: {0}\n\n{1}", path, e.getMessage().format())));
    }
    // Name and path are stored only once the whole effect has been parsed.
    shader->setName(name);
    shader->setFilePath(path);
}

void GL_EffectParser::loadAndPreProcess(std::string const& path, std::vector<std::string> const& lines,
                                        std::vector<char>& buffer)
{
    buffer.clear();
    // The lines go in front because the content brings the closing null with it; text put after
    // that would be unseen. With n lines in front, line k of the file becomes line n + k of the
    // result.
    for (std::string const& line : lines)
    {
        buffer.insert(buffer.end(), line.begin(), line.end());
        buffer.push_back('\n');
    }
    std::vector<char> content;
    loadFileContent(path, content);
    buffer.insert(buffer.end(), content.begin(), content.end());
    parseIncludes(buffer, path);
}

void GL_EffectParser::loadFileContent(std::string const& path, std::vector<char>& buffer)
{
    io::BundleInputStream in(path);
    buffer.clear();
    char chunk[4096];
    // A file of 5000 bytes may come as 4096 and then 904; a result of zero or less ends the loop.
    // With the null added, the buffer holds 5001 characters.
    for (int read = in.read(chunk, sizeof(chunk)); read > 0; read = in.read(chunk, sizeof(chunk)))
        buffer.insert(buffer.end(), chunk, chunk + read);
    buffer.push_back('\0');
}

void GL_EffectParser::parseIncludes(std::vector<char>& buffer, std::string const& path)
{
    ORV_ASSERT(!buffer.empty() && buffer.back() == '\0');
    io::PathName const file(path);
    std::string const folder = file.parent().toString();
    // The list starts with the file itself, so a file including itself is refused. A name is
    // accepted once in the whole expansion, which also keeps the loop from running for ever.
    std::vector<std::string> included(1, file.filename());
    for (;;)
    {
        std::string name;
        char const* begin = nullptr;
        char const* end = nullptr;
        // The search restarts at the top after each insertion, so includes inside included text
        // are found too. Their names are resolved against the folder of the outermost file.
        IncludeSearch const found = findIncludeFilename(buffer.data(), name, begin, end);
        if (found == INCLUDE_NONE)
            return;
        if (found == INCLUDE_MALFORMED || name.empty())
            fail(lang::Format("File {0}: Malformed #include!", path));
        if (std::find(included.begin(), included.end(), name) != included.end())
            fail(lang::Format("File {0} contains cyclic dependencies ({1}) which are not supported!", path, name));
        included.push_back(name);

        // The pointers refer into the buffer, which the insertion may move, so they are turned
        // into offsets first.
        std::ptrdiff_t const from = begin - buffer.data();
        std::ptrdiff_t const to = end - buffer.data();
        std::string const includedPath = io::PathName(folder, name).toString();
        if (isBundleFolder(includedPath))
            fail(lang::Format("File {0}: #include \"{1}\" names a folder", path, name));
        std::vector<char> content;
        loadFileContent(includedPath, content);
        buffer.erase(buffer.begin() + from, buffer.begin() + to);
        // The included text's own null is left out, as it would hide everything after it from
        // later searches.
        buffer.insert(buffer.begin() + from, content.begin(), content.end() - 1);
    }
}

GL_EffectParser::IncludeSearch GL_EffectParser::findIncludeFilename(char const* text, std::string& name,
                                                                    char const*& begin, char const*& end)
{
    static char const DIRECTIVE[] = "#include";
    char const* const at = std::strstr(text, DIRECTIVE);
    if (!at)
        return INCLUDE_NONE;
    // The range runs from '#' up to the line break but not over it, so whatever follows the file
    // name goes too while the lines around stay apart. On a last line without a break, the null
    // ends it.
    char const* const lineEnd = at + std::strcspn(at, "\r\n");
    char const* const open = std::strchr(at + sizeof(DIRECTIVE) - 1, '"');
    // The search for a quote may run on into later lines, so a hit beyond this line counts as
    // missing.
    if (!open || open >= lineEnd)
        return INCLUDE_MALFORMED;
    char const* const close = std::strchr(open + 1, '"');
    if (!close || close >= lineEnd)
        return INCLUDE_MALFORMED;
    name.assign(open + 1, close);
    begin = at;
    end = lineEnd;
    return INCLUDE_FOUND;
}

void GL_EffectParser::tokenize(char* text, std::vector<std::string>& tokens, std::vector<int>& lines)
{
    int line = 1;
    for (char const* p = text; *p;)
    {
        char const c = *p;
        // Only '\n' counts, so a "\r\n" pair is one line.
        if (c == '\n')
            ++line;
        if (isSymbolChar(c))
        {
            tokens.push_back(std::string(1, c));
            lines.push_back(line);
        }
        if (isDelimiter(c))
        {
            ++p;
            continue;
        }
        char const* const start = p;
        while (!isDelimiter(*p))
            ++p;
        tokens.push_back(std::string(start, p));
        lines.push_back(line);
    }
}

void GL_EffectParser::parse(GL_Context*, std::string const& path, std::vector<std::string>& tokens,
                            std::vector<int>& lines, GL_Shader* shader)
{
    Parser(path, tokens, lines, shader).run();
}
} // namespace gles2
} // namespace gr
