// The advertisement manager survives scene loads; its copies stop listening when they are destroyed.
#include "game/flow/AdsManager.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

class AdsManagerTest : public FlowTest {};

TEST_F(AdsManagerTest, CopiesFromLaterLoadsNeverRegisterAndStopListeningWhenDestroyed) {
    GameRun run(data.path());
    run.boot();
    AdsManager* first = AdsManager::instance.get();
    for (int load = 0; load < 4; ++load) run.reload();
    EXPECT_EQ(AdsManager::instance.get(), first);
    // The registered manager and the copy of the current scene; none of the destroyed copies.
    EXPECT_EQ(BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.subscriberCount(), 2u);
    EXPECT_EQ(AdMediation::OnInterstitialClosedEvent.subscriberCount(), 2u);
    EXPECT_EQ(run.count("ad", "op", "init"), 5);

    run.clearRecords();
    BRAdvertisementManager::OnBrisaAdsSdkInitializedEvent.raise();
    AdMediation::OnInterstitialClosedEvent.raise();
    EXPECT_EQ(run.count("ad", "op", "loadBanner"), 2);
}

TEST_F(AdsManagerTest, BannerLoadsOnceTheServiceHasInitialised) {
    GameRun run(data.path());
    run.boot();
    EXPECT_EQ(run.analytics("Brisa_loadBanner"), 0);
    run.seconds(1.5f);
    EXPECT_EQ(run.analytics("Brisa_loadBanner"), 1);
    EXPECT_TRUE(BRAdvertisementManager::Instance().mediation().bannerVisible());
}

}  // namespace
}  // namespace flowtest
