#pragma once

namespace game::outcome {

// Where a level stands, as PlayScript::shared.GameOverType holds it.
inline constexpr int kPlaying = 0;
/// The board is clear; the record is being written and the clear sequence runs.
inline constexpr int kClearedRecording = 1;
inline constexpr int kClearDialog = 2;
/// The last life is gone (or the board could not be built); the game-over sequence runs.
inline constexpr int kNoLifeLeft = 9;
inline constexpr int kGameOverDialog = 10;

}  // namespace game::outcome
