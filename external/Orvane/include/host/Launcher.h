#ifndef HOST_LAUNCHER_H
#define HOST_LAUNCHER_H

#include <host/RunLoop.h>
#include <host/Settings.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <functional>
#include <string>
#include <vector>

namespace host
{
/**
 * Hands URLs to other programs, and the mail composer. Every request is recorded. Only http
 * and https addresses are ever opened, through the desktop's opener started with an argument
 * vector (no shell), and only when the settings allow it.
 */
class Launcher : public lang::Object
{
public:
    struct Request
    {
        std::string url;
        bool opened;
    };

    enum MailResult
    {
        MAIL_CANCELLED,
        MAIL_SAVED,
        MAIL_SENT,
        MAIL_FAILED,
    };

    struct Mail
    {
        std::vector<std::string> recipients;
        std::string subject;
        std::string body;
        bool html;
    };

    Launcher(RunLoop& loop, Settings const& settings);
    ~Launcher() override;

    /**
     * Opens the URL with the desktop's opener when allowed and it is a well-formed http or https
     * address; true when the opener was started.
     */
    bool openURL(std::string const& url);
    /** Whether the URL's scheme is one this desktop handles (http, https). */
    bool canOpenURL(std::string const& url) const;
    std::vector<Request> const& requests() const { return m_requests; }

    /**
     * Shows the mail composer; the desktop has none, so the mail is recorded and onFinished gets
     * the scripted result (MAIL_CANCELLED unless set) through the run loop.
     */
    void composeMail(Mail const& mail, std::function<void(MailResult)> onFinished);
    void setMailResult(MailResult result) { m_mailResult = result; }
    std::vector<Mail> const& mails() const { return m_mails; }

    /** The scheme in lower case, or empty when the text does not start with one and ':'. */
    static std::string schemeOf(std::string const& url);

private:
    bool m_enabled;
    std::string m_opener;
    std::vector<Request> m_requests;
    std::vector<Mail> m_mails;
    MailResult m_mailResult;
    detail::PostedTasks m_tasks;

    bool start(std::string const& url) const;
};
} // namespace host

#endif
