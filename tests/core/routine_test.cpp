// Routine semantics: first step inside the start call, waits by frame, by scaled seconds and
// on other routines, stopping by handle, and ending with the owner's object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/world.h"

namespace {

// Runs lambda coroutines on a host component and compares a log or a step counter with what each
// frame should have brought. The fixture builds a world with one active object; a test starts a
// routine through the host, advances time by running frames, and asks the handle whether the
// routine still runs. What is logged before the first frame therefore happened inside the start
// call. The routines hold references to test locals, which must stay alive while a routine can
// still be stepped.
struct Host : Component {};

// Members are built in the order written, so the world must come first: obj and host are made from
// it.
struct Fixture : ::testing::Test {
    // Frames up to 0.5 s long are taken as they come.
    World world{WorldConfig{.maximumDeltaTime = 0.5f}};
    SceneObject* obj = world.CreateObject("host");
    Host* host = obj->AddComponent<Host>();
    std::vector<std::string> log;

    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
};

using RoutineTest = Fixture;

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    // The lambda is kept in a named local because a coroutine reaches its captures through the
    // closure object, not through a copy in its own frame. Started from a temporary lambda, it
    // would use dead captures after the first wait.
    auto r = [this]() -> Routine {
        log.push_back("a");
        co_await WaitForNextFrame();
        log.push_back("b");
    };
    RoutineHandle h = host->StartRoutine(r());
    ASSERT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_TRUE(host->IsRoutineRunning(h));
    world.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(RoutineTest, RoutineThatNeverWaitsHasEndedWhenStartReturns) {
    auto r = [this]() -> Routine {
        log.push_back("only");
        // With no wait in the body, co_return is what makes this lambda a coroutine.
        co_return;
    };
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(RoutineTest, SecondsWaitCountsLaterFramesOfScaledTime) {
    // 0.5 s with 0.2 s frames: resumes on the third frame (0.2, 0.4, 0.6).
    int resumedAt = -1;
    auto r = [&]() -> Routine {
        co_await WaitForSeconds(0.5f);
        resumedAt = static_cast<int>(Time::frameCount());
    };
    // With the start after frame 1, frames 2, 3 and 4 bring the wait to 0.2, 0.4 and 0.6 s, so the
    // routine must record 4.
    world.Frame(0.2f);  // frame 1: start during it
    host->StartRoutine(r());
    Frames(2, 0.2f);
    EXPECT_EQ(resumedAt, -1);
    world.Frame(0.2f);
    EXPECT_EQ(resumedAt, 4);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesSecondsWaits) {
    bool done = false;
    auto r = [&]() -> Routine {
        co_await WaitForSeconds(0.1f);
        done = true;
    };
    host->StartRoutine(r());
    Time::SetTimeScale(0);
    Frames(100, 0.05f);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1);
    // Two frames of 0.05 s bring exactly the 0.1 s asked for: reaching the limit is enough,
    // passing it is not needed.
    Frames(2, 0.05f);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    auto child = [&]() -> Routine {
        log.push_back("child start");
        co_await WaitForNextFrame();
        co_await WaitForNextFrame();
        log.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        log.push_back("parent start");
        // The inner start runs the child's first step before the parent suspends, which puts both
        // start lines in the log before any frame.
        co_await host->StartRoutine(child());
        log.push_back("parent after");
    };
    host->StartRoutine(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    world.Frame(0.1f);
    EXPECT_EQ(log.size(), 2u);
    world.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after"}));
}

TEST_F(RoutineTest, AChainOfWaitersGoesOnInTheFrameTheInnermostEnds) {
    // outer waits on middle, which waits on inner (each started by the one before it, so each
    // comes before the one it waits on): all three end in the same frame.
    auto inner = [&]() -> Routine {
        co_await WaitForNextFrame();
        log.push_back("inner end");
    };
    auto middle = [&]() -> Routine {
        RoutineHandle h = host->StartRoutine(inner());
        co_await h;
        log.push_back("middle end");
    };
    auto outer = [&]() -> Routine {
        RoutineHandle h = host->StartRoutine(middle());
        co_await h;
        log.push_back("outer end");
    };
    host->StartRoutine(outer());
    EXPECT_TRUE(log.empty());
    // One walk in starting order would pass outer and middle before inner ends and leave them for
    // later frames. A single frame here shows that waiters are continued within the frame.
    world.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner end", "middle end", "outer end"}));
}

TEST_F(RoutineTest, AwaitingAnEndedRoutineGoesOnAtOnce) {
    auto child = []() -> Routine { co_return; };
    auto parent = [&]() -> Routine {
        // The child ends inside its start call, so the handle names nothing running by the time it
        // is awaited. No frame is run in this test.
        co_await host->StartRoutine(child());
        log.push_back("after");
    };
    host->StartRoutine(parent());
    EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(RoutineTest, StoppingByHandleAlsoStopsTheAwaitedRoutine) {
    RoutineHandle childHandle;
    auto child = [&]() -> Routine {
        for (;;) {
            log.push_back("child");
            co_await WaitForNextFrame();
        }
    };
    auto parent = [&]() -> Routine {
        childHandle = host->StartRoutine(child());
        co_await childHandle;
        log.push_back("parent after");
    };
    RoutineHandle p = host->StartRoutine(parent());
    world.Frame(0.1f);
    ASSERT_EQ(log.size(), 2u);
    host->StopRoutine(p);
    EXPECT_FALSE(host->IsRoutineRunning(p));
    EXPECT_FALSE(host->IsRoutineRunning(childHandle));
    Frames(3, 0.1f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineTest, StoppingTheAwaitedRoutineLetsTheWaiterGoOn) {
    RoutineHandle childHandle;
    auto child = [&]() -> Routine {
        for (;;) co_await WaitForNextFrame();
    };
    auto parent = [&]() -> Routine {
        childHandle = host->StartRoutine(child());
        co_await childHandle;
        log.push_back("parent after");
    };
    host->StartRoutine(parent());
    // Stopping spreads from a waiter to what it awaits, not back: the parent takes the stopped
    // child as ended. The log is read after a frame, so the test leaves open whether the parent
    // goes on inside the stop call.
    host->StopRoutine(childHandle);
    world.Frame(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"parent after"});
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesWithoutAnotherStep) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        SceneObject* o = world.CreateObject("owner");
        Host* h = o->AddComponent<Host>();
        int steps = 0;
        auto r = [&]() -> Routine {
            for (;;) {
                ++steps;
                co_await WaitForNextFrame();
            }
        };
        RoutineHandle handle = h->StartRoutine(r());
        world.Frame(0.1f);
        ASSERT_EQ(steps, 2);
        if (destroy) world.DestroyImmediate(o);
        else o->SetActive(false);
        // Asked through the world, since h has gone with its object in the destroy case.
        EXPECT_FALSE(world.routines().IsRunning(handle));
        Frames(3, 0.1f);
        EXPECT_EQ(steps, 2);
        if (!destroy) {
            // Reactivating does not bring it back, and starting anew works again.
            o->SetActive(true);
            world.Frame(0.1f);
            EXPECT_EQ(steps, 2);
        }
    }
}

TEST_F(RoutineTest, StartOnInactiveObjectStartsNothing) {
    obj->SetActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // r() creates the coroutine without entering its body; the first step would come from the
    // start call, and an inactive host gives none.
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    int steps = 0;
    auto r = [&]() -> Routine {
        ++steps;
        // A coroutine can be destroyed only while it is suspended, so the running one cannot be
        // ended on the spot; its next wait is the first point where that is possible.
        obj->SetActive(false);
        ++steps;  // the rest of this step still runs
        co_await WaitForNextFrame();
        ++steps;
    };
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(host->IsRoutineRunning(h));
    obj->SetActive(true);
    Frames(2, 0.1f);
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, StaleHandlesNeverStopANewRoutineInTheSameSlot) {
    auto once = []() -> Routine { co_await WaitForNextFrame(); };
    RoutineHandle a = host->StartRoutine(once());
    world.Frame(0.1f);
    EXPECT_FALSE(host->IsRoutineRunning(a));
    RoutineHandle b = host->StartRoutine(once());
    EXPECT_EQ(a.slot, b.slot);  // the slot is reused...
    host->StopRoutine(a);       // ...but the old handle names nothing
    EXPECT_TRUE(host->IsRoutineRunning(b));
}

}  // namespace
