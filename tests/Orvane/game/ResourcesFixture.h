#ifndef TESTS_GAME_RESOURCESFIXTURE_H
#define TESTS_GAME_RESOURCESFIXTURE_H

#include "BundleFixture.h"
#include <datatool/CompositeSetData.h>
#include <datatool/FontData.h>
#include <datatool/SheetData.h>
#include <datatool/TextSetData.h>
#include <game/Resources.h>
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <ostream>
#include <string>
#include <vector>

namespace gametest
{
/** An image quad as drawn: the image's file, its top-left corner and its size. */
struct Quad
{
    std::string image;
    float x, y, width, height;
    bool operator==(Quad const& o) const
    {
        return image == o.image && x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

inline std::ostream& operator<<(std::ostream& out, Quad const& q)
{
    return out << q.image << " (" << q.x << ", " << q.y << ") " << q.width << "x" << q.height;
}

/**
 * A platform on a virtual clock with its folders in a fresh folder, installed while it lives:
 * audio outputs need its session, the launcher its settings. It must outlive them.
 */
class InstalledPlatform
{
public:
    InstalledPlatform()
    {
        host::Settings settings;
        settings.stateFolder = m_home.file("state");
        settings.documentsFolder = m_home.file("Documents");
        m_platform = new host::Platform(settings, new host::VirtualClock(1000000));
        host::Platform::install(m_platform);
    }
    ~InstalledPlatform() { host::Platform::install(nullptr); }
    InstalledPlatform(InstalledPlatform const&) = delete;
    InstalledPlatform& operator=(InstalledPlatform const&) = delete;

    host::Platform& operator*() { return *m_platform; }
    host::Platform* operator->() { return m_platform; }

private:
    testsupport::TempDir m_home;
    lang::Ptr<host::Platform> m_platform;
};

/**
 * A registry over the recording context and a bundle root where "sheets/atlas.png" reads as
 * 128 by 64 and "sheets/other.png" as 32 by 32. Sheet "sheets/a.sheet" (atlas) has hero and
 * tree, "sheets/b.sheet" (other) has hero and rock, once written.
 */
class ResourcesFixture : public BundleFixture
{
protected:
    lang::Ptr<game::Resources> res = new game::Resources(ctx);

    static datatool::SheetData sheetA()
    {
        return {"atlas.png", {{"hero", 0, 0, 16, 16, 8, 16, 0}, {"tree", 16, 0, 16, 32, 8, 30, 0}}};
    }
    static datatool::SheetData sheetB()
    {
        return {"other.png", {{"hero", 0, 0, 20, 20, 10, 20, 0}, {"rock", 0, 20, 12, 12, 6, 6, 0}}};
    }
    /** house: tree with its pivot at (0, 0) and hero at (20, 0); bush: tree alone. */
    static datatool::CompositeSetData houses()
    {
        return {{{"house", {{"tree", 0, 0, 0}, {"hero", 20, 0, 0}}, {}, 0}, {"bush", {{"tree", 0, 0, 0}}, {}, 0}}};
    }

    void SetUp() override
    {
        BundleFixture::SetUp();
        ctx->addImageFile("sheets/other.png", 32, 32);
        write("sheets/other.png", {'p'});
        write("sheets/a.sheet", sheetA().file());
        write("sheets/b.sheet", sheetB().file());
    }

    /** The image quads drawn since the last call. */
    std::vector<Quad> drawn()
    {
        std::vector<Quad> quads;
        for (testsupport::FakeContext::Item2D const& item : ctx->items2D())
            quads.push_back({item.imageName, item.quad.x, item.quad.y, item.quad.width, item.quad.height});
        ctx->clearRecords();
        return quads;
    }
};
} // namespace gametest

#endif
