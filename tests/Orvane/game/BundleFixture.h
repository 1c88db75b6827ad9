#ifndef TESTS_GAME_BUNDLEFIXTURE_H
#define TESTS_GAME_BUNDLEFIXTURE_H

#include <gr/FakeContext.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

namespace gametest
{
/**
 * A recording context over a bundle root in a fresh folder. The image file "sheets/atlas.png"
 * exists there and reads as 128 by 64 pixels.
 */
class BundleFixture : public ::testing::Test
{
protected:
    testsupport::TempDir m_bundle;
    lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext(320, 480);

    void SetUp() override
    {
        io::detail::setBundlePath(m_bundle.path());
        ctx->addImageFile("sheets/atlas.png", 128, 64);
        write("sheets/atlas.png", std::vector<char>{'p', 'n', 'g'});
    }

    void TearDown() override { io::detail::setBundlePath("."); }

    /** Writes a file below the bundle root, making its folders. */
    void write(std::string const& name, std::vector<char> const& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(m_bundle.file(name)).parent_path());
        m_bundle.write(name, bytes);
    }
};
} // namespace gametest

#endif
