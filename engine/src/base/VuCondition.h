#pragma once

struct VuConditionData;

// An auto-reset event. A signal given while nobody waits is remembered until
// the next wait, several signals before a wait count as one, and each wait
// consumes the signal it returns on.
class VuCondition
{
public:
    VuCondition();
    ~VuCondition();

    void signal();
    void wait();

private:
    VuCondition(VuCondition const&) = delete;
    VuCondition& operator=(VuCondition const&) = delete;

    VuConditionData* mData;
};
