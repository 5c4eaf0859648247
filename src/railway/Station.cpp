/*
 * Starts the walks of boarding and alighting passengers, skipping empty references; those getting
 * off are activated before their `Pasager` is told to walk.
 */
#include "railway/Station.h"

#include "railway/Pasager.h"

namespace rh {

void Station::PassengersGo(GameObject* train) {
    for (const Ref<Pasager>& pasager : pasageri) {
        if (pasager) {
            pasager->GoToBus(train);
        }
    }
}

void Station::PassengersExit() {
    for (const Ref<GameObject>& person : pasageri_out) {
        if (!person) {
            continue;
        }
        person->SetActive(true);
        if (auto* pasager = person->GetComponent<Pasager>()) {
            pasager->ExitBus();
        }
    }
}

} // namespace rh
