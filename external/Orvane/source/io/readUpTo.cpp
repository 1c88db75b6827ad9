/*
 * Repeats short reads until size bytes have arrived or a read returns zero or less.
 */
#include <io/readUpTo.h>
#include <io/InputStream.h>

namespace io
{
int readUpTo(InputStream& in, void* data, int size)
{
    int done = 0;
    while (done < size)
    {
        int const n = in.read(static_cast<char*>(data) + done, size - done);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}
} // namespace io
