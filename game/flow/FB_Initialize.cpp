#include "game/flow/FB_Initialize.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/publisher/SocialSdk.h"

ENG_REGISTER_COMPONENT(FB_Initialize);

void FB_Initialize::Describe(eng::TypeBuilder<FB_Initialize>&) {}

void FB_Initialize::Awake() {
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    // The completion refers to nothing of this component, which may be gone by then.
    SocialSdk::Init([] {
        if (SocialSdk::IsInitialized()) {
            SocialSdk::ActivateApp();
        } else {
            eng::log("social network SDK failed to initialise");
        }
    });
}
