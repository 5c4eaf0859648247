/*
 * Checks the order and timing of component hooks as objects are created, activated, disabled and
 * destroyed, and how lookups and Ref handles see those objects. Most tests attach a HookRecorder,
 * which appends "<object>.<hook>" to a Journal, then clear the journal, make one change and
 * compare. Activation changes are checked before any step because their hooks run inside the call;
 * Start, the updates and destruction need scene.Step. Other tests use small local components that
 * throw or look around in a hook, with a LogCapture to count the reports.
 */
#include "platform/core/Assert.h"
#include "platform/core/HookRecorder.h"
#include "platform/core/Log.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rh {
namespace {

using test::HookRecorder;
using test::Only;
using Journal = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderAcrossParentAndChildren) {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;
    GameObject& parent = scene.Create("parent");
    GameObject& child = scene.Create("child", &parent.transform());
    parent.AddComponent<HookRecorder>(journal);
    child.AddComponent<HookRecorder>(journal);
    // No frame has run yet: on an active object, Awake and OnEnable are called within AddComponent
    // itself.
    EXPECT_EQ(journal, (Journal{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));

    journal.clear();
    scene.Step(1); // 1/60 s: no fixed step yet
    // One hook runs on both objects before the next hook begins, rather than one object finishing
    // all its hooks first.
    EXPECT_EQ(journal, (Journal{"parent.Start", "child.Start", "parent.Update", "child.Update", "parent.LateUpdate",
                                "child.LateUpdate"}));

    journal.clear();
    parent.SetActive(false);
    // The child's own active flag was not touched; it is disabled at once because its parent is.
    EXPECT_EQ(journal, (Journal{"parent.OnDisable", "child.OnDisable"}));
    scene.Step(3);
    // Only looks for the hook name with its leading dot, so "Update" does not also match
    // LateUpdate entries.
    EXPECT_TRUE(Only(journal, "Update").empty());

    journal.clear();
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"parent.OnEnable", "child.OnEnable"}));

    journal.clear();
    Destroy(&parent);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    scene.Step(1);
    EXPECT_EQ(Only(journal, "Update"), Journal{}) << "an object being destroyed is not updated";
    EXPECT_EQ(Only(journal, "OnDestroy"), (Journal{"parent.OnDestroy", "child.OnDestroy"}));
    EXPECT_EQ(Only(journal, "OnDisable"), (Journal{"parent.OnDisable", "child.OnDisable"}));
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;
    GameObject& parent = scene.Create("parent");
    parent.SetActive(false);
    // Created under an inactive parent, the child is inactive in the hierarchy, so adding the
    // recorder calls neither Awake nor OnEnable.
    GameObject& child = scene.Create("child", &parent.transform());
    child.AddComponent<HookRecorder>(journal);
    scene.Step(5);
    EXPECT_TRUE(journal.empty());

    parent.SetActive(true);
    scene.Step(1);
    EXPECT_EQ(journal, (Journal{"child.Awake", "child.OnEnable", "child.Start", "child.Update", "child.LateUpdate"}));

    // Destroying an object that never woke calls none of its hooks.
    journal.clear();
    GameObject& sleeper = scene.Create("sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<HookRecorder>(journal);
    Destroy(&sleeper);
    scene.Step(1);
    EXPECT_EQ(Only(journal, "OnDestroy"), Journal{});
}

TEST(Lifecycle, DisabledComponentAwakesButStartsOnlyWhenEnabled) {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;
    GameObject& object = scene.Create("o");
    // The object is put to sleep first so that the recorder can be disabled before it wakes. On an
    // active object AddComponent would already have run Awake and OnEnable.
    object.SetActive(false);
    auto& recorder = object.AddComponent<HookRecorder>(journal);
    recorder.SetEnabled(false);
    object.SetActive(true);
    scene.Step(2);
    // Awake depends on the object being active, not on the component's enabled flag; OnEnable and
    // Start wait for both.
    EXPECT_EQ(journal, (Journal{"o.Awake"}));

    journal.clear();
    recorder.SetEnabled(true);
    scene.Step(1);
    EXPECT_EQ(journal, (Journal{"o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"}));

    journal.clear();
    recorder.SetEnabled(false);
    recorder.SetEnabled(true);
    scene.Step(1);
    EXPECT_EQ(journal, (Journal{"o.OnDisable", "o.OnEnable", "o.Update", "o.LateUpdate"})) << "Start runs once";
}

