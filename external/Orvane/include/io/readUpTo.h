#ifndef IO_READUPTO_H
#define IO_READUPTO_H

namespace io
{
class InputStream;

/**
 * Reads until size bytes came or a read gave nothing, for streams that hand out their data
 * in smaller pieces. Returns the bytes read; the stream's exceptions pass through.
 */
int readUpTo(InputStream& in, void* data, int size);
} // namespace io

#endif
