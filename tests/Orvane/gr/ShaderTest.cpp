/*
 * Checks the parameter name table of gr::Shader and its guard objects Begin and Pass. The guards
 * act through their constructors and destructors, and the counters of the fake shader show that
 * calls come in matching pairs.
 */
#include <gr/FakeContext.h>
#include <gr/Shader.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>

using gr::Shader;
using testsupport::FakeContext;
using testsupport::FakeShader;

namespace
{
TEST(Shader, NamesOfTheStandardParameters)
{
    char const* const names[] = {
        "NONE",    "CAMERAP", "WORLDTM", "VIEWTM",  "VIEWTMINV", "VIEWPROJTM", "PROJTM",  "TOTALTM", "BONEWORLDTM",
        "TIME",    "LIGHTP0", "LIGHTP1", "LIGHTP2", "LIGHTP3",   "LIGHTP4",    "LIGHTP5", "LIGHTP6", "LIGHTP7",
        "LIGHTC0", "LIGHTC1", "LIGHTC2", "LIGHTC3", "LIGHTC4",   "LIGHTC5",    "LIGHTC6", "LIGHTC7",
    };
    // Must stop the test on a mismatch, because the loop indexes names up to PARAM_COUNT.
    ASSERT_EQ(sizeof(names) / sizeof(names[0]), static_cast<size_t>(Shader::PARAM_COUNT));
    for (int p = 0; p < Shader::PARAM_COUNT; ++p)
        EXPECT_STREQ(Shader::toString(static_cast<Shader::ParamType>(p)), names[p]);
    // Eight light positions take 10 to 17, so the colours start at 18.
    EXPECT_EQ(Shader::PARAM_LIGHTP0, 10);
    EXPECT_EQ(Shader::PARAM_LIGHTC0, 18);
}

TEST(ShaderDeathTest, ParameterOutsideTheTable)
{
    EXPECT_DEATH(Shader::toString(Shader::PARAM_COUNT), "\\(int\\)param < \\(int\\)\\(sizeof\\(PARAM_NAMES\\)");
    EXPECT_DEATH(Shader::toString(static_cast<Shader::ParamType>(-1)), "\\(int\\)param >= 0");
}

TEST(Shader, BeginAndPassGuardsBracketEveryPass)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    lang::Ptr<FakeShader> shader = static_cast<FakeShader*>(ctx->createShader("shaders/glow", 0));
    shader->addTechnique("blur", 2);
    shader->setTechnique("blur");
    {
        Shader::Begin begin(shader);
        EXPECT_EQ(begin.passes(), 2);
        for (int pass = 0; pass < begin.passes(); ++pass)
        {
            // Destroyed at the end of each iteration, which ends the pass before the next one
            // begins.
            Shader::Pass p(shader, pass);
            EXPECT_EQ(shader->currentPass(), pass);
        }
        // Begin is still alive here, so the effect must not have ended yet.
        EXPECT_EQ(shader->ends(), 0);
    }
    EXPECT_EQ(shader->begins(), 1);
    EXPECT_EQ(shader->passesBegun(), 2);
    EXPECT_EQ(shader->passesEnded(), 2);
    EXPECT_EQ(shader->ends(), 1);

    shader->setEnabled(false);
    Shader::Begin disabled(shader);
    // With zero passes, a drawing loop like the one above runs no iteration.
    EXPECT_EQ(disabled.passes(), 0);
}
} // namespace
