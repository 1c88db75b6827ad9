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

    /** Creates the decompressor and reads the header up to the first scan. */
    void readHeader();
    /** Starts decompression; the output size and components are known from here on. */
    void start();
    /** Decodes the next row of outputWidth() * outputComponents() bytes. */
    void readRow(std::uint8_t* row);
    /** Finishes decompression and destroys the decompressor. */
    void finish();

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
    bool startProtected();
    bool readRowProtected(JSAMPROW row);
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
