// An encrypted bundle file reaches the loader whole: it is decrypted, opened as 7z, its first
// entry refused when binary and otherwise run as Lua into a table, all read from a bundle file
// as the game reads it. Random bytes rarely decrypt, and a mutated 7z or script is reached only
// when the bytes are encrypted after the mutation, so the first byte chooses what the rest is:
// 0 the file itself, 1 the archive inside it, 2 the script inside that; from 3 on the same again,
// loaded under a key. Scripts run in the table alone (no library can be reached) and under a
// budget, so one that never ends stops.
#include <BundleScripts.h>
#include <ProductKeys.h>
#include <bundletool/SevenZipWriter.h>
#include <encrypt.h>
#include <io/detail/Roots.h>
#include <lua/LuaBudget.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <vector>

namespace
{
std::string const& bundleRoot()
{
    static std::string const root = [] {
        char pattern[] = "/tmp/fuzz-script-bundle-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        io::detail::setBundlePath(pattern);
        return std::string(pattern);
    }();
    return root;
}

std::vector<unsigned char> const& key()
{
    static std::vector<unsigned char> const k = ProductKeys::bundleKey();
    return k;
}

std::vector<unsigned char> bundleOf(std::uint8_t mode, std::vector<unsigned char> const& rest)
{
    if (mode == 0)
        return rest;
    std::vector<unsigned char> archive = rest;
    if (mode == 2)
        archive = bundletool::packOneEntry("script.lua", std::vector<char>(rest.begin(), rest.end()));
    std::vector<unsigned char> cipher;
    if (!encrypt(key(), archive, cipher))
        std::abort();
    return cipher;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::string const path = bundleRoot() + "/script.lua";
    std::vector<unsigned char> const file = bundleOf(data[0] % 3, std::vector<unsigned char>(data + 1, data + size));
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0)
        std::abort();

    lua::LuaState state;
    // The key is there already, so storing under it needs no memory past the budget.
    lua::LuaTable target(&state);
    target.setBoolean("loaded", false);
    BundleScripts const scripts(key());
    bool const underKey = data[0] % 6 >= 3;
    lua::LuaBudget budget(state, 1000000, 64 << 20);
    bool const loaded = scripts.load("script.lua", "script.lua", target, underKey ? "loaded" : "");
    if (underKey && loaded != target.isTable("loaded"))
    {
        std::fprintf(stderr, "==script_bundle== a load under a key reported otherwise than it stored\n");
        std::abort();
    }
    return 0;
}
