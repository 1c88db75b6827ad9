#include <gtest/gtest.h>
#include <cstdlib>

// Every test executable starts here: Mesa would otherwise keep a shader cache in the
// user's home folder, which tests must never touch.
int main(int argc, char** argv)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
