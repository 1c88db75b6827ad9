#ifndef FUZZ_SUPPORT_READARCHIVE_H
#define FUZZ_SUPPORT_READARCHIVE_H

#include <io/ZipFileInputStream.h>
#include <cstddef>
#include <cstdint>

namespace fuzz
{
/**
 * Opens the bytes as an archive of the kind and extracts every entry, then the first one
 * again (the 7z reader keeps the last decoded block). The engine's exceptions are a refusal.
 */
void readArchive(std::uint8_t const* data, std::size_t size, io::ZipFileInputStream::FileFormat kind);
} // namespace fuzz

#endif