TEST(Lifecycle, StartRunsBeforeTheFirstFixedUpdate) {
    Journal journal; // outlives the scene, whose teardown still records
    // A frame of 0.02 s holds a fixed step, so FixedUpdate falls in the very first frame; the
    // recorder is told below to note it.
    TestScene scene(1, 0.02f);
    scene.Create("o").AddComponent<HookRecorder>(journal, true);
    scene.Step(1);
    EXPECT_EQ(journal, (Journal{"o.Awake", "o.OnEnable", "o.Start", "o.FixedUpdate", "o.Update", "o.LateUpdate"}));
}

TEST(Lifecycle, DestroyedObjectReadsNullThroughRefs) {
    Journal journal;
    TestScene scene;
    GameObject& wagon = scene.Create("wagon");
    GameObject& axle = scene.Create("axle", &wagon.transform());
    Ref<GameObject> wagon_ref = &wagon;
    Ref<GameObject> axle_ref = &axle;
    Ref<HookRecorder> recorder = &axle.AddComponent<HookRecorder>(journal);
    Ref<Transform> transform_ref = &axle.transform();

    Destroy(wagon_ref);
    // Until the frame ends the handle still reads the object, although Find already skips it.
    EXPECT_TRUE(wagon_ref);
    EXPECT_EQ(GameObject::Find("wagon"), nullptr) << "an object being destroyed is no longer found";
    scene.Step(1);
    EXPECT_FALSE(wagon_ref);
    // Destroying the wagon takes its child along, and with the child its component and transform.
    EXPECT_FALSE(axle_ref);
    EXPECT_FALSE(recorder);
    EXPECT_FALSE(transform_ref);
    Destroy(wagon_ref.Get()); // destroying what is gone is harmless
    scene.Step(1);

    // A new object may reuse the slot; the old handle must still read null.
    GameObject& next = scene.Create("next");
    EXPECT_FALSE(wagon_ref);
    EXPECT_TRUE(Ref<GameObject>(&next));
}

TEST(Lifecycle, DelayedDestroyAndComponentDestroy) {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;
    GameObject& object = scene.Create("o");
    auto& first = object.AddComponent<HookRecorder>(journal);
    Ref<GameObject> ref = &object;
    Destroy(&object, 0.5f);
    scene.Step(29); // 0.483 s
    EXPECT_TRUE(ref);
    // 31 frames are 0.517 s, past the delay. Frame 30 is not checked, since summed float steps of
    // 1/60 s could land on either side of 0.5 s.
    scene.Step(2);
    EXPECT_FALSE(ref);

    GameObject& keeper = scene.Create("keeper");
    Ref<HookRecorder> recorder = &keeper.AddComponent<HookRecorder>(journal);
    (void)first;
    // Destroying a component also waits for the end of the frame, and leaves its object alive.
    Destroy(recorder.Get());
    scene.Step(1);
    EXPECT_FALSE(recorder);
    EXPECT_EQ(keeper.GetComponent<HookRecorder>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(&keeper));
}

TEST(Lifecycle, FailingHookIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;
    LogCapture log;
    scene.Create("bad").AddComponent<Faulty>();
    scene.Create("good").AddComponent<HookRecorder>(journal);
    scene.Step(2);
    // One Update for each of the two frames, though the component created before this one threw in
    // both.
    EXPECT_EQ(Only(journal, "Update").size(), 2u);
    EXPECT_EQ(log.Count("Update on \"bad\" failed: boom"), 2);
}

