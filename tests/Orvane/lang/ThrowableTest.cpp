/*
 * Captures standard output to check what exceptions and Debug::printf print and where long text is
 * cut. Creating a Throwable with a message prints one line; throwing, catching and reading it
 * print nothing more. Other tests fix which base types catch the exceptions, and two short ones
 * cover digit checks and integer parsing.
 */
#include <lang/Character.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/FormatException.h>
#include <lang/Integer.h>
#include <lang/OutOfMemoryException.h>
#include <lang/throwError.h>
#include <Throws.h>
#include <gtest/gtest.h>

namespace
{
TEST(Throwable, LogsOnceWhenBuiltWithAMessage)
{
    ::testing::internal::CaptureStdout();
    try
    {
        lang::throwError(lang::Exception(lang::Format("Failed to open {0} with errno {1}", "x.png", 2)));
    }
    catch (lang::Throwable const& e)
    {
        EXPECT_EQ(e.getMessage().format(), "Failed to open x.png with errno 2");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Created Throwable( \"Failed to open x.png with errno 2\" )\n");
}

TEST(Throwable, LogLineKeepsAtMost255Characters)
{
    ::testing::internal::CaptureStdout();
    lang::Exception e(lang::Format(std::string(300, 'm')));
    // The limit counts message characters alone; the prefix, quotes and newline come on top.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Created Throwable( \"" + std::string(255, 'm') + "\" )\n");
    // The cut affects the printed line only, and the exception keeps its full message.
    EXPECT_EQ(e.getMessage().format().size(), 300u);
}

TEST(Throwable, OutOfMemoryCarriesNoMessage)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(testsupport::thrownMessage<lang::OutOfMemoryException>(lang::throw_OutOfMemoryException), "");
    // Without a message there is no line at all, not even one with empty quotes.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Throwable, TreeIsCaughtByBaseTypes)
{
    EXPECT_THROW(lang::throwError(lang::FormatException(lang::Format("x"))), lang::Exception);
    EXPECT_THROW(lang::throwError(lang::OutOfMemoryException()), lang::Throwable);
}

TEST(Throwable, ShowExceptionDialogPrintsTheMessage)
{
    // Built before the capture starts, so its creation line stays out of the text compared below.
    lang::Exception e(lang::Format("bad {0}", "script"));
    ::testing::internal::CaptureStdout();
    e.showExceptionDialog();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "EXCEPTION: bad script\n");
}

TEST(Debug, CutsAt1999Characters)
{
    ::testing::internal::CaptureStdout();
    lang::Debug::printf("%s|", std::string(3000, 'd').c_str());
    // The limit applies to the finished text: of 3001 characters the first 1999 remain, and the
    // closing bar is lost.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(1999, 'd'));
}

TEST(Character, DigitsAreAsciiOnly)
{
    // The range goes beyond a byte on both sides. For example, -208 has the same low byte as '0'
    // (48 - 256), so a check of that byte alone would wrongly accept it.
    for (int ch = -300; ch < 300; ++ch)
        EXPECT_EQ(lang::Character::isDigit(ch), ch >= '0' && ch <= '9') << ch;
}

TEST(Integer, ParsesLikeStrtol)
{
    char const* text = "  -42xyz";
    char const* end = nullptr;
    // Leading blanks and a sign are accepted, and end is left at the first character not used.
    EXPECT_EQ(lang::Integer::parse(text, &end, nullptr), -42);
    EXPECT_STREQ(end, "xyz");
    EXPECT_EQ(lang::Integer::parse("+7", &end, nullptr), 7);
    // Without digits the result is 0 and end stays at the start, which tells this apart from a
    // parsed zero.
    EXPECT_EQ(lang::Integer::parse("none", &end, nullptr), 0);
    EXPECT_STREQ(end, "none");
}
} // namespace
