#pragma once
// The game's single-instance managers: each registers itself as Instance() when it is
// created; a newcomer finding a live one destroys its own object instead. Instance() reads
// none once the registered one is destroyed.
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"

namespace game {

template <class T>
class SingleInstance {
public:
    static T* Instance() { return instance_.Get(); }

protected:
    // Call from Awake. False (and `self`'s object on its way out) when another is live.
    static bool ClaimInstance(T& self) {
        if (T* live = instance_.Get(); live && live != &self) {
            self.world().Destroy(self.gameObject());
            return false;
        }
        instance_ = &self;
        return true;
    }
    // Call from OnDestroy.
    static void ReleaseInstance(const T& self) {
        if (instance_.Get() == &self) instance_.Reset();
    }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace game
