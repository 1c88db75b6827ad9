#ifndef IMG_JPEGDECODER_H
#define IMG_JPEGDECODER_H

#include <io/InputStream.h>
#include <lang/Object.h>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <jpeglib.h>
#include <jerror.h>

namespace img
{
/**
 * libjpeg's decompressor over an engine stream, alive from readHeader until finish, an error
 * or the object's end, and destroyed exactly once. libjpeg errors jump back to the protected
 * call that ran into them and are thrown from there as io::IOException "JPEG {0} reading
 * failed"; a stream's own exception is thrown as it was.
 */
class JpegDecoder : public lang::Object
{
public:
    explicit JpegDecoder(io::InputStream& in);
    ~JpegDecoder() override;

    /**
     * Creates the decompressor and reads the header up to the first scan; the output size and
     * components (of the default colour space) are known from here on.
     */
    void readHeader();
    /**
     * Starts decompression into the colour space (for a progressive file this decodes every
     * scan); outputComponents() then gives the components of that space.
     */
    void start(J_COLOR_SPACE space);
    /** Decodes up to count rows (at least one) into rows; returns how many came. */
    int readRows(JSAMPARRAY rows, int count);
    /** Finishes decompression and destroys the decompressor. */
    void finish();

    /** The 8 by 8 blocks of all components that the scans code. */
    std::int64_t blocks() const;
    /** Bytes read from the stream and not yet decoded. */
    std::size_t bufferedBytes() const { return m_source.pub.bytes_in_buffer; }

    int imageWidth() const { return static_cast<int>(m_cinfo.image_width); }
    int imageHeight() const { return static_cast<int>(m_cinfo.image_height); }
    int outputWidth() const { return static_cast<int>(m_cinfo.output_width); }
    int outputHeight() const { return static_cast<int>(m_cinfo.output_height); }
    int outputComponents() const { return m_cinfo.output_components; }

private:
    struct ErrorManager
    {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
    };
    struct SourceManager
    {
        jpeg_source_mgr pub;
        JpegDecoder* owner;
        JOCTET* buffer;
        bool started;
    };

    io::InputStream& m_in;
    jpeg_decompress_struct m_cinfo;
    ErrorManager m_error;
    SourceManager m_source;
    jpeg_progress_mgr m_progress;
    bool m_live;
    std::exception_ptr m_pending;

    bool createProtected();
    bool readHeaderProtected();
    bool calcOutputProtected();
    bool startProtected();
    bool readRowsProtected(JSAMPARRAY rows, int count, int* got);
    bool finishProtected();
    [[noreturn]] void fail();
    void destroy();

    static void errorExit(j_common_ptr cinfo);
    static void outputMessage(j_common_ptr cinfo);
    static void initSource(j_decompress_ptr cinfo);
    static boolean fillInputBuffer(j_decompress_ptr cinfo);
    static void skipInputData(j_decompress_ptr cinfo, long count);
    static void termSource(j_decompress_ptr cinfo);
    static void limitScans(j_common_ptr cinfo);

    JpegDecoder(JpegDecoder const&) = delete;
    JpegDecoder& operator=(JpegDecoder const&) = delete;
};
} // namespace img

#endif
