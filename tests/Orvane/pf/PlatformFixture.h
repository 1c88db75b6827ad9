#ifndef TESTS_PF_PLATFORMFIXTURE_H
#define TESTS_PF_PLATFORMFIXTURE_H

#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <pf/LocalNotificationsImpl.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

/**
 * A platform on a virtual clock with its folders in a temporary folder, installed for the
 * test. A test that changes m_settings calls restart() to install a platform made from them.
 */
class PlatformFixture : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    host::Settings m_settings;
    lang::Ptr<host::VirtualClock> m_clock = new host::VirtualClock(1000000);
    lang::Ptr<host::Platform> m_platform;

    PlatformFixture()
    {
        m_settings.stateFolder = m_dir.file("state");
        m_settings.documentsFolder = m_dir.file("Documents");
    }

    ~PlatformFixture() override
    {
        host::Platform::install(nullptr);
        pf::LocalNotificationsImpl::sm_listeners.clear();
    }

    host::Platform& platform()
    {
        if (!m_platform)
        {
            m_platform = new host::Platform(m_settings, m_clock);
            host::Platform::install(m_platform);
        }
        return *m_platform;
    }

    void SetUp() override { platform(); }

    host::Platform& restart()
    {
        m_platform = nullptr;
        return platform();
    }

    host::RunLoop& loop() { return platform().runLoop(); }

    void writeDefaults(std::string const& text)
    {
        ::mkdir(m_settings.stateFolder.c_str(), 0700);
        m_dir.write("state/user-defaults", text);
    }
};

#endif
