// A save file is read from the app-data folder as the game reads it: with the save key, the
// legacy device key, then as plain text, each text run under the reader's own budget, and a
// file that reads in no way moved aside. Random bytes rarely decrypt, so the first byte chooses
// what the rest is: 0 the file itself, 1 text that is encrypted with the save key, 2 text
// encrypted with the legacy device key. The reader must move the file aside exactly when no
// way reads it.
#include <ProductKeys.h>
#include <SaveFiles.h>
#include <encrypt.h>
#include <io/detail/Roots.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string const& appdataRoot()
{
    static std::string const root = [] {
        char pattern[] = "/tmp/fuzz-save-file-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        io::detail::setAppdataPath(pattern);
        return std::string(pattern);
    }();
    return root;
}

std::vector<unsigned char> const& saveKey()
{
    static std::vector<unsigned char> const k = ProductKeys::saveKey();
    return k;
}

std::vector<unsigned char> const& legacyKey()
{
    static std::vector<unsigned char> const k =
        ProductKeys::legacyDeviceKey(ProductKeys::bundleKey(), "0123456789abcdef0123456789abcdef01234567");
    return k;
}

std::vector<unsigned char> fileOf(std::uint8_t mode, std::vector<unsigned char> const& rest)
{
    if (mode == 0)
        return rest;
    std::vector<unsigned char> cipher;
    if (!encrypt(mode == 1 ? saveKey() : legacyKey(), rest, cipher))
        std::abort();
    return cipher;
}

bool exists(std::string const& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::string const path = appdataRoot() + "/save.lua";
    std::string const aside = path + ".bad";
    ::unlink(aside.c_str());
    std::vector<unsigned char> const file = fileOf(data[0] % 3, std::vector<unsigned char>(data + 1, data + size));
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0)
        std::abort();

    lua::LuaState state;
    SaveFiles const saves(saveKey(), legacyKey());
    bool const readable = saves.read(&state, file).luaState() != nullptr;
    lua::LuaTable const loaded = saves.load(&state, "save.lua");
    if (!loaded.luaState() || exists(path) != readable || exists(aside) == readable)
    {
        std::fprintf(stderr, "==save_file== a file that %s read was %s\n", readable ? "does" : "does not",
                     exists(aside) ? "moved aside" : "left in place");
        std::abort();
    }
    return 0;
}
