#ifndef PF_IOS_LAUNCHERIMPL_IOS_H
#define PF_IOS_LAUNCHERIMPL_IOS_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
/** Told how a mail composer finished: 0 on an error, 1 when the mail was sent, 2 otherwise. */
class EmailerSenderDelegate
{
public:
    virtual ~EmailerSenderDelegate() {}
    virtual void emailFinished(int outcome) = 0;
};

/** The mail composer the launcher owns. */
class EmailerSender : public lang::Object
{
public:
    EmailerSender();
    ~EmailerSender() override;

    /** Presents a composer for one recipient with the subject and the body as HTML. */
    void sendEmail(std::string const& recipient, std::string const& subject, std::string const& body);

    /** Borrowed; nothing sets it in this program. */
    EmailerSenderDelegate* _delegate;
};

class LauncherImpl : public lang::Object
{
public:
    LauncherImpl();
    ~LauncherImpl() override;

    bool openURL(std::string const& url);
    bool canOpenProgram(std::string const& url);

    EmailerSender& emailer() const { return *m_emailer; }

private:
    lang::Ptr<EmailerSender> m_emailer;
};
} // namespace pf

#endif
