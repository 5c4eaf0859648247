#pragma once

#include "platform/store/PreferencesStore.h"
#include "support/TestScene.h"

namespace rh::test {

/// A fresh engine and an empty store in memory.
struct ServicesFixture {
    ServicesFixture() { Preferences::Use(MakeMemoryStore()); }
    ~ServicesFixture() { Preferences::Reset(); }
    TestScene scene;
};

} // namespace rh::test
