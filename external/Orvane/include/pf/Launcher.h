#ifndef PF_LAUNCHER_H
#define PF_LAUNCHER_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
class LauncherImpl;

/** Opens URLs and other programs by their URL scheme. */
class Launcher : public lang::Object
{
public:
    Launcher();
    ~Launcher() override;

    /** True when the platform opened it. */
    bool openURL(std::string const& url);
    /** The same as openURL: another program is opened by its scheme. */
    bool openProgram(std::string const& url);
    bool canOpenProgram(std::string const& url);

private:
    lang::Ptr<LauncherImpl> m_impl;
};
} // namespace pf

#endif
