#pragma once
#include <functional>

// The social network SDK: initialised once per app run, then told that the app was activated. Calls are
// traced as kind "social". Initialisation completes on a later frame, on the main thread.
class SocialSdk {
public:
    static bool IsInitialized();
    // Starts initialisation; `onInitComplete` runs on a later frame whether it succeeded or not.
    static void Init(std::function<void()> onInitComplete);
    // Reports an app activation; ignored (and traced as such) before initialisation.
    static void ActivateApp();
};
