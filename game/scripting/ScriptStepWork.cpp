#include "game/scripting/ScriptStepWork.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>

void ScriptStepWork::reset()
{
    mCount = 0;
    mStep = 0;
    mContacts = 0;
}

void ScriptStepWork::mark(b2Body const* body)
{
    for (int i = 0; i < mCount; i++)
    {
        if (mMarks[i].body == body)
        {
            mMarks[i].step = mStep;
            return;
        }
    }
    // A level's bodies fit; past them (a body made again since) the oldest
    // mark gives way.
    int slot = mCount;
    if (mCount < MAX_BODIES)
        mCount++;
    else
    {
        slot = 0;
        for (int i = 1; i < mCount; i++)
        {
            if (mMarks[i].step < mMarks[slot].step)
                slot = i;
        }
    }
    mMarks[slot].body = body;
    mMarks[slot].step = mStep;
}

double ScriptStepWork::price(b2World const& world)
{
    mContacts = 0;
    // Marks older than the window go; the rest, sorted, are looked up.
    int kept = 0;
    for (int i = 0; i < mCount; i++)
    {
        if (mStep - mMarks[i].step < WINDOW)
        {
            mMarks[kept] = mMarks[i];
            mSorted[kept] = mMarks[i].body;
            kept++;
        }
    }
    mCount = kept;
    mStep++;
    if (mCount == 0)
        return 0.0;
    std::sort(mSorted, mSorted + mCount);
    // The world's own list: a marked body may have been destroyed since,
    // so a mark is only compared, never followed.
    for (b2Contact const* c = world.GetContactList(); c; c = c->GetNext())
    {
        if (marked(c->GetFixtureA()->GetBody()) || marked(c->GetFixtureB()->GetBody()))
            mContacts++;
    }
    return double(mContacts) * CONTACT_SECONDS;
}

bool ScriptStepWork::marked(b2Body const* body) const
{
    return std::binary_search(mSorted, mSorted + mCount, body);
}
