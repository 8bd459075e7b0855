#pragma once

#include <array>
#include <string_view>

namespace game::names {

// Scenes.
/// The scene the game opens with; it moves on to the boot scene at once.
inline constexpr std::string_view kFirstScene = "Launch";
inline constexpr std::string_view kBootScene = "Start";
inline constexpr std::string_view kMenuScene = "Menu";
inline constexpr std::string_view kMainGameScene = "MainGame";
inline constexpr std::string_view kLevelSelectScene = "LevelChallenge";

// Objects of the play field that behaviours and the bot look up by name.
inline constexpr std::string_view kBuilder = "Scripts";
inline constexpr std::string_view kLayoutRoot = "MjMastObj";
inline constexpr std::string_view kPaddle = "Paddle";
inline constexpr std::string_view kPaddleBody = "PaddleBody";
inline constexpr std::string_view kAimTarget = "StartTargat";
inline constexpr std::string_view kLaunchArrow = "StartFireObject";
inline constexpr std::string_view kDisplayBall = "ArrayBallShowOnly";
inline constexpr std::string_view kBallContainer = "MastBallObjets";
inline constexpr std::string_view kItemContainer = "ItemObjects";
inline constexpr std::string_view kButtonAgain = "ButtonAgain";

// A ball in play.
inline constexpr std::string_view kLiveBall = "MastBall";
/// A ball or tile on its way out: renamed so that no later contact counts it again.
inline constexpr std::string_view kGone = "Dead";
/// Tags.
inline constexpr std::string_view kPlayerTag = "Player";

// Items, by id (0 is no item).
inline constexpr std::array<std::string_view, 9> kItems = {
    "", "Item1", "Item2", "Item3", "Item4", "Item5", "Item6", "Item7", "Item8"};
inline constexpr std::string_view kItemBall = kItems[1];
inline constexpr std::string_view kItemBigBall = kItems[2];
inline constexpr std::string_view kItemWiderPaddle = kItems[3];
inline constexpr std::string_view kItemNarrowerPaddle = kItems[4];
inline constexpr std::string_view kItemIronBall = kItems[5];
inline constexpr std::string_view kItemExtraLife = kItems[8];

}  // namespace game::names
