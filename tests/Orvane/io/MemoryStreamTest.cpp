/*
 * Checks the in-memory input and output streams, the forwarding done by the io::InputStream base
 * class, and which base types catch the io exceptions. Input tests work out the position from
 * available(), since seek returns only 1. Range violations abort the process instead of throwing,
 * so they are written as death tests.
 */
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/DataCorruptedException.h>
#include <lang/throwError.h>
#include <gtest/gtest.h>
#include <climits>
#include <string>

namespace
{
TEST(ByteArrayInputStream, ReadsWhatIsLeft)
{
    io::ByteArrayInputStream in("abcd", 4);
    in.seek(1, io::InputStream::SEEK_FROM_START);
    char buf[10] = {};
    // Asking for more than is left gives a short count, not an error, and at the end the count is
    // 0.
    EXPECT_EQ(in.read(buf, 10), 3);
    EXPECT_EQ(std::string(buf, 3), "bcd");
    EXPECT_EQ(in.available(), 0);
    EXPECT_EQ(in.read(buf, 10), 0);
}

TEST(ByteArrayInputStream, SeeksFromEveryOrigin)
{
    struct Case
    {
        int start;
        int offset;
        // Kept as an int so that the last case can pass 7, which is no SeekMode. That seek still
        // returns 1 but leaves the position at 3.
        int mode;
        int position;
    } const cases[] = {
        {0, 3, io::InputStream::SEEK_FROM_START, 3}, {0, 5, io::InputStream::SEEK_FROM_START, 5},
        {2, 2, io::InputStream::SEEK_FROM_CURRENT, 4}, {2, -2, io::InputStream::SEEK_FROM_CURRENT, 0},
        {0, -1, io::InputStream::SEEK_FROM_END, 4}, {3, 0, io::InputStream::SEEK_FROM_END, 5},
        {3, 1, 7, 3},
    };
    for (Case const& c : cases)
    {
        io::ByteArrayInputStream in("12345", 5);
        in.seek(c.start);
        EXPECT_EQ(in.seek(c.offset, static_cast<io::InputStream::SeekMode>(c.mode)), 1);
        // The position is the length less what is left: -1 from the end leaves one byte, so 5 - 1
        // = 4.
        EXPECT_EQ(5 - in.available(), c.position) << c.start << " " << c.offset << " " << c.mode;
    }
}

TEST(ByteArrayInputStream, EmptyAndNullContents)
{
    io::ByteArrayInputStream empty;
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.available(), 0);
    EXPECT_EQ(empty.toString(), "ByteArrayInputStream");

    // A null pointer with a size stands for that many zero bytes. The buffer starts as ones to
    // show that they are really written.
    io::ByteArrayInputStream zeros(nullptr, 3);
    char buf[3] = {1, 1, 1};
    EXPECT_EQ(zeros.read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), std::string(3, '\0'));

    zeros.reset("xy", 2);
    EXPECT_EQ(zeros.available(), 2);
    EXPECT_EQ(zeros.skip(2), 2);
    EXPECT_EQ(zeros.available(), 0);
}

TEST(ByteArrayInputStreamDeathTest, RangeChecksDoNotOverflow)
{
    io::ByteArrayInputStream in("abcd", 4);
    // From position 2, adding INT_MAX would overflow an int, and a wrapped negative sum could slip
    // under an upper bound. EXPECT_DEATH runs each statement in a child process, so the position
    // here stays 2 for all of them.
    in.seek(2);
    EXPECT_DEATH(in.skip(INT_MAX), "Assertion failed");
    EXPECT_DEATH(in.skip(-1), "n >= 0");
    EXPECT_DEATH(in.seek(INT_MAX, io::InputStream::SEEK_FROM_CURRENT), "Assertion failed");
    EXPECT_DEATH(in.seek(INT_MIN, io::InputStream::SEEK_FROM_END), "Assertion failed");
    EXPECT_DEATH(in.seek(1, io::InputStream::SEEK_FROM_END), "Assertion failed");
    char c;
    EXPECT_DEATH(in.read(&c, -1), "size >= 0");
}

TEST(ByteArrayOutputStream, CollectsEveryWriteInOrder)
{
    io::ByteArrayOutputStream out(0);
    std::string const big(10000, 'b');
    out.write("a", 1);
    out.write(big.data(), static_cast<int>(big.size()));
    out.write("c", 1);
    // A null pointer is accepted with size 0 and adds nothing.
    out.write(nullptr, 0);
    EXPECT_EQ(std::string(out.data().begin(), out.data().end()), "a" + big + "c");
    EXPECT_EQ(out.toString(), "ByteArrayOutputStream");
}

// Overrides nothing, so each call on it exercises the forwarding in the base class, with either an
// owning pointer or a plain reference.
class Wrapper : public io::InputStream
{
public:
    explicit Wrapper(lang::Ptr<io::InputStream> const& s) : io::InputStream(s) {}
    explicit Wrapper(io::InputStream& s) : io::InputStream(s) {}
};

TEST(InputStream, ForwardsToOwnedOrReferencedStream)
{
    lang::Ptr<io::InputStream> owned(new io::ByteArrayInputStream("hello", 5));
    Wrapper a(owned);
    char buf[5];
    EXPECT_EQ(a.skip(1), 1);
    EXPECT_EQ(a.read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "el");
    EXPECT_EQ(a.available(), 2);
    EXPECT_EQ(a.toString(), "ByteArrayInputStream");

    // This stream lives on the stack and is passed by reference. It is declared before the
    // wrapper, so it outlives it.
    io::ByteArrayInputStream local("xyz", 3);
    Wrapper b(local);
    EXPECT_EQ(b.seek(-1, io::InputStream::SEEK_FROM_END), 1);
    EXPECT_EQ(b.read(buf, 5), 1);
    EXPECT_EQ(buf[0], 'z');
}

TEST(InputStreamDeathTest, EmptyEmbeddedStreamAborts)
{
    // Braces are needed: with parentheses the line would declare a function. Building on an empty
    // pointer is allowed, and the first forwarded call aborts.
    Wrapper w{lang::Ptr<io::InputStream>()};
    EXPECT_DEATH(w.available(), "m_ptr");
}

TEST(IOException, TreeIsCaughtByBaseTypes)
{
    EXPECT_THROW(lang::throwError(io::DataCorruptedException(lang::Format("x"))), io::IOException);
    EXPECT_THROW(lang::throwError(io::IOException(lang::Format("x"))), lang::Exception);
}
} // namespace
