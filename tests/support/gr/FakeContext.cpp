/*
 * Stands in for a graphics backend by turning drawing calls into records that tests can inspect.
 * 2D calls build an item that add2D stamps with state, shader, sequence and batch numbers, while
 * primitive renders arrive through recordDraw as copies of their vertices and indices. The open
 * batch is an index into the item list, and calls that change what a batch depends on flush it
 * before they take effect. Draws, clears, captures and state changes share one sequence counter,
 * so their order can be compared across lists.
 */
#include <gr/FakeContext.h>
#include <gr/GraphicsException.h>
#include <io/BundleInputStream.h>
#include <io/FileOutputStream.h>
#include <io/InputStream.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <vector>

namespace testsupport
{
namespace
{
bool swapsSize(gr::Context::OrientationType o)
{
    return o == gr::Context::ORIENTATION_LANDSCAPE_RIGHT || o == gr::Context::ORIENTATION_LANDSCAPE_LEFT;
}

// Rectangles and circles are both plain quads to the batcher.
bool plainQuad(FakeContext::Item2D::Kind kind)
{
    return kind == FakeContext::Item2D::RECT || kind == FakeContext::Item2D::CIRCLE;
}

FakeContext::Item2D makeItem(FakeContext::Item2D::Kind kind, unsigned color)
{
    // The empty braces zero the coordinates and sizes, so fields that a kind does not use read as
    // 0.
    FakeContext::Item2D item{};
    item.kind = kind;
    item.color = color;
    item.image = nullptr;
    return item;
}
} // namespace

FakeContext::ImageQuad::ImageQuad()
    : overload(0), x(0), y(0), width(0), height(0), srcX(0), srcY(0), srcWidth(0), srcHeight(0), hasColors(false),
      shader(nullptr)
{
}

void FakeContext::ImageQuad::setPosition(float x, float y, float width, float height)
{
    this->x = x;
    this->y = y;
    this->width = width;
    this->height = height;
    // Position (10, 20) with size 32 by 32 gives (10, 20), (42, 20), (10, 52) and (42, 52).
    corners[0] = math::float3(x, y, 0);
    corners[1] = math::float3(x + width, y, 0);
    corners[2] = math::float3(x, y + height, 0);
    corners[3] = math::float3(x + width, y + height, 0);
}

FakeContext::FakeContext(int width, int height, OrientationType orientation, PlatformType platform)
    : m_width(0), m_height(0), m_orientation(orientation),
      m_platform(platform), m_ready(true), m_time(0), m_customModelTransform(1), m_customModelTransformEnabled(false),
      m_projection(1), m_fovScaleBias(1, 0), m_renderTarget(nullptr), m_clockwise(true),
      m_defaultImageFile{64, 64, gr::SurfaceFormat::SURFACE_A8R8G8B8}, m_batchStart(-1), m_batchCount(0),
      m_batchesFlushed(0), m_presents(0), m_scenesBegun(0), m_scenesEnded(0), m_sequence(0)
{
    // The swap reads m_orientation, which the initializer list has already set, and the viewport
    // must follow because it uses the swapped size. A 320 by 480 surface in landscape becomes 480
    // by 320.
    applySurfaceSize(width, height);
    m_viewport = gr::Rect(0, 0, m_width, m_height);
}

FakeContext::~FakeContext() {}

gr::Shader* FakeContext::createShader(std::string const& path, int flags)
{
    m_shaderRequests.push_back(ShaderRequest{path, flags});
    return new FakeShader(this, path);
}

gr::Texture* FakeContext::createTexture(std::string const& name)
{
    io::BundleInputStream in(name);
    ImageFile const file = readImageFile(in, name);
    gr::Texture* texture = createTexture(file.width, file.height, 0, file.format, USAGE_STATIC);
    texture->setName(name);
    return texture;
}

gr::Texture* FakeContext::createTexture(int width, int height, int mips, gr::SurfaceFormat const& format, int usage)
{
    ORV_ASSERT(width >= 1 && height >= 1 && mips >= 0);
    statistics().textureBytes += format.getMemoryUsage(width, height);
    statistics().texturesCreated += 1;
    return new FakeTexture(this, width, height, mips, format, usage);
}

gr::BaseTexture* FakeContext::createCubeTexture(std::string const&)
{
    lang::throwError(gr::GraphicsException(lang::Format("Cube textures not supported")));
}

gr::Image* FakeContext::createImage(io::InputStream& in, std::string const& name)
{
    ImageFile const file = readImageFile(in, name);
    gr::Image* image = createImage(file.width, file.height, 0, file.format, USAGE_STATIC);
    image->getTexture()->setName(name);
    return image;
}

gr::Image* FakeContext::createImage(int width, int height, int mips, gr::SurfaceFormat const& format,
                                    UsageFlags usage)
{
    // Going through createTexture means that one image raises both the texture and the image
    // statistics. The Ptr holds the texture while the image is being built.
    lang::Ptr<gr::Texture> texture = createTexture(width, height, mips, format, usage);
    statistics().imageBytes += format.getMemoryUsage(width, height);
    statistics().imagesCreated += 1;
    return new FakeImage(this, static_cast<FakeTexture*>(texture.ptr()));
}

gr::Primitive* FakeContext::createPrimitive(gr::Primitive::PrimType type, gr::VertexFormat const& vf, int vertices,
                                            int indices, UsageFlags usage)
{
    return new FakePrimitive(this, type, vf, vertices, indices, usage);
}

gr::Primitive* FakeContext::getDynamicPrimitive(gr::Primitive::PrimType type, gr::VertexFormat const& vf,
                                                int vertices, int indices)
{
    return m_pool.get(*this, type, vf, vertices, indices);
}

void FakeContext::drawLine2D(unsigned color, int x0, int y0, int x1, int y1, int width)
{
    // Returning before add2D leaves the open batch as it is and uses up no sequence number.
    if (x0 == x1 && y0 == y1)
        return;
    Item2D item = makeItem(Item2D::LINE, color);
    item.x0 = x0;
    item.y0 = y0;
    item.x1 = x1;
    item.y1 = y1;
    item.width = width;
    add2D(item);
}

void FakeContext::fillRect2D(unsigned color, int x, int y, int width, int height)
{
    Item2D item = makeItem(Item2D::RECT, color);
    item.x0 = x;
    item.y0 = y;
    item.width = width;
    item.height = height;
    add2D(item);
}

void FakeContext::fillCircle2D(unsigned color, int x, int y, int radius)
{
    Item2D item = makeItem(Item2D::CIRCLE, color);
    item.x0 = x;
    item.y0 = y;
    item.radius = radius;
    add2D(item);
}

gr::SurfaceFormat FakeContext::surfaceFormat() const
{
    return gr::SurfaceFormat::SURFACE_B8G8R8;
}

void FakeContext::setViewport(gr::Rect const& rect)
{
    // Items already batched belong to the old viewport, so the batch ends first, even when the
    // rectangle is unchanged.
    flush();
    m_viewport = rect;
}

void FakeContext::setClipRect(gr::Rect const& rect)
{
    flush();
    m_clipRect = rect;
    m_clipChanges.push_back(ClipChange{nextSequence(), rect});
}

void FakeContext::setRenderTarget(gr::Texture* target)
{
    flush();
    // This is a plain pointer that capture later dereferences, so the texture must stay alive for
    // as long as it is the target.
    m_renderTarget = target;
    m_renderTargetChanges.push_back(RenderTargetChange{nextSequence(), target});
    // Each call replaces the viewport, even for the same target, so a custom viewport has to be
    // set after the target.
    m_viewport = target ? gr::Rect(0, 0, target->width(), target->height()) : gr::Rect(0, 0, m_width, m_height);
}

void FakeContext::setPerspectiveProjection(float fov, float front, float back, float k)
{
    math::float4x4 projection;
    projection.setPerspectiveProjection(fov, front, back, k);
    setProjection(projection);
}

void FakeContext::setOrthographicProjection()
{
    setProjection(math::float4x4(1));
}

void FakeContext::reset(int width, int height)
{
    int const oldWidth = m_width;
    int const oldHeight = m_height;
    applySurfaceSize(width, height);
    // The comparison uses sizes after the orientation swap. An unchanged size keeps a custom
    // viewport and the open batch; setOrientation alone changes no size until reset is called.
    if (m_width != oldWidth || m_height != oldHeight)
        setViewport(gr::Rect(0, 0, m_width, m_height));
}

void FakeContext::present()
{
    flush();
    ++m_presents;
}

void FakeContext::clear(unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer)
{
    // Going through setClipRect ends the batch and adds a clip record just before the clear. If
    // the last sequence number was 4, the clip change gets 5 and the clear gets 6.
    setClipRect(m_state.clipRect);
    m_clears.push_back(Clear{nextSequence(), color, colorBuffer, depthBuffer, stencilBuffer, m_state.clipRect,
                             m_renderTarget});
}

void FakeContext::capture(std::string const& path)
{
    io::FileOutputStream out(path);
    capture(out, io::guessFileFormat(path));
}

void FakeContext::capture(io::OutputStream&, io::FileFormat format)
{
    flush();
    m_captures.push_back(Capture{nextSequence(), format, nullptr, m_renderTarget});
}

gr::Image* FakeContext::capture(gr::Image* image)
{
    flush();
    int const w = m_renderTarget ? m_renderTarget->width() : m_width;
    int const h = m_renderTarget ? m_renderTarget->height() : m_height;
    if (!image)
        image = createImage(w, h, 0, gr::SurfaceFormat::SURFACE_A8B8G8R8, USAGE_STATIC);
    // The vector starts out zeroed, at four bytes per pixel: a 320 by 480 surface takes 614400
    // bytes. Widening to size_t first keeps the product out of int arithmetic.
    std::vector<unsigned char> rows(static_cast<size_t>(w) * h * 4);
    image->blt(0, 0, rows.data(), w * 4, 0, w, h, gr::SurfaceFormat::SURFACE_A8B8G8R8);
    m_captures.push_back(Capture{nextSequence(), io::FILEFORMAT_UNKNOWN, image, m_renderTarget});
    return image;
}

void FakeContext::flipWindingOrder()
{
    flush();
    m_clockwise = !m_clockwise;
}

void FakeContext::flush()
{
    // Without an open batch nothing is counted, so repeated flushes do not inflate the numbers.
    if (m_batchStart < 0)
        return;
    // The first item speaks for the whole batch, since batchable lets image quads join only other
    // image quads.
    if (m_items2D[m_batchStart].kind == Item2D::IMAGE_QUAD)
        statistics().imageBatches += 1;
    ++m_batchesFlushed;
    m_batchStart = -1;
}

void FakeContext::addImageFile(std::string const& name, int width, int height, gr::SurfaceFormat const& format)
{
    m_imageFiles[name] = ImageFile{width, height, format};
}

void FakeContext::setDefaultImageFile(int width, int height, gr::SurfaceFormat const& format)
{
    m_defaultImageFile = ImageFile{width, height, format};
}

// The batch dropped here counts neither as flushed nor as an image batch. Sequence and batch
// numbers run on, so the next item does not start again at 1.
void FakeContext::clearRecords()
{
    // The open batch refers into the items; the next item starts a new one.
    m_batchStart = -1;
    m_items2D.clear();
    m_draws.clear();
    m_clears.clear();
    m_renderTargetChanges.clear();
    m_clipChanges.clear();
    m_captures.clear();
    m_shaderRequests.clear();
    m_filesRead.clear();
}

std::vector<FakeContext::Item2D> FakeContext::items2D(Item2D::Kind kind) const
{
    std::vector<Item2D> items;
    for (Item2D const& item : m_items2D)
        if (item.kind == kind)
            items.push_back(item);
    return items;
}

void FakeContext::addImageQuad(FakeImage* image, ImageQuad const& quad)
{
    statistics().imageQuads += 1;
    Item2D item = makeItem(Item2D::IMAGE_QUAD, 0);
    item.image = image;
    // The name is copied so that it can still be read after the image is gone, when the pointer
    // only serves for identity.
    item.imageName = image->name();
    item.quad = quad;
    add2D(item);
}

// Copies the vertices and indices at the time of the call, so a primitive that is refilled later
// does not alter earlier records. It leaves the open 2D batch alone.
void FakeContext::recordDraw(FakePrimitive* primitive)
{
    Draw draw;
    draw.sequence = nextSequence();
    draw.primitive = primitive;
    draw.type = primitive->type();
    draw.shader = primitive->shader();
    draw.shaderName = draw.shader ? draw.shader->name() : std::string();
    // The cast gives null for a missing shader as well as for one of another class; both then
    // record empty parameters and pass -1.
    FakeShader const* fake = dynamic_cast<FakeShader const*>(draw.shader);
    draw.params = fake ? fake->params() : FakeShader::Params();
    draw.pass = fake ? fake->currentPass() : -1;
    draw.renderTarget = m_renderTarget;
    draw.vertexBegin = primitive->vertexRangeBegin();
    draw.vertexEnd = primitive->vertexRangeEnd();
    draw.indexBegin = primitive->indexRangeBegin();
    draw.indexEnd = primitive->indexRangeEnd();

    int const vertices = draw.vertexEnd - draw.vertexBegin;
    // An empty vertex range skips the loop and leaves each vertexData list empty.
    for (int dt = 0; dt < gr::VertexFormat::DT_SIZE && vertices > 0; ++dt)
    {
        gr::VertexFormat::DataType const type = static_cast<gr::VertexFormat::DataType>(dt);
        if (!primitive->vertexFormat().hasData(type))
            continue;
        draw.vertexData[dt].resize(vertices);
        primitive->getVertexData(type, draw.vertexBegin, draw.vertexData[dt].data(), vertices);
    }
    int const indices = draw.indexEnd - draw.indexBegin;
    if (primitive->indices() > 0 && indices > 0)
    {
        draw.indices.resize(indices);
        primitive->getIndices(draw.indexBegin, draw.indices.data(), indices);
    }

    statistics().verticesDrawn += vertices;
    // An indexed draw is counted as a triangle list, so 6 indices make 2 triangles; one without
    // indices is counted as a strip, so 4 vertices make 2.
    statistics().trianglesDrawn += primitive->indices() > 0 ? indices / 3 : vertices - 2;
    statistics().drawCalls += 1;
    m_draws.push_back(std::move(draw));
}

void FakeContext::imageDestroyed(FakeImage* image)
{
    // Items in a batch share one image, so checking the first is enough. Ending the batch matters
    // because batchable compares addresses, and a new image could be allocated at the old one.
    if (m_batchStart >= 0 && m_items2D[m_batchStart].image == image)
        flush();
}

void FakeContext::applySurfaceSize(int width, int height)
{
    m_width = swapsSize(m_orientation) ? height : width;
    m_height = swapsSize(m_orientation) ? width : height;
}

FakeContext::ImageFile FakeContext::imageFile(std::string const& name) const
{
    auto it = m_imageFiles.find(name);
    // For "ui/icons/ok.png" the second lookup tries "ok.png". Without a slash, npos + 1 wraps to 0
    // and the full name is simply looked up again.
    if (it == m_imageFiles.end())
        it = m_imageFiles.find(name.substr(name.find_last_of('/') + 1));
    return it == m_imageFiles.end() ? m_defaultImageFile : it->second;
}

FakeContext::ImageFile FakeContext::readImageFile(io::InputStream& in, std::string const& name)
{
    std::vector<char> bytes(4096);
    // The bytes are discarded; the loop only drains the stream. The name is recorded afterwards,
    // so a read that throws leaves no entry in filesRead.
    while (in.read(bytes.data(), static_cast<int>(bytes.size())) > 0)
    {
    }
    m_filesRead.push_back(name);
    return imageFile(name);
}

gr::Shader* FakeContext::shader2D(Shader2D which)
{
    // The order must match the Shader2D enum, which indexes this table.
    static char const* const NAMES[SHADERS_2D] = {"plain", "plain-alpha", "sprite", "sprite-alpha"};
    lang::Ptr<gr::Shader>& shader = m_shaders2D[which];
    // Each shader is made on first use and then kept, because batchable compares shader pointers
    // and needs the same one each time. Bypassing createShader keeps these out of shaderRequests.
    if (!shader)
        shader = new FakeShader(this, NAMES[which]);
    return shader;
}

gr::Shader* FakeContext::shaderOf(Item2D const& item)
{
    // With alpha factor 1, 0xFF102030 takes the plain shader and 0x80102030 the plain-alpha one.
    if (item.kind != Item2D::IMAGE_QUAD)
        return (item.color >> 24) == 0xFF && m_state.alphaFactor == 1 ? plainShader() : plainAlphaShader();
    bool const cornerDraw = item.quad.overload >= 3;
    if (cornerDraw && item.quad.shader)
        return item.quad.shader;
    // For an image without alpha at factor 0.5, overload 1 gets sprite-alpha but overload 3 gets
    // sprite.
    bool const alpha = item.image->format().hasAlpha() || (!cornerDraw && m_state.alphaFactor < 1);
    return alpha ? spriteAlphaShader() : spriteShader();
}

// The shader has to be chosen before batchable compares it, and the old batch has to end before a
// new one opens. With the same state and opaque colours, a rectangle, a circle and a line get
// batch numbers 1, 1 and 2.
void FakeContext::add2D(Item2D item)
{
    item.state = m_state;
    item.shader = shaderOf(item);
    if (m_batchStart >= 0 && !batchable(item))
        flush();
    if (m_batchStart < 0)
    {
        // Taken before the push, the size is the index this item is about to get.
        m_batchStart = static_cast<int>(m_items2D.size());
        ++m_batchCount;
    }
    item.sequence = nextSequence();
    item.batch = m_batchCount;
    m_items2D.push_back(item);
}

bool FakeContext::batchable(Item2D const& item) const
{
    // Comparing with the first item is enough, since each later one was admitted by the same test.
    Item2D const& first = m_items2D[m_batchStart];
    bool const sameKind = first.kind == item.kind || (plainQuad(first.kind) && plainQuad(item.kind));
    if (!sameKind || first.shader != item.shader || first.image != item.image)
        return false;
    // Width is compared for lines alone; for a rectangle it is just a dimension and may differ
    // within a batch.
    if (first.kind == Item2D::LINE && first.width != item.width)
        return false;
    return first.state.clipRect == item.state.clipRect && first.state.alphaFactor == item.state.alphaFactor;
}
} // namespace testsupport
