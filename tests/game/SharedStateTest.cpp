#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "engine/runtime/HeadlessRunner.h"
#include "game/Cameras/ProtectCameraFromWallClip.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/TableName.h"
#include "tests/game/GameTestSupport.h"

namespace game {
namespace {

TEST(SharedState, StartsWithTheDocumentedValues) {
    ResetSharedState();
    EXPECT_EQ(PlayScript::GameOverType, 0);
    EXPECT_EQ(PlayScript::CurrentScore, 0);
    EXPECT_EQ(PlayScript::PlayAudioIndex, 0);
    EXPECT_EQ(PlayScript::HitBrickCount, 0);
    for (int slot : PlayScript::BonusIdx)
        EXPECT_EQ(slot, 0);
    EXPECT_FALSE(PlayScript::AddLifeCountFlag);
    EXPECT_FALSE(PlayScript::AddItemObjFlag);
    EXPECT_EQ(PlayScript::AddItemObjPos, engine::Vec3(0.0f));
    EXPECT_EQ(PlayScript::RunStep, 0);
    EXPECT_EQ(MakeCube::CardDefAmount, 0);
    EXPECT_EQ(MakeCube::CardAmount, 0);
    EXPECT_EQ(MakeCube::CardEatCount, 0);
    EXPECT_EQ(MakeCube::CardSeledAmount, 0);
    EXPECT_EQ(MakeCube::FinalFlag, 0);
    EXPECT_FLOAT_EQ(MakeCube::TriggerDelayTime, -0.1f);
    EXPECT_EQ(MenuScript::SelLevelB, 0);
    EXPECT_EQ(MenuScript::SelThemes, 0);
    EXPECT_EQ(MenuScript::SelStyle, 0);
    EXPECT_EQ(MenuScript::DefMaxLevelB[0], 240);
    EXPECT_EQ(MenuScript::DefMaxLevelB[1], 240);
    EXPECT_EQ(MenuScript::SelPageB, 0);
    EXPECT_EQ(MenuScript::RunMaxSubLevelB, 0);
    EXPECT_FALSE(PaddleScript::StartFiredFlag);
    EXPECT_FALSE(PaddleScript::ReStartFlag);
    EXPECT_FALSE(StartScript::BannerViewCloseFlag);
    EXPECT_FALSE(StartScript::BannerViewReloadFlag);
    EXPECT_FALSE(StartScript::InterstitialShowFlag);
    EXPECT_FALSE(StartScript::InterstitialReloadFlag);
    EXPECT_FALSE(StartScript::CallShowPrivacyFlag);
    EXPECT_FALSE(StartScript::PrivacyButtonFlag);
    EXPECT_FLOAT_EQ(StartScript::StartTimeOrg, 7.0f);
    EXPECT_FLOAT_EQ(StartScript::StartTime, 7.0f);
    EXPECT_FLOAT_EQ(ProtectCameraFromWallClip::closestDistance1, 0.5f);
    EXPECT_EQ(TableName::NameLevelbuf.size(), 241u);
}

TEST(SharedState, SurvivesSceneReloadsAndOnlyTheBuilderResetsItsCounters) {
    auto eng = testing::MakeEngine(TB_TEST_ASSETS);
    ASSERT_TRUE(eng->LoadSceneNow("Board"));
    engine::HeadlessRunner runner(*eng);
    runner.Step();

    PlayScript::HitBrickCount = 3;
    PlayScript::PlayAudioIndex = 6;
    PlayScript::AddItemObjFlag = true;
    PlayScript::AddItemObjPos = {80.0f, 0.5f, 40.0f};
    PlayScript::CurrentScore = 120;
    PlayScript::BonusIdx[2] = 5;
    MakeCube::CardEatCount = 17;
    MakeCube::CardAmount = 9;
    MakeCube::CardDefAmount = 9;
    MakeCube::FinalFlag = 9;
    MenuScript::SelLevelB = 42;
    MenuScript::RunMaxSubLevelB = 43;
    StartScript::StartTime = 1.5f;

    eng->LoadScene(eng->ActiveSceneName());
    runner.Step();
    // Loading a scene resets nothing by itself; the builder's creation clears only FinalFlag.
    EXPECT_EQ(PlayScript::HitBrickCount, 3);
    EXPECT_EQ(PlayScript::PlayAudioIndex, 6);
    EXPECT_TRUE(PlayScript::AddItemObjFlag);
    EXPECT_EQ(PlayScript::AddItemObjPos, engine::Vec3(80.0f, 0.5f, 40.0f));
    EXPECT_EQ(PlayScript::CurrentScore, 120);
    EXPECT_EQ(PlayScript::BonusIdx[2], 5);
    EXPECT_EQ(MakeCube::CardEatCount, 17);
    EXPECT_EQ(MakeCube::CardAmount, 9);
    EXPECT_EQ(MenuScript::SelLevelB, 42);
    EXPECT_EQ(MenuScript::RunMaxSubLevelB, 43);
    EXPECT_FLOAT_EQ(StartScript::StartTime, 1.5f);
    EXPECT_EQ(MakeCube::FinalFlag, 0);

    MakeCube::FinalFlag = 9;
    eng->Find("Scripts")->GetComponent<MakeCube>()->Start0(0);
    EXPECT_EQ(MakeCube::FinalFlag, 0);
    EXPECT_EQ(MakeCube::CardAmount, 0);  // the fixture holds no level texts
    EXPECT_EQ(MakeCube::CardEatCount, 17) << "never reset by a build";
    EXPECT_EQ(MakeCube::CardSeledAmount, 0);
}

TEST(LevelCatalogue, ResolvesFoldersAndPaths) {
    struct Case {
        int index;
        const char* path;
    } cases[] = {
        {0, "LevelTab/LevelE/01_me_Y33"},
        {4, "LevelTab/LevelS/10_sp_Y151"},
        {75, "LevelTab/LevelM/01_mm_Y76"},
        {150, "LevelTab/LevelH/01_mh_L83"},
        {239, "LevelTab/LevelS/01_sp_Y152"},
        {9, "LevelTab/LevelS/01_sp_Y152"},
        {49, "LevelTab/LevelS/01_sp_Y152"},
        {179, "LevelTab/LevelS/06_sp_Y161"},
        {240, ""},
        {-1, ""},
        {241, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TableName::ResourcePath(c.index), c.path);
    }
    EXPECT_EQ(TableName::FolderFor("xx_mx_Y1"), "LevelTab/LevelE/");
    EXPECT_EQ(TableName::FolderFor("ab"), "LevelTab/LevelE/");
    EXPECT_EQ(TableName::NameLevelbuf[240], "");
}

TEST(LevelCatalogue, HoldsTheDocumentedStructure) {
    std::set<std::string_view> distinct;
    int special = 0;
    for (int i = 0; i < TableName::kLevelCount; ++i) {
        const std::string_view name = TableName::NameLevelbuf[static_cast<size_t>(i)];
        ASSERT_GE(name.size(), 8u) << i;
        distinct.insert(name);
        const bool isSpecial = name.substr(3, 2) == "sp";
        special += isSpecial;
        if (i < 230) {
            EXPECT_EQ(isSpecial, i % 5 == 4) << i << " " << name;
        }
    }
    EXPECT_EQ(special, 56);
    EXPECT_EQ(distinct.size(), 195u);
}

}  // namespace
}  // namespace game
