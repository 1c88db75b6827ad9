#ifndef GR_CONTEXTOBJECT_H
#define GR_CONTEXTOBJECT_H

#include <lang/Object.h>
#include <lang/Ptr.h>

namespace gr
{
/** Base of everything a render context creates. */
class ContextObject : public lang::Object
{
public:
    enum ClassId
    {
        CLASSID_PRIMITIVE = 0,
        CLASSID_SHADER = 1,
        CLASSID_TEXTURE = 2,
        CLASSID_IMAGE = 4,
    };

    enum LockType
    {
        LOCK_NONE = 0,
        LOCK_READ = 1,
        LOCK_WRITE = 2,
    };

    /**
     * Scope guard: locks the object with the given type and unlocks it when it goes out of
     * scope. Holds a reference to the object meanwhile. When lock throws, nothing is unlocked.
     * A failing unlock throws from the destructor unless an exception is already leaving the scope.
     */
    class Lock
    {
    public:
        Lock(ContextObject* obj, LockType type);
        ~Lock() noexcept(false);

        Lock(Lock const&) = delete;
        Lock& operator=(Lock const&) = delete;

    private:
        lang::Ptr<ContextObject> m_obj;
        int m_uncaught;
    };

    explicit ContextObject(ClassId classId);
    ~ContextObject() override;

    /** Does nothing in the base. */
    virtual void lock(LockType type);
    /** Does nothing in the base. */
    virtual void unlock();
    /** LOCK_READ | LOCK_WRITE (3) in the base; nothing overrides it. */
    virtual int locked() const;

    ClassId classId() const { return m_classId; }

private:
    ClassId m_classId;
};
} // namespace gr

#endif