// Every hook the engine calls is guarded alike: the faulty component's hook is logged each time it throws, and
// the other components and the later frames run as if nothing happened.
TEST(Lifecycle, AThrowingHookIsLoggedAtEachHookAndLaterFramesRun) {
    // Throws in the one hook it is named for and counts the throws, so the test can compare the
    // log with what really happened instead of a fixed number.
    struct ThrowsIn : Component {
        ThrowsIn(std::string h, int& t) : hook(std::move(h)), throws(t) {}
        std::string hook;
        int& throws; // outlives the component, which the test destroys
        void Fail(const char* called) {
            if (hook == called) {
                // Counted before the throw, as nothing after it would run.
                ++throws;
                throw std::runtime_error("boom");
            }
        }
        void Awake() override { Fail("Awake"); }
        void OnEnable() override { Fail("OnEnable"); }
        void Start() override { Fail("Start"); }
        void Update() override { Fail("Update"); }
        void LateUpdate() override { Fail("LateUpdate"); }
        void FixedUpdate() override { Fail("FixedUpdate"); }
        void OnDisable() override { Fail("OnDisable"); }
        void OnDestroy() override { Fail("OnDestroy"); }
    };
    for (const char* hook :
         {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "FixedUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(hook);
        Journal journal; // outlives the scene, whose teardown still records
        int throws = 0;
        TestScene scene;
        LogCapture log;
        GameObject& bad = scene.Create("bad");
        auto& faulty = bad.AddComponent<ThrowsIn>(hook, throws);
        scene.Create("good").AddComponent<HookRecorder>(journal);
        scene.Step(3);
        // Gives OnDisable and OnEnable an extra call outside the frame loop, so those hooks can
        // throw more than once. This is why the checks below compare with throws and ask only for
        // at least one.
        faulty.SetEnabled(false); // OnDisable from the component itself
        faulty.SetEnabled(true);
        Destroy(&bad);
        scene.Step(1);
        EXPECT_GE(throws, 1);
        EXPECT_EQ(log.Count("failed"), throws) << "one line per failure, and no other hook failed";
        // Matching the same total as the line above proves that every "failed" line names this
        // hook and this object.
        EXPECT_EQ(log.Count(std::string("ThrowsIn.") + hook + " on \"bad\" failed: boom"), throws);
        // Three steps before the destruction and one after it make four frames.
        EXPECT_EQ(Only(journal, "Update").size(), 4u) << "every frame ran in full";
        EXPECT_EQ(Only(journal, "LateUpdate").size(), 4u);
        EXPECT_EQ(GameObject::Find("bad"), nullptr) << "the faulty object is still destroyed";
    }
}

TEST(Lifecycle, ASecondEngineIsRefusedAndTheFirstRunsOn) {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;
    scene.Create("first").AddComponent<HookRecorder>(journal);
    int asserts = 0;
    // Counts the assertion that the second engine raises, so the test can require exactly one.
    SetAssertHandler([&asserts](std::string_view, std::string_view, const char*, int) { ++asserts; });
    {
        // The inner scope ends this engine before the checks that follow, so its destructor is
        // tested too: it must not clear the current engine.
        Engine second;
        EXPECT_EQ(&Engine::Current(), &scene.engine());
    }
    // The handler captures a local by reference, so it must be taken off before the test returns.
    SetAssertHandler(nullptr);
    EXPECT_EQ(asserts, 1);
    ASSERT_TRUE(Engine::Exists()) << "the refused engine's end leaves the first in place";
    scene.Step(1);
    EXPECT_EQ(Only(journal, "Update").size(), 1u);
    EXPECT_NE(GameObject::Find("first"), nullptr);
}

TEST(Lifecycle, ActivationBatchAwakesAfterTheWholeHierarchyExists) {
    struct SeesChild : Component {
        bool saw_child = false;
        void Awake() override { saw_child = transform().Find("child") != nullptr; }
    };
    TestScene scene;
    SeesChild* seer = nullptr;
    {
        // Holds back Awake until the batch goes out of scope. Without it Awake would run inside
        // AddComponent, before "child" is created, and saw_child would stay false.
        ActivationBatch batch;
        GameObject& root = scene.Create("root");
        seer = &root.AddComponent<SeesChild>();
        scene.Create("child", &root.transform());
    }
    EXPECT_TRUE(seer->saw_child);
}

TEST(Lifecycle, FindAndComponentQueries) {
    Journal journal; // outlives the scene, whose teardown still records
    TestScene scene;
    GameObject& main = scene.Create("Main");
    GameObject& camera = scene.Create("Camera", &main.transform());
    GameObject& hidden = scene.Create("Hidden", &main.transform());
    hidden.AddComponent<HookRecorder>(journal);
    hidden.SetActive(false);
    camera.SetTag("MainCamera");

    EXPECT_EQ(GameObject::Find("Camera"), &camera);
    EXPECT_EQ(GameObject::Find("Main/Camera"), &camera);
    EXPECT_EQ(GameObject::Find("/Main/Camera"), &camera);
    // A leading slash ties the path to a root object. Camera lies under Main, so this fails, while
    // the bare name above finds it at depth.
    EXPECT_EQ(GameObject::Find("/Camera"), nullptr);
    EXPECT_EQ(GameObject::Find("Other/Camera"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(main.transform().Find("Hidden"), &hidden.transform()) << "a path below a transform finds them";
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), &camera);
    camera.SetTag("Untagged");
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), nullptr);

    // Inactive objects are skipped unless true is passed, and the only recorder sits on the
    // inactive "Hidden".
    EXPECT_EQ(main.GetComponentInChildren<HookRecorder>(), nullptr);
    EXPECT_NE(main.GetComponentInChildren<HookRecorder>(true), nullptr);
    EXPECT_EQ(main.GetComponentsInChildren<HookRecorder>(true).size(), 1u);
    // The search upwards begins at the object itself, and finds its component even though the
    // object is inactive.
    EXPECT_EQ(hidden.GetComponentInParent<HookRecorder>(), hidden.GetComponent<HookRecorder>());
}

} // namespace
} // namespace rh
