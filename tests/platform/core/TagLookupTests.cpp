/*
 * Compares the tag lookups of GameObject with a plain scan after each step of a long series of
 * changes. Make records every object in creation order, Scan filters that record into the expected
 * answer, and ExpectSameAsScan holds both lookups against it. The changes run in order on one
 * scene and each builds on the state the earlier ones left, so moving or removing one alters what
 * the later ones test. No expected lists are written down, so a new change needs only an entry in
 * the table.
 */
#include "platform/core/Component.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Templates.h"
#include "support/TestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rh {
namespace {

/// Gives its object another tag from its destroy hook, after the object left the lookups.
class RetagOnDestroy : public Component {
public:
    // The new tag is one that the test looks up, so an object wrongly put back into the lookups
    // would show up under "Station".
    void OnDestroy() override { gameObject().SetTag("Station"); }
};

// The tag lookups must give what a walk over every object in creation order gives, whatever happened before.
struct TagLookup : ::testing::Test {
    TestScene scene;
    // Refs and not pointers, because the tests free some of these objects: a Ref to a freed object
    // tests false and is skipped.
    std::vector<Ref<GameObject>> made; // every object the test built, in creation order

    TagLookup() {
        // The builder goes through Make, so cars that a pool creates later are recorded as well.
        // It captures this fixture and must not be called once the fixture is gone.
        Templates::Register("car", [this]() -> GameObject& {
            GameObject& car = Make("car", nullptr, "traffic");
            Make("driver", &car, "Station");
            return car;
        });
    }

