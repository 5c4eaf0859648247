/*
 * Builds a display engine by copying the shop figures into ShowroomTrain and placing the shared
 * locomotive model above a strip of track, all under one root so that moving the root moves
 * everything.
 */
#include "content/vehicles/ShowroomTemplates.h"

#include "content/vehicles/LocomotiveTemplates.h"
#include "content/vehicles/VehicleMeshes.h"
#include "platform/render/MeshRenderer.h"
#include "session/ShowroomTrain.h"

#include <string>

namespace rh {

GameObject& BuildShowroomTrain(const LocomotiveData& locomotive, const ShowroomData& figures) {
    GameObject& root = GameObject::Create("train" + std::to_string(figures.index));
    auto& showroom = root.AddComponent<ShowroomTrain>();
    showroom.veh_id = figures.veh_id;
    showroom.train_price_coins = figures.price_coins;
    showroom.train_price_xp = figures.price_xp;
    showroom.train_hp = figures.hp;
    showroom.train_weight = figures.weight;
    showroom.train_speed = figures.speed;
    // The returned parts are not needed: without a chassis or wheel bodies nothing here is driven
    // by physics.
    BuildLocomotiveModel(root, locomotive);
    // The model stands on its own piece of track and takes it along when it rolls out.
    GameObject& track = GameObject::Create("track", &root.transform());
    auto& renderer = track.AddComponent<MeshRenderer>();
    // The track depends on the engine's length: one 16 long gets 20 of track.
    renderer.mesh = VehicleMeshes::ShowroomTrack(locomotive.length + 4.0f);
    renderer.SetSharedMaterial(VehicleMeshes::Paint());
    return root;
}

} // namespace rh
