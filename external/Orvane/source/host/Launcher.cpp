/*
 * Opens web URLs in an external program and keeps a list of what was asked for. openURL() goes
 * through the enabled flag, isSafeUrl() and start() and stops at the first that says no; the
 * request is recorded either way. start() looks the opener up with findProgram(), forks twice and
 * learns from a pipe whether exec worked. composeMail() sends nothing: it stores the mail and
 * posts the preset result.
 */
#include <host/Launcher.h>
#include <lang/Debug.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host
{
namespace
{
char const* const SCHEMES[] = {"http", "https"};

bool isSafeUrl(std::string const& url)
{
    std::string const scheme = Launcher::schemeOf(url);
    if (scheme != "http" && scheme != "https")
        return false;
    if (url.compare(scheme.size(), 3, "://") != 0 || url.size() == scheme.size() + 3)
        return false;
    char const host0 = url[scheme.size() + 3];
    if (host0 == '/' || host0 == '?' || host0 == '#')
        return false;
    // Nothing the opener or a browser could read as a separate word or an option.
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

std::string findProgram(std::string const& name)
{
    // As in a shell, a name with a slash is a path and PATH isn't searched.
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    char const* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry in PATH, as in "/bin::/usr/bin", means the current directory.
        std::string const dir = end > start ? dirs.substr(start, end - start) : ".";
        std::string const candidate = dir + "/" + name;
        struct stat info;
        // access() alone would accept a directory, whose search permission counts as X_OK.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}
} // namespace

Launcher::Launcher(RunLoop& loop, Settings const& settings)
    : m_enabled(settings.openUrls), m_opener(settings.opener), m_mailResult(MAIL_CANCELLED), m_tasks(&loop)
{
}

Launcher::~Launcher()
{
}

std::string Launcher::schemeOf(std::string const& url)
{
    size_t i = 0;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' || url[i] == '-' || url[i] == '.'))
        ++i;
    if (i == 0 || i >= url.size() || url[i] != ':' || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    std::string scheme = url.substr(0, i);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool Launcher::canOpenURL(std::string const& url) const
{
    // Looks at the scheme alone, so "http:" gives true here though openURL() refuses it.
    std::string const scheme = schemeOf(url);
    return std::any_of(std::begin(SCHEMES), std::end(SCHEMES), [&](char const* s) { return scheme == s; });
}

bool Launcher::openURL(std::string const& url)
{
    bool const opened = m_enabled && isSafeUrl(url) && start(url);
    m_requests.push_back(Request{url, opened});
    return opened;
}

bool Launcher::start(std::string const& url) const
{
    std::string const program = findProgram(m_opener);
    if (program.empty())
    {
        lang::Debug::printf("Launcher: no opener \"%s\"\n", m_opener.c_str());
        return false;
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    // Program and arguments are settled before the fork, because allocating memory in the child
    // isn't async-signal-safe.
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    // Started twice removed, so the opener is never left a zombie of ours, whatever it waits
    // for. Between fork and exec only async-signal-safe calls are made.
    pid_t const child = ::fork();
    if (child == 0)
    {
        pid_t const opener = ::fork();
        if (opener == 0)
        {
            ::execve(argv[0], argv, environ);
            int const err = errno;
            ssize_t const ignored = ::write(report[1], &err, sizeof(err));
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    ::close(report[1]);
    bool started = false;
    if (child > 0)
    {
        // Exit status 1 tells that the second fork failed. The pipe then closes empty, just as
        // after a good exec, so the status has to be tested too.
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        int err = 0;
        ssize_t n;
        // Waits until the last write end closes, as exec makes it do, or the errno arrives. With
        // our own write end still open, a good start would block here forever.
        while ((n = ::read(report[0], &err, sizeof(err))) < 0 && errno == EINTR)
        {
        }
        // The pipe closes without a word when exec succeeded.
        started = n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (n > 0)
            lang::Debug::printf("Launcher: %s failed with errno %d\n", program.c_str(), err);
    }
    ::close(report[0]);
    return started;
}

void Launcher::composeMail(Mail const& mail, std::function<void(MailResult)> onFinished)
{
    m_mails.push_back(mail);
    // Taken now, so a later change of the preset doesn't affect this mail.
    MailResult const result = m_mailResult;
    m_tasks.post([result, onFinished] {
        if (onFinished)
            onFinished(result);
    });
}
} // namespace host