    GameObject& Make(std::string name, GameObject* parent = nullptr, std::string tag = "Untagged") {
        GameObject& object = scene.Create(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
        object.SetTag(std::move(tag));
        // Appending right after creation keeps made in creation order, which Scan relies on. An
        // object created without Make has to be added by hand before the next one is made.
        made.emplace_back(object);
        return object;
    }

    GameObject& Named(std::string_view name) {
        // With duplicate names, such as the pooled cars, the oldest living object wins.
        for (const Ref<GameObject>& object : made) {
            if (object && object->Name() == name) {
                return *object;
            }
        }
        ADD_FAILURE() << "no object " << name;
        // The failure is already recorded; returning some object only keeps the reference return
        // valid.
        return *made.front();
    }

    std::vector<GameObject*> Scan(std::string_view tag) const {
        std::vector<GameObject*> found;
        for (const Ref<GameObject>& object : made) {
            // An object counts when it still exists, is not waiting to be destroyed, carries the
            // tag and is active together with its parents.
            if (object && !object->IsDestroyPending() && object->CompareTag(tag) && object->activeInHierarchy()) {
                found.push_back(object.Get());
            }
        }
        return found;
    }

    void ExpectSameAsScan(const std::string& after) const {
        // "Untagged" is compared too, so objects that never got a tag of their own must also be
        // found, in the same order.
        for (const char* tag : {"Station", "traffic", "limit_30", "Untagged"}) {
            const std::vector<GameObject*> expected = Scan(tag);
            EXPECT_EQ(GameObject::FindGameObjectsWithTag(tag), expected) << tag << " after: " << after;
            EXPECT_EQ(GameObject::FindWithTag(tag), expected.empty() ? nullptr : expected.front())
                << tag << " after: " << after;
        }
    }
};

TEST_F(TagLookup, FollowsEveryChangeInCreationOrder) {
    struct Change {
        std::string what;
        std::function<void(TagLookup&)> apply;
    };
    const std::vector<Change> changes = {
        {"a line of objects, tagged newest first",
         [](TagLookup& t) {
             GameObject& line = t.Make("line");
             GameObject& a = t.Make("a", &line);
             GameObject& b = t.Make("b", &line);
             GameObject& c = t.Make("c", &line);
             t.Make("d");
             // c is tagged before a, yet the lookup must list a before c: creation order counts,
             // not the order of tagging.
             c.SetTag("Station");
             a.SetTag("Station");
             b.SetTag("limit_30");
         }},
        {"an older object joins a tag in the middle", [](TagLookup& t) { t.Named("b").SetTag("Station"); }},
        {"the parent goes inactive", [](TagLookup& t) { t.Named("line").SetActive(false); }},
        {"a child goes inactive itself, then the parent comes back",
         [](TagLookup& t) {
             // b is now inactive in its own right, so bringing the parent back must return a and c
             // to "Station" but not b.
             t.Named("b").SetActive(false);
             t.Named("line").SetActive(true);
         }},
        {"a tag changes and changes back, and one is set twice",
         [](TagLookup& t) {
             t.Named("a").SetTag("limit_30");
             t.Named("c").SetTag("limit_30");
             // Leaves a under "Station" and c under "limit_30". Setting the same tag a second time
             // must not list a twice.
             t.Named("a").SetTag("Station");
             t.Named("a").SetTag("Station");
         }},
        {"an object under an inactive parent",
         [](TagLookup& t) {
             t.Named("d").transform().SetParent(&t.Named("line").transform(), false);
             // Tagged while its new parent is still active, then hidden through that parent on the
             // next line.
             t.Named("d").SetTag("Station");
             t.Named("line").SetActive(false);
         }},
        {"moved back to the root", [](TagLookup& t) { t.Named("d").transform().SetParent(nullptr, false); }},
        {"destroyed this frame",
         [](TagLookup& t) {
             t.Named("line").SetActive(true);
             // Without a Step the object still exists here but is pending destruction, and the
             // lookups must already leave it out.
             Destroy(&t.Named("a"));
         }},
        {"the frame ends and frees it", [](TagLookup& t) { t.scene.Step(1); }},
        {"a tagged parent and child destroyed, the child re-tagged by its destroy hook",
         [](TagLookup& t) {
             GameObject& gate = t.Make("gate", nullptr, "limit_30");
             // Retags itself while the destruction of its parent takes it down as well.
             t.Make("bell", &gate, "traffic").AddComponent<RetagOnDestroy>();
             Destroy(&gate);
             t.scene.Step(1);
         }},
        {"built under an activation batch, some deactivated before it closes",
         [](TagLookup& t) {
             // Stays open until the lambda returns, so the check below runs inside the batch and
             // the one in the main loop after it has closed.
             ActivationBatch batch;
             GameObject& yard = t.Make("yard", nullptr, "Station");
             t.Make("siding", &yard, "Station");
             t.Make("shed", nullptr, "Station").SetActive(false);
             t.ExpectSameAsScan("inside the batch");
         }},
        {"pooled cars taken",
         [](TagLookup& t) {
             SpawnPool& pool = ObjectPool::Get("cars");
             // The pool's group object is not built by Make. It is recorded before the first Spawn
             // because it was created before the cars.
             t.made.emplace_back(pool.Group().gameObject());
             pool.Spawn("car", {}, {});
             pool.Spawn("car", {}, {});
         }},
        {"a pooled car returned",
         [](TagLookup&) {
             SpawnPool& pool = ObjectPool::Get("cars");
             pool.Despawn(pool.SpawnedInstances().front());
         }},
        {"the returned car taken again and the other destroyed",
         [](TagLookup& t) {
             SpawnPool& pool = ObjectPool::Get("cars");
             // Picked before the Spawn below, while the one car still out is the only spawned
             // instance. Afterwards the front could be either car.
             GameObject* other = pool.SpawnedInstances().front();
             pool.Spawn("car", {}, {});
             Destroy(other);
             t.scene.Step(1);
         }},
        {"everything untagged again",
         [](TagLookup& t) {
             for (const Ref<GameObject>& object : t.made) {
                 if (object) {
                     object->SetTag("Untagged");
                 }
             }
         }},
    };
    for (const Change& change : changes) {
        change.apply(*this);
        ExpectSameAsScan(change.what);
    }
}

} // namespace
} // namespace rh
