/*
 * Runs levels frame by frame to check which items appear and which sound cues play. Both features
 * take requests through the shared PlayScript: a flag with a position, or a cue index, is written,
 * and the scene consumes it when the runner steps. The tests therefore write, step, and then look
 * at the item group or the list of played clips.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow/FlowFixture.h"

namespace game::flowtest {
namespace {

using engine::Object;

class Items : public MainGameFlow {
  protected:
    std::vector<std::string> ItemNames() {
        std::vector<std::string> out;
        for (Object* item : Eng().Find("ItemObjects")->Children())
            out.push_back(item->Name());
        return out;
    }
    /// Hits tiles one a frame until `removals` more have been counted; returns the names of
    /// the items created on the way, in order.
    std::vector<std::string> RemoveTiles(int removals) {
        // Each entry joins the running removal count and the item name, as in "5:Item1", so one
        // comparison checks both the moment and the kind.
        std::vector<std::string> created;
        for (int i = 0; i < removals; ++i) {
            // Taken before the hit, because a grown child count after the frame is the sign that
            // an item was made.
            const size_t before = Eng().Find("ItemObjects")->ChildCount();
            HitTiles(1);
            runner.Step();
            Object* group = Eng().Find("ItemObjects");
            if (group->ChildCount() > before) {
                Object* item = group->Children().back();
                created.push_back(std::to_string(MakeCube::shared.CardEatCount) + ":" +
                                  item->Name());
                EXPECT_FLOAT_EQ(item->Position().y, 0.5f);
            }
        }
        return created;
    }
};

TEST_F(Items, TheRhythmFollowsTheRemovalsSinceStartAcrossTwoLevels) {
    StartAndPlay(48);  // 48 modulo 3 is 0, sequence 0: 1, 0, 1, 0, 3, ...
    ASSERT_GE(MakeCube::shared.CardDefAmount, 27);
    // Entries 0 and 2 of the sequence give the items at removals 5 and 25. The zero entry between
    // them makes nothing but uses up an index, hence 3 after two items.
    EXPECT_EQ(RemoveTiles(27), (std::vector<std::string>{"5:Item1", "25:Item1"}));
    EXPECT_EQ(Play().AddItemIndex, 3);

    runner.RunFor(0.6f);  // the button lock
    Play().OnButtonNext();
    runner.Step();
    RunUntilPlaying();
    EXPECT_EQ(Play().SelLevel, 49);
    EXPECT_EQ(Play().AddItemIndex, 0) << "each scene walks its sequence from the start";
    // 28 more removals bring the running count to 27 + 28 = 55, just far enough for the last item
    // expected here.
    ASSERT_GE(MakeCube::shared.CardDefAmount, 28);
    // 49 modulo 3 is 1, sequence 1: 1, 0, 5, ...; the removal count runs on from 27.
    EXPECT_EQ(RemoveTiles(28), (std::vector<std::string>{"35:Item1", "55:Item5"}));
}

// Flag and position form a single slot, so two requests in one frame merge: the second position
// overwrites the first and one item comes out.
TEST_F(Items, AnItemIsPlacedAtTheLaterOfTwoRequestsAndTheSequenceMovesOnce) {
    StartAndPlay(0);
    PlayScript::shared.AddItemObjFlag = true;
    PlayScript::shared.AddItemObjPos = {80.0f, 0.5f, 40.0f};
    PlayScript::shared.AddItemObjFlag = true;
    PlayScript::shared.AddItemObjPos = {110.0f, 0.5f, 60.0f};
    runner.Step();
    EXPECT_FALSE(PlayScript::shared.AddItemObjFlag);
    ASSERT_EQ(ItemNames(), std::vector<std::string>{"Item1"});
    const engine::Vec3 at = Eng().Find("ItemObjects")->Child(0)->Position();
    EXPECT_FLOAT_EQ(at.x, 110.0f);
    EXPECT_FLOAT_EQ(at.z, 60.0f);
    EXPECT_EQ(Play().AddItemIndex, 1);
    // A zero entry makes nothing but still moves the sequence on.
    PlayScript::shared.AddItemObjFlag = true;
    runner.Step();
    // The one child is still Item1 from the first request; entry 1 of sequence 0 is the zero just
    // used.
    EXPECT_EQ(Eng().Find("ItemObjects")->ChildCount(), 1u);
    EXPECT_EQ(Play().AddItemIndex, 2);
}

// Checks the table without a scene. The level modulo 3 picks the sequence, so 237 shares the one
// of level 0, and the request index wraps modulo 25: 25 reads entry 0 and 27 reads entry 2.
TEST(ItemSequence, ChosenByLevelAndWrappingAfter25) {
    // In levels 0, 3, 6 ... the fifth item made (the ninth request) is the extra life.
    for (int level : {0, 3, 6, 237})
        EXPECT_EQ(PlayScript::ItemAt(level, 8), 8) << level;
    EXPECT_EQ(PlayScript::ItemAt(1, 2), 5);
    EXPECT_EQ(PlayScript::ItemAt(2, 2), 2);
    EXPECT_EQ(PlayScript::ItemAt(2, 24), 0);
    for (int level : {0, 1, 2}) {
        EXPECT_EQ(PlayScript::ItemAt(level, 25), PlayScript::ItemAt(level, 0));
        EXPECT_EQ(PlayScript::ItemAt(level, 27), PlayScript::ItemAt(level, 2));
        for (int odd = 1; odd < 25; odd += 2)
            EXPECT_EQ(PlayScript::ItemAt(level, odd), 0);
    }
}

TEST_F(Items, EveryItemOfTheSequencesHasATemplate) {
    for (int id : {1, 2, 3, 4, 5, 8}) {
        EXPECT_TRUE(Eng().Builder().HasTemplate("CellsObject/ItemObject" + std::to_string(id)))
            << id;
    }
    for (int value : {10, 20, 30, 40, 50, 100}) {
        EXPECT_TRUE(Eng().Builder().HasTemplate("BonusScore/BonusAdd" + std::to_string(value)))
            << value;
    }
}

using SoundCues = MainGameFlow;

// PlayAudioIndex holds one cue, so a second write in the same frame replaces the first. The played
// volume is the source's volume times the cue's own, here 0.5 * 0.7 = 0.35.
TEST_F(SoundCues, OneCueAFrameTheLastOneWrittenAtItsVolume) {
    StartLevel(0);
    runner.Step();
    Eng().Find("UiPanel")->GetComponent<engine::AudioSource>()->volume = 0.5f;
    Audio().ClearPlayed();
    PlayScript::shared.PlayAudioIndex = PlayScript::AudioIdHitBrick;
    PlayScript::shared.PlayAudioIndex = PlayScript::AudioIdWall;
    runner.Step();
    ASSERT_EQ(Audio().Played().size(), 1u);
    EXPECT_EQ(Audio().Played()[0].clip, "Sounds/Wall");
    EXPECT_FLOAT_EQ(Audio().Played()[0].volume, 0.5f * 0.7f);
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, 0);

    // Every cue id has a clip that exists, at its own volume.
    const std::vector<std::pair<std::string, float>> cues = {
        {"Sounds/HitBrick", 0.35f},  {"Sounds/Dick", 0.5f},      {"Sounds/Reshuffle", 1.1f},
        {"Sounds/Completed", 0.15f}, {"Sounds/GameOver", 0.95f}, {"Sounds/Good", 0.5f},
        {"Sounds/VeryGood", 0.5f},   {"Sounds/Start", 0.5f},     {"Sounds/Hint", 0.5f},
        {"Sounds/Paddle", 0.7f},     {"Sounds/Wall", 0.7f},      {"Sounds/Item", 0.15f}};
    Audio().ClearPlayed();
    // One step for each id, as the slot would otherwise keep only the last. Ids start at 1, so id
    // 1 is checked against cues[0].
    for (int id = 1; id <= 12; ++id) {
        PlayScript::shared.PlayAudioIndex = id;
        runner.Step();
    }
    ASSERT_EQ(Audio().Played().size(), 12u);
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(Audio().Played()[i].clip, cues[i].first);
        EXPECT_FLOAT_EQ(Audio().Played()[i].volume, 0.5f * cues[i].second) << cues[i].first;
    }
    EXPECT_TRUE(Audio().MissingClips().empty());

    // Values outside 1 to 12 are cleared without a sound.
    Audio().ClearPlayed();
    for (int bad : {13, -2, 99}) {
        PlayScript::shared.PlayAudioIndex = bad;
        runner.Step();
        EXPECT_EQ(PlayScript::shared.PlayAudioIndex, 0);
    }
    EXPECT_TRUE(Audio().Played().empty());
}

// The stored 1 must be in place before the level starts, which then comes up with the sound off.
// Cues written meanwhile are not consumed, so the slot keeps the latest one.
TEST_F(SoundCues, WithTheSoundOffTheLastCueWaitsUntilItIsSwitchedOn) {
    Store().SetInt("SelStound", 1);
    StartLevel(0);
    runner.Step();
    EXPECT_FALSE(Play().SelSoundFlag);
    EXPECT_TRUE(Shown(std::string(kPanel) + "ButtonSoundOff"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "ButtonSoundOn"));
    Audio().ClearPlayed();
    PlayScript::shared.PlayAudioIndex = PlayScript::AudioIdPaddle;
    runner.Step();
    PlayScript::shared.PlayAudioIndex = PlayScript::AudioIdItem;
    runner.RunFor(0.6f);
    EXPECT_TRUE(Audio().Played().empty());
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, PlayScript::AudioIdItem);

    // The visible button shows the present state: clicking ButtonSoundOff turns the sound on and
    // swaps the two.
    Click(std::string(kPanel) + "ButtonSoundOff");
    Play().OnButtonSound(true);  // the "on" button's press within the 0.35 s lock: ignored
    EXPECT_TRUE(Play().SelSoundFlag);
    EXPECT_TRUE(Shown(std::string(kPanel) + "ButtonSoundOn"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "ButtonSoundOff"));
    runner.Step();
    ASSERT_EQ(Audio().Played().size(), 1u);
    EXPECT_EQ(Audio().Played()[0].clip, "Sounds/Item");
}

}  // namespace
}  // namespace game::flowtest
