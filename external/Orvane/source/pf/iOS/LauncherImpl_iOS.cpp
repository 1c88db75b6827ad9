/*
 * Hands links and mails over to the host platform's launcher. URL calls pass straight through and
 * return its answer, while a mail finishes later in a callback that maps the result to a number
 * for the delegate.
 */
#include "LauncherImpl_iOS.h"
#include <host/Platform.h>

namespace pf
{
EmailerSender::EmailerSender() : _delegate(nullptr)
{
}

EmailerSender::~EmailerSender()
{
}

void EmailerSender::sendEmail(std::string const& recipient, std::string const& subject, std::string const& body)
{
    host::Launcher::Mail mail{{recipient}, subject, body, true};
    // Kept alive by the composer until it finishes, as the platform keeps its delegate.
    lang::Ptr<EmailerSender> self = this;
    // The delegate is looked up when the mail finishes, not when it is composed, so a null one
    // just drops the result.
    host::Platform::current().launcher().composeMail(mail, [self](host::Launcher::MailResult result) {
        if (!self->_delegate)
            return;
        int const outcome = result == host::Launcher::MAIL_FAILED ? 0 : result == host::Launcher::MAIL_SENT ? 1 : 2;
        self->_delegate->emailFinished(outcome);
    });
}

LauncherImpl::LauncherImpl() : m_emailer(new EmailerSender)
{
}

LauncherImpl::~LauncherImpl()
{
}

bool LauncherImpl::openURL(std::string const& url)
{
    return host::Platform::current().launcher().openURL(url);
}

bool LauncherImpl::canOpenProgram(std::string const& url)
{
    return host::Platform::current().launcher().canOpenURL(url);
}
} // namespace pf
