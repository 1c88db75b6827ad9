#include "JpegDecoder.h"
#include <io/IOException.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <cstring>

namespace img
{
namespace
{
// libjpeg-turbo decodes with its fast Huffman path only while a few kilobytes are buffered, so
// a buffer of just that size would take the slow path for most of every fill.
int const INPUT_BUFFER_SIZE = 64 * 1024;
// Every scan of a progressive file passes over the whole image, so a few bytes of empty scans
// cost seconds each at the size cap; encoders write a dozen or so.
int const MAX_SCANS = 100;
} // namespace

JpegDecoder::JpegDecoder(io::InputStream& in) : m_in(in), m_live(false)
{
    std::memset(&m_cinfo, 0, sizeof(m_cinfo));
    std::memset(&m_error, 0, sizeof(m_error));
    std::memset(&m_source, 0, sizeof(m_source));
    std::memset(&m_progress, 0, sizeof(m_progress));
}

JpegDecoder::~JpegDecoder()
{
    destroy();
}

void JpegDecoder::destroy()
{
    if (m_live)
    {
        m_live = false;
        jpeg_destroy_decompress(&m_cinfo);
    }
}

void JpegDecoder::fail()
{
    destroy();
    if (m_pending)
        std::rethrow_exception(m_pending);
    lang::throwError(io::IOException(lang::Format("JPEG {0} reading failed", m_in.toString())));
}

void JpegDecoder::readHeader()
{
    if (!createProtected() || !readHeaderProtected() || !calcOutputProtected())
        fail();
}

void JpegDecoder::start(J_COLOR_SPACE space)
{
    ORV_ASSERT(m_live);
    m_cinfo.out_color_space = space;
    if (!startProtected())
        fail();
}

int JpegDecoder::readRows(JSAMPARRAY rows, int count)
{
    ORV_ASSERT(m_live);
    ORV_ASSERT(count > 0);
    int got = 0;
    if (!readRowsProtected(rows, count, &got))
        fail();
    return got;
}

std::int64_t JpegDecoder::blocks() const
{
    std::int64_t n = 0;
    for (int c = 0; c < m_cinfo.num_components; ++c)
        n += static_cast<std::int64_t>(m_cinfo.comp_info[c].width_in_blocks) * m_cinfo.comp_info[c].height_in_blocks;
    return n;
}

void JpegDecoder::finish()
{
    if (!finishProtected())
        fail();
    destroy();
}

bool JpegDecoder::createProtected()
{
    m_cinfo.err = jpeg_std_error(&m_error.pub);
    m_error.pub.error_exit = errorExit;
    m_error.pub.output_message = outputMessage;
    if (setjmp(m_error.jump))
        return false;
    // Destroying a half-made decompressor is safe, so it counts as alive from here.
    m_live = true;
    jpeg_create_decompress(&m_cinfo);
    m_source.pub.init_source = initSource;
    m_source.pub.fill_input_buffer = fillInputBuffer;
    m_source.pub.skip_input_data = skipInputData;
    m_source.pub.resync_to_restart = jpeg_resync_to_restart;
    m_source.pub.term_source = termSource;
    m_source.pub.next_input_byte = nullptr;
    m_source.pub.bytes_in_buffer = 0;
    m_source.owner = this;
    m_source.started = false;
    m_source.buffer = static_cast<JOCTET*>(
        (*m_cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&m_cinfo), JPOOL_PERMANENT, INPUT_BUFFER_SIZE));
    m_cinfo.src = &m_source.pub;
    m_progress.progress_monitor = limitScans;
    m_cinfo.progress = &m_progress;
    return true;
}

bool JpegDecoder::readHeaderProtected()
{
    if (setjmp(m_error.jump))
        return false;
    jpeg_read_header(&m_cinfo, TRUE);
    return true;
}

bool JpegDecoder::calcOutputProtected()
{
    if (setjmp(m_error.jump))
        return false;
    jpeg_calc_output_dimensions(&m_cinfo);
    return true;
}

bool JpegDecoder::startProtected()
{
    if (setjmp(m_error.jump))
        return false;
    jpeg_start_decompress(&m_cinfo);
    return true;
}

bool JpegDecoder::readRowsProtected(JSAMPARRAY rows, int count, int* got)
{
    if (setjmp(m_error.jump))
        return false;
    *got = static_cast<int>(jpeg_read_scanlines(&m_cinfo, rows, static_cast<JDIMENSION>(count)));
    // The source never suspends, so no row at all is a failure.
    return *got > 0;
}

bool JpegDecoder::finishProtected()
{
    if (setjmp(m_error.jump))
        return false;
    jpeg_finish_decompress(&m_cinfo);
    return true;
}

void JpegDecoder::errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void JpegDecoder::outputMessage(j_common_ptr)
{
}

void JpegDecoder::initSource(j_decompress_ptr)
{
}

boolean JpegDecoder::fillInputBuffer(j_decompress_ptr cinfo)
{
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    int got = 0;
    bool failed = false;
    try
    {
        got = src->owner->m_in.read(src->buffer, INPUT_BUFFER_SIZE);
    }
    catch (...)
    {
        src->owner->m_pending = std::current_exception();
        failed = true;
    }
    if (failed)
        ERREXIT(cinfo, JERR_FILE_READ);
    if (got <= 0)
    {
        if (!src->started)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A cut-off file ends its image here instead of waiting for bytes that never come.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<std::size_t>(got);
    src->started = true;
    return TRUE;
}

void JpegDecoder::skipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    std::size_t left = static_cast<std::size_t>(count);
    while (left > src->bytes_in_buffer)
    {
        left -= src->bytes_in_buffer;
        fillInputBuffer(cinfo);
    }
    src->next_input_byte += left;
    src->bytes_in_buffer -= left;
}

void JpegDecoder::termSource(j_decompress_ptr)
{
}

void JpegDecoder::limitScans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MAX_SCANS)
        ERREXIT(cinfo, JERR_BAD_PROGRESSION);
}
} // namespace img
